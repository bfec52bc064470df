/*
 * Turns bytes into a 64-character text key with SHA-256.
 */
#include "appstate/ImageHasher.h"

#include <QCryptographicHash>

QString ImageHasher::hash(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}
