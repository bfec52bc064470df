/*
 * Draws a magnified grid of sampled colours with the centre colour's hex code. setColors() turns
 * the grid into a small image and its enlargement up front, so a repaint only copies the enlarged
 * cells and lays the lines, the middle outline and the caption over them. The grid lines are built
 * once and shared by all the loupes.
 */
#include "ui/canvas/MagnifiedColorPicker.h"

#include "extensions/ColorExtensions.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double kCellLine = 0.5;
constexpr double kOutlineWidth = 1;
constexpr double kCaptionPadding = 4;
constexpr double kCaptionRadius = 4;
constexpr double kCaptionBottom = 8;
constexpr double kCaptionPointSize = 10;

// One pixel per cell; a cell the grid lacks stays clear.
QImage cellImage(const ColorGrid& grid, int gridSize)
{
    // A new QImage holds undefined pixels, so it is cleared first; the loops then stop at the
    // shorter of the grid and the image, which makes short or empty grids fine.
    QImage image(gridSize, gridSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (int row = 0; row < gridSize && row < int(grid.size()); ++row) {
        const std::vector<Color>& colors = grid[std::size_t(row)];
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
        // The format stores colours already multiplied by their alpha: white at alpha 128 has to
        // be written as 128 in all four channels.
        for (int column = 0; column < gridSize && column < int(colors.size()); ++column)
            line[column] = qPremultiply(colors[std::size_t(column)].toQColor().rgba());
    }
    return image;
}

// Each cell an exact square of its colour: no smoothing between neighbours.
QImage enlarged(const QImage& cells)
{
    return cells.scaled(cells.width() * MagnifiedColorPicker::pixelSize,
        cells.height() * MagnifiedColorPicker::pixelSize, Qt::IgnoreAspectRatio,
        Qt::FastTransformation);
}

// The faint borders of every cell, drawn once: antialiased lines cost more than the loupe's
// whole refresh may take.
const QImage& cellLines()
{
    static const QImage lines = [] {
        const int side = MagnifiedColorPicker::side;
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0, 0, 0, 26), kCellLine));
        // Runs to gridSize inclusive, as n cells have n + 1 borders; the outermost lines are half
        // cut off by the image's edge.
        for (int k = 0; k <= MagnifiedColorPicker::gridSize; ++k) {
            const double at = k * MagnifiedColorPicker::pixelSize;
            painter.drawLine(QPointF(at, 0), QPointF(at, side));
            painter.drawLine(QPointF(0, at), QPointF(side, at));
        }
        return image;
    }();
    return lines;
}

} // namespace

Color magnifierOutlineColor(const Color& centerColor)
{
    // Opacity plays no part. Full green gives 0.587 and so a black outline, full red gives 0.299
    // and so a white one.
    const double luma
        = 0.299 * centerColor.red + 0.587 * centerColor.green + 0.114 * centerColor.blue;
    return luma > 0.5 ? Color::black() : Color::white();
}

// The cell images are built from surroundingColors_, which has to stay declared before them:
// members are initialised in the order of declaration.
MagnifiedColorPicker::MagnifiedColorPicker(QWidget* parent)
    : QWidget(parent)
    , cells_(cellImage(surroundingColors_, gridSize))
    , enlarged_(enlarged(cells_))
{
    captionFont_.setPointSizeF(kCaptionPointSize);
    captionFont_.setBold(true);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(sizeHint());
}

QSize MagnifiedColorPicker::sizeHint() const
{
    return { side, side };
}

void MagnifiedColorPicker::setColors(const ColorGrid& surroundingColors, const Color& centerColor)
{
    surroundingColors_ = surroundingColors;
    centerColor_ = centerColor;
    cells_ = cellImage(surroundingColors_, gridSize);
    enlarged_ = enlarged(cells_);
    update();
}

void MagnifiedColorPicker::paint(QPainter& painter) const
{
    painter.save();
    painter.drawImage(QPointF(0, 0), enlarged_);

    painter.drawImage(QPointF(0, 0), cellLines());

    painter.setRenderHint(QPainter::Antialiasing);

    const double middle = side / 2.0;
    painter.setPen(QPen(magnifierOutlineColor(centerColor_).toQColor(), kOutlineWidth));
    painter.setBrush(Qt::NoBrush);
    // Centred on the widget, which falls on a cell's borders when gridSize is odd: with 9 cells
    // the side is 90 and the outline runs from 40 to 50, around the fifth cell.
    painter.drawRect(
        QRectF(middle - pixelSize / 2.0, middle - pixelSize / 2.0, pixelSize, pixelSize));

    const QString caption = hexString(centerColor_);
    const QFontMetricsF metrics(captionFont_);
    const QSizeF text(metrics.horizontalAdvance(caption), metrics.height());
    // The plate is the text plus padding on every side, its lower edge kCaptionBottom above the
    // loupe's. A text 50 wide and 16 high gets a plate of 58 by 24 that starts 32 above the
    // bottom.
    const QRectF plate(middle - text.width() / 2 - kCaptionPadding,
        side - kCaptionBottom - text.height() - 2 * kCaptionPadding,
        text.width() + 2 * kCaptionPadding, text.height() + 2 * kCaptionPadding);
    QPainterPath plateShape;
    plateShape.addRoundedRect(plate, kCaptionRadius, kCaptionRadius);
    painter.fillPath(plateShape, QColor(0, 0, 0, 153));
    painter.setFont(captionFont_);
    painter.setPen(Qt::white);
    painter.drawText(plate, Qt::AlignCenter, caption);
    painter.restore();
}

void MagnifiedColorPicker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter);
}
