/*
 * Turns a small picture of the screen into a grid of colours and the colour at its middle.
 * request() hands a square around the point to the grab function, whose completion samples the
 * picture and emits sampled(). A counter raised by each request tells a completion whether it
 * still belongs to the latest one.
 */
#include "ui/canvas/ColorSampler.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>

ColorSampler::ColorSampler(Grab grab, QObject* parent)
    : QObject(parent)
    , grab_(std::move(grab))
{
}

ColorGrid ColorSampler::transparentGrid(int size)
{
    return ColorGrid(
        size_t(std::max(size, 0)), std::vector<Color>(size_t(std::max(size, 0)), Color::clear()));
}

ColorGrid ColorSampler::sampleColors(const QImage& image, int size)
{
    ColorGrid grid = transparentGrid(size);
    if (image.isNull() || size <= 0)
        return grid;
    const QImage pixels = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const int stepX = pixels.width() / size;
    const int stepY = pixels.height() / size;
    for (int row = 0; row < size; ++row) {
        const int y = std::min(row * stepY + stepY / 2, pixels.height() - 1);
        const uchar* line = pixels.constScanLine(y);
        for (int column = 0; column < size; ++column) {
            const int x = std::min(column * stepX + stepX / 2, pixels.width() - 1);
            const uchar* pixel = line + 4 * x;
            grid[size_t(row)][size_t(column)]
                = Color { pixel[0] / 255.0, pixel[1] / 255.0, pixel[2] / 255.0, pixel[3] / 255.0 };
        }
    }
    return grid;
}

void ColorSampler::request(QPoint globalPoint, std::optional<Color> centreOverride)
{
    const std::uint64_t generation = ++generation_;
    // 21 / 2 is 10, so a point at x 100 gives the columns 90 to 110, with the point in the middle
    // cell.
    const QRect area(globalPoint - QPoint(gridSize / 2, gridSize / 2), QSize(gridSize, gridSize));
    if (!grab_) {
        emit sampled(transparentGrid(gridSize), centreOverride.value_or(Color::clear()));
        return;
    }
    grab_(area, [self = QPointer<ColorSampler>(this), generation, centreOverride](QImage picture) {
        // The grab may complete after the sampler is destroyed, so the QPointer is tested before
        // the generation is read through it.
        if (!self || generation != self->generation_)
            return; // a newer position was asked for meanwhile
        ColorGrid grid = sampleColors(picture, gridSize);
        const Color centre
            = centreOverride.value_or(grid[size_t(gridSize / 2)][size_t(gridSize / 2)]);
        emit self->sampled(grid, centre);
    });
}

ColorSampler::Grab ColorSampler::screenGrab()
{
    return [](const QRect& globalRect, std::function<void(QImage)> done) {
        QTimer::singleShot(0, [globalRect, done = std::move(done)] {
            QScreen* screen = QGuiApplication::screenAt(globalRect.center());
            if (!screen) {
                done(QImage());
                return;
            }
            // grabWindow() takes coordinates relative to the screen: x 2000 on a screen that
            // starts at 1920 becomes 80.
            const QRect local = globalRect.translated(-screen->geometry().topLeft());
            done(screen->grabWindow(0, local.x(), local.y(), local.width(), local.height())
                     .toImage());
        });
    };
}
