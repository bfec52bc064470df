#pragma once

#include <QtGlobal>

#include <optional>

class QIODevice;

// The resolution of picture files as a pixel ratio: pixels per point, 72 dpi being 1. It is what
// keeps a picture taken on a high-density screen at its size in points through its file.
class ImageResolution {
public:
    ImageResolution() = delete;

    // Ratios outside this range are taken for no stated resolution.
    static constexpr double minPixelRatio = 0.01;
    static constexpr double maxPixelRatio = 100;

    // Whole dots per metre for the ratio, as a PNG file states its resolution.
    static int dotsPerMeter(double pixelRatio);
    // The ratio of a resolution in dots per metre. Whole dots cannot hold every ratio, so a
    // ratio in whole hundredths is read back exactly as the one whose dots these are; reading
    // and writing again gives the same dots. Nothing outside the range above.
    static std::optional<double> pixelRatio(double dotsPerMeter);

    // The ratio a PNG (its pHYs chunk) or TIFF (its XResolution) file states; nothing when it
    // states none or one out of range. Reads the header only and leaves the device at its start.
    static std::optional<double> readPixelRatio(QIODevice& device);
};
