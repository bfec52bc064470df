#pragma once

#include "models/Color.h"

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// Rows of colours, the first row at the top.
using ColorGrid = std::vector<std::vector<Color>>;

// Samples the screen around the pointer for the colour loupe: a square of gridSize points
// centred on the pointer is grabbed, and each cell of the grid takes one pixel of it, so the
// middle cell shows the pixel under the pointer. Grabs complete asynchronously; a result that
// arrives after a newer request was made is dropped, so the loupe never goes back to an older
// position. Main thread only.
class ColorSampler : public QObject {
    Q_OBJECT
public:
    static constexpr int gridSize = 21;

    // Grabs the screen within the global rectangle and hands the picture (null when none could
    // be had) to the completion, once, on the main thread, now or later.
    using Grab = std::function<void(const QRect& globalRect, std::function<void(QImage)> done)>;

    explicit ColorSampler(Grab grab, QObject* parent = nullptr);

    // Starts sampling around the global point; centreOverride, when given, is reported as the
    // colour under the pointer instead of the screen's pixel.
    void request(QPoint globalPoint, std::optional<Color> centreOverride = std::nullopt);

    // A grid of gridSize rows of gridSize cells from the picture: integer steps of width and
    // height divided by the grid size, each cell the pixel in the middle of its step, its four
    // bytes (premultiplied, as stored) divided by 255. A null picture gives transparent cells.
    static ColorGrid sampleColors(const QImage& image, int gridSize);
    static ColorGrid transparentGrid(int gridSize);

    // The screen as the window system shows it, grabbed on the next turn of the event loop.
    static Grab screenGrab();

signals:
    void sampled(const ColorGrid& grid, const Color& colorUnderCursor);

private:
    Grab grab_;
    std::uint64_t generation_ = 0;
};
