#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

// A picture from outside made ready to become an item's: the picture the item holds, its stored
// form (the bytes of "<id>.png" in a board's Images folder) and its image id (the SHA-256 of those
// bytes). Decoding, converting and hashing a large picture take seconds, so they all happen where
// it is made, off the main thread; the main thread only places the result. Any thread.
struct PreparedPicture {
    std::shared_ptr<const QImage> picture;
    // Empty when the picture cannot be converted: it is then held in memory only, under a new
    // random id, as the image cache holds such a picture.
    QByteArray png;
    QString id;
    // The pixel size the picture came in, when it was scaled down to fit the picture limits.
    std::optional<QSize> scaledFrom;

    // A picture in memory (a capture, a picture handed over within this program): scaled down to
    // the limits when beyond them, at the same size in points, then converted to its stored form
    // and held as that form reads back, so that the item and its file agree. imageTooLarge when
    // it cannot be brought within the limits.
    static Expected<PreparedPicture> fromImage(QImage image);
    // Picture bytes from outside (a file's, the clipboard's, a drop's), decoded within the
    // limits. PNG bytes are the stored form as they came; other formats are converted. `what`
    // names the picture in the errors ("The picture" when empty).
    static Expected<PreparedPicture> fromBytes(const QByteArray& bytes, const QString& what = {});
};
