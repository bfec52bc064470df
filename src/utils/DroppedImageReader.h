#pragma once

#include "appstate/PreparedPicture.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

class QMimeData;

// Pictures dropped on the canvas, pasted or chosen come from anywhere and are read as untrusted:
// a file must be a regular file no larger than the byte limit before a byte of it is read,
// picture data no larger than the limit, and the picture itself within the picture readers'
// pixel and allocation limits (ImageHandler). What is read is made ready to become an item's
// (PreparedPicture): decoded, converted and hashed. Every refusal says why, in words meant for
// the user. Pure functions; safe on any thread, and meant for one off the main thread, as a large
// picture takes seconds.
namespace DroppedImageReader {

// Files and picture data from outside larger than this are refused before they are read.
inline constexpr qint64 maximumBytes = qint64(256) * 1024 * 1024;

Expected<PreparedPicture> readFile(const QString& path, qint64 byteLimit);
Expected<PreparedPicture> decode(const QByteArray& data, qint64 byteLimit);

// The paths of the files on this computer that the data names, in its order; links to
// elsewhere are left out.
QStringList localFiles(const QMimeData& data);
// The first picture type the data offers as bytes ("image/png", …); empty when it offers none.
QString pictureFormat(const QMimeData& data);

// What the data holds of a picture: the bytes of its first picture type, else a picture handed
// over in memory (null when it holds none).
struct PictureData {
    QByteArray bytes;
    QImage image;
};
// Takes it out of the data where it is called (the clipboard's only on the main thread).
PictureData takePicture(const QMimeData& data);
// What takePicture() took, made ready: bytes as decode() takes them, else the picture in memory
// brought within the picture limits.
Expected<PreparedPicture> readPicture(const PictureData& data, qint64 byteLimit);

} // namespace DroppedImageReader
