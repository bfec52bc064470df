#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QImage>
#include <QString>

// The error of the image operations (domain "ImageError"); the code is the case.
enum class ImageError : int {
    conversionFailed = 0,
    fileNotFound = 1,
    imageTooLarge = 2, // a picture from outside bigger than the program accepts
};

// The case name, as it appears in log lines ("conversionFailed", …).
QString imageErrorName(ImageError error);
Error makeImageError(ImageError error, const QString& message = {});

// Conversion of pictures to their stored PNG form, and reading picture files and bytes from
// outside with a bound on the memory a picture may take. Stateless; safe from any thread.
class ImageHandler {
public:
    ImageHandler() = delete;

    // Largest picture accepted from outside, checked from the file's header before decoding.
    static constexpr int maxImageSide = 32768;
    static constexpr qint64 maxImagePixels = qint64(64) * 1024 * 1024;

    // The stored PNG form. The same pixels give the same bytes (and so the same image id):
    // format, colour space and metadata are normalised first, and nothing varying is written.
    static Expected<QByteArray> convertToPreferredFormat(const QImage& image);

    // "<id>.png" in the folder, else "<id>.tiff"; fileNotFound when neither decodes, or when the
    // id is not a valid image id (then no file is touched).
    static Expected<QImage> loadImage(const QString& folder, const QString& id);

    // A picture file or picture bytes from outside; imageTooLarge for pictures over the limits.
    // The picture's pixel ratio is the one its resolution states (1 when none), so that it has
    // the size in points it was written with.
    static Expected<QImage> loadImageFile(const QString& path);
    // `what` names the picture in the errors ("The picture" when empty).
    static Expected<QImage> decodeImage(const QByteArray& data, const QString& what = {});

    static bool isWithinLimits(QSize size);
    // The picture itself when it is within the limits; otherwise a copy scaled down to fit, of
    // the same size in points (within a pixel) and so of a lower pixel ratio. imageTooLarge for
    // a picture that cannot be brought within them.
    static Expected<QImage> fitWithinLimits(const QImage& image);

    // Image ids are file-name stems: only 64 lower-case hexadecimal digits (a content id) or a
    // UUID text (8-4-4-4-12 hexadecimal digits) are accepted.
    static bool isValidImageId(const QString& id);
};
