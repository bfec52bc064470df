/*
 * Draws a translucent rounded rectangle into an image, blurs its alpha and places the widget so
 * that the image lies behind the panel. The costly work runs in follow when the panel's size
 * differs from the last one; a plain move reuses the image and just shifts the widget. Painting
 * copies the finished picture.
 */
#include "ui/palette/PaletteShadow.h"

#include <QPainter>
#include <QPainterPath>

#include <vector>

namespace {

// The blur must fade out inside this border. With radius 10 the border is 20 pixels, while three
// passes of half-width 5 spread the alpha by 15 at most on each axis, so the outermost pixels stay
// at 0.
constexpr int kMargin = 2 * PaletteShadow::radius;

// Three box blurs over the alpha, across then down: close to a Gaussian of the radius.
void blurAlpha(QImage& image, int radius)
{
    const int width = image.width();
    const int height = image.height();
    std::vector<int> alpha(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x)
            alpha[size_t(y) * size_t(width) + size_t(x)] = qAlpha(line[x]);
    }
    const int box = std::max(1, radius / 2);
    std::vector<int> scratch(alpha.size());
    auto pass = [&](bool across) {
        const int lines = across ? height : width;
        const int length = across ? width : height;
        for (int l = 0; l < lines; ++l) {
            auto at = [&](int i) -> int& {
                const int clamped = std::clamp(i, 0, length - 1);
                return across ? alpha[size_t(l) * size_t(width) + size_t(clamped)]
                              : alpha[size_t(clamped) * size_t(width) + size_t(l)];
            };
            // A running sum over 2 * box + 1 pixels, 11 for radius 10, keeps the cost per pixel
            // independent of the radius. Reads past an end repeat the edge pixel, so the same
            // divisor holds there.
            int sum = 0;
            for (int i = -box; i <= box; ++i)
                sum += at(i);
            for (int i = 0; i < length; ++i) {
                const size_t index = across ? size_t(l) * size_t(width) + size_t(i)
                                            : size_t(i) * size_t(width) + size_t(l);
                scratch[index] = sum / (2 * box + 1);
                sum += at(i + box + 1) - at(i - box);
            }
        }
        // Swapped after the whole pass, since the running sum still needs the old values behind
        // it.
        alpha.swap(scratch);
    };
    for (int round = 0; round < 3; ++round) {
        pass(true);
        pass(false);
    }
    for (int y = 0; y < height; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgba(0, 0, 0, alpha[size_t(y) * size_t(width) + size_t(x)]);
    }
}

} // namespace

PaletteShadow::PaletteShadow(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
}

void PaletteShadow::follow(const QRect& panel)
{
    if (panel.size() != panelSize_) {
        panelSize_ = panel.size();
        image_ = QImage(panelSize_ + QSize(2 * kMargin, 2 * kMargin), QImage::Format_ARGB32);
        image_.fill(Qt::transparent);
        QPainter painter(&image_);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(
            QRectF(kMargin, kMargin, panelSize_.width(), panelSize_.height()), 8, 8);
        painter.fillPath(shape, QColor(0, 0, 0, int(255 * 0.3)));
        painter.end();
        blurAlpha(image_, radius);
    }
    // Outside the size check because a move alone must land too. A 600 by 400 panel at (100, 50)
    // gives a widget at (80, 35) of 640 by 440, the image's own size.
    setGeometry(panel.translated(0, offsetY).adjusted(-kMargin, -kMargin, kMargin, kMargin));
}

void PaletteShadow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, image_);
}
