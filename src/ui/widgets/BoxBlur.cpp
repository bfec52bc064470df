/*
 * Blurs by averaging along rows and then columns, three rounds in all, which together come close
 * to a Gaussian blur.
 */
#include "ui/widgets/BoxBlur.h"

#include <vector>

QImage boxBlurred(const QImage& source, int radius)
{
    // This path keeps the source's format; otherwise the result is premultiplied ARGB32.
    if (radius < 1)
        return source;
    // Averaging premultiplied values keeps the colour of transparent pixels from bleeding into
    // their neighbours.
    QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = image.width();
    const int height = image.height();
    std::vector<int> line;
    const auto pass = [&](bool horizontal) {
        const int length = horizontal ? width : height;
        const int lines = horizontal ? height : width;
        line.assign(std::size_t(length), 0);
        for (int l = 0; l < lines; ++l) {
            const auto at = [&](int i) -> QRgb& {
                const int x = horizontal ? i : l;
                const int y = horizontal ? l : i;
                return reinterpret_cast<QRgb*>(image.scanLine(y))[x];
            };
            for (int channel = 0; channel < 4; ++channel) {
                const int shift = channel * 8;
                // Results overwrite the image in place, so the window reads from this copy of the
                // line.
                for (int i = 0; i < length; ++i)
                    line[std::size_t(i)] = int((at(i) >> shift) & 0xff);
                // Positions outside the line count as zero while the divisor stays 2 × radius + 1,
                // so edges fade: at radius 1, 90 90 90 becomes 60 90 60.
                int sum = 0;
                for (int i = -radius; i <= radius; ++i)
                    sum += (i >= 0 && i < length) ? line[std::size_t(i)] : 0;
                for (int i = 0; i < length; ++i) {
                    QRgb& pixel = at(i);
                    pixel = (pixel & ~(QRgb(0xff) << shift))
                        | (QRgb(sum / (2 * radius + 1)) << shift);
                    // Slides the window by one pixel, so the cost per pixel does not grow with the
                    // radius.
                    const int leaving = i - radius;
                    const int entering = i + radius + 1;
                    sum -= (leaving >= 0) ? line[std::size_t(leaving)] : 0;
                    sum += (entering < length) ? line[std::size_t(entering)] : 0;
                }
            }
        }
    };
    for (int round = 0; round < 3; ++round) {
        pass(true);
        pass(false);
    }
    return image;
}
