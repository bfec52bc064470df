/*
 * Measures its text once, at construction, and paints it centred on a given point over a plate
 * with a faint shadow. plateRect() derives the plate from the stored text size and the margins.
 * Both paintBounds() and paint() start from it, so the reported area follows the drawn one.
 */
#include "ui/canvas/DimensionLabel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <utility>

namespace {

constexpr double kFontSize = 12;
constexpr double kHorizontalMargin = 8;
constexpr double kVerticalMargin = 4;
constexpr double kCornerRadius = 6;
constexpr double kShadowOffset = 1;
constexpr double kShadowBlur = 1;
constexpr double kShadowOpacity = 0.2;

QPainterPath plateShape(const QRectF& rect)
{
    QPainterPath path;
    path.addRoundedRect(rect, kCornerRadius, kCornerRadius);
    return path;
}

} // namespace

DimensionLabel::DimensionLabel(QString text, const QFont& font, ColorScheme scheme)
    : text_(std::move(text))
    , font_(labelFont(font))
    , scheme_(scheme)
{
    // Measured with the resized font, the one paint() sets, so that the plate fits the drawn text.
    const QFontMetricsF metrics(font_);
    textSize_ = QSizeF(metrics.horizontalAdvance(text_), metrics.height());
}

QFont DimensionLabel::labelFont(const QFont& font)
{
    QFont result = font;
    result.setPixelSize(int(kFontSize));
    return result;
}

QRectF DimensionLabel::plateRect(QPointF center) const
{
    // A text of 40 by 15 gives a plate of 56 by 23, which starts at (72, 88.5) when centred on
    // (100, 100).
    const QSizeF size(
        textSize_.width() + 2 * kHorizontalMargin, textSize_.height() + 2 * kVerticalMargin);
    return QRectF(center - QPointF(size.width() / 2, size.height() / 2), size);
}

QRectF DimensionLabel::paintBounds(QPointF center) const
{
    // One point more than the shadow's widest layer; the bottom edge adds the shadow's offset, so
    // it grows by 3 and the others by 2.
    const double blur = kShadowBlur + 1;
    return plateRect(center).adjusted(-blur, -blur, blur, kShadowOffset + blur);
}

void DimensionLabel::paint(QPainter& painter, QPointF center) const
{
    const QRectF plate = plateRect(center);
    painter.save();
    painter.setPen(Qt::NoPen);
    // A blur of one point, approximated by a few widening layers of the shadow's shape.
    const int layers = 3;
    for (int i = 0; i < layers; ++i) {
        // The layers grow by 1/3, 2/3 and 1 point, each with alpha 17 of 255; where all three
        // overlap they build up to nearly the full shadow opacity.
        const double grow = kShadowBlur * (i + 1) / layers;
        const QRectF layer = plate.translated(0, kShadowOffset).adjusted(-grow, -grow, grow, grow);
        QPainterPath shadow;
        shadow.addRoundedRect(layer, kCornerRadius + grow, kCornerRadius + grow);
        painter.fillPath(shadow, QColor(0, 0, 0, int(255 * kShadowOpacity / layers)));
    }
    AdaptiveBackground::paint(painter, plateShape(plate), scheme_);
    painter.setFont(font_);
    painter.setPen(AdaptiveBackground::primaryTextColor(scheme_));
    painter.drawText(plate, Qt::AlignCenter, text_);
    painter.restore();
}
