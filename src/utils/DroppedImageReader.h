#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

class QMimeData;

// Pictures dropped on the canvas come from anywhere and are read as untrusted: a file must be a
// regular file no larger than the byte limit before a byte of it is read, picture data no
// larger than the limit, and the picture itself within the picture readers' pixel and
// allocation limits (ImageHandler). Every refusal says why, in words meant for the user. Pure
// functions; safe on any thread (files are read where they are called: not on the main thread).
namespace DroppedImageReader {

// Files and picture data from outside larger than this are refused before they are read.
inline constexpr qint64 maximumBytes = qint64(256) * 1024 * 1024;

Expected<QImage> readFile(const QString& path, qint64 byteLimit);
Expected<QImage> decode(const QByteArray& data, qint64 byteLimit);

// The paths of the files on this computer that the data names, in its order; links to
// elsewhere are left out.
QStringList localFiles(const QMimeData& data);
// The first picture type the data offers as bytes ("image/png", …); empty when it offers none.
QString pictureFormat(const QMimeData& data);
// The picture the data holds: the bytes of its first picture type decoded as decode() does,
// else a picture handed over in memory, brought within the picture limits. Reads the data where
// it is called (the clipboard's only on the main thread).
Expected<QImage> readPicture(const QMimeData& data, qint64 byteLimit);

} // namespace DroppedImageReader
