#pragma once

#include <QString>
#include <QUuid>

// The text form of an id in every stored file, path and log line: 36 upper-case hexadecimal
// digits in five groups joined by hyphens, without braces.
inline QString uuidString(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}
