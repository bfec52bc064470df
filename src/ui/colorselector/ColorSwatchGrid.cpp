/*
 * Lays out colour styles in rows of ten, paints them and reports clicks and hovers through the two
 * callbacks. The geometry of painting and hit testing comes from one function, so what is drawn
 * and what can be clicked agree. Pointer moves, leaving, hiding and a shorter list all pass
 * through one hover setter, which owns the cursor and the tooltip request. The tooltip is shared
 * with other widgets, so the grid clears it only when one of its own swatches was hovered.
 */
#include "ui/colorselector/ColorSwatchGrid.h"

#include "ui/cursors/CustomCursor.h"
#include "ui/widgets/AdaptiveBackground.h"
#include "ui/widgets/CommandTooltip.h"
#include "ui/widgets/TooltipState.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace {

bool showsCheckerboard(const ColorStyle& style)
{
    // A gradient is judged by its first stop alone, and one without stops gets no checkerboard.
    if (style.isSolid())
        return style.solidColor().opacity < 1;
    const Gradient& gradient = style.gradientValue();
    return !gradient.colors.empty() && gradient.colors.front().opacity < 1;
}

} // namespace

ColorSwatchGrid::ColorSwatchGrid(std::function<QString(const ColorStyle&)> tooltipText,
    std::function<void(const ColorStyle&)> onSelect, QWidget* parent)
    : QWidget(parent)
    , tooltipText_(std::move(tooltipText))
    , onSelect_(std::move(onSelect))
{
    // Without tracking, Qt sends move events only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    setProperty("paletteDraggable", false);
}

ColorSwatchGrid::~ColorSwatchGrid()
{
    if (hovered_)
        TooltipState::shared().setActiveTooltip(std::nullopt);
}

void ColorSwatchGrid::setStyles(std::vector<ColorStyle> styles)
{
    styles_ = std::move(styles);
    // Checked after the new list is in place: a hovered index beyond its end must not be used to
    // look up a style.
    if (hovered_ && *hovered_ >= int(styles_.size()))
        setHovered(std::nullopt);
    updateGeometry();
    setFixedHeight(sizeHint().height());
    update();
}

int ColorSwatchGrid::rowCount() const
{
    // Rounds up: 10 styles make (10 + 9) / 10 = 1 row, 11 make 2, and none make 0.
    return (int(styles_.size()) + columns - 1) / columns;
}

QRectF ColorSwatchGrid::swatchRect(int index)
{
    // Index 23 is row 2, column 3, so its corner is at x = 4 + 3 × 26 = 82 and y = 2 × 26 = 52.
    const int row = index / columns;
    const int column = index % columns;
    return { sideMargin + column * (swatchSide + spacing), row * (swatchSide + spacing),
        swatchSide, swatchSide };
}

std::optional<int> ColorSwatchGrid::swatchAt(QPointF point) const
{
    for (int i = 0; i < int(styles_.size()); ++i) {
        if (swatchRect(i).contains(point))
            return i;
    }
    // A point in a gap or margin belongs to no swatch, so crossing a gap ends the hover.
    return std::nullopt;
}

QSize ColorSwatchGrid::sizeHint() const
{
    const int rows = rowCount();
    // Three rows need 60 + 12 = 72 points. No rows is a case of its own, as the formula would give
    // -6.
    const double height = rows == 0 ? 0 : rows * swatchSide + (rows - 1) * spacing;
    return { int(2 * sideMargin + columns * swatchSide + (columns - 1) * spacing), int(height) };
}

void ColorSwatchGrid::paintSwatch(QPainter& painter, const ColorStyle& style, const QRectF& rect)
{
    QPainterPath shape;
    shape.addRoundedRect(rect, cornerRadius, cornerRadius);
    if (showsCheckerboard(style))
        CustomCursor::drawCheckerboardPattern(painter, shape, 1);
    if (style.isSolid()) {
        // A faint colour is drawn fainter still, as the board swatches have always shown it.
        Color shown = style.solidColor();
        // The opacity is multiplied by itself, or by 0.15 if that is larger: 0.5 becomes 0.25, 0.1
        // becomes 0.015, and 1 stays 1.
        shown.opacity *= std::max(shown.opacity, 0.15);
        painter.fillPath(shape, shown.toQColor());
    } else {
        const Gradient& gradient = style.gradientValue();
        // Gradient points are fractions of the swatch, so (0, 0) to (1, 1) runs from its top left
        // to its bottom right.
        QLinearGradient fill(rect.left() + gradient.startPoint.x * rect.width(),
            rect.top() + gradient.startPoint.y * rect.height(),
            rect.left() + gradient.endPoint.x * rect.width(),
            rect.top() + gradient.endPoint.y * rect.height());
        // Colours and positions are separate lists; the shorter one sets the count, so neither is
        // read past its end.
        const std::size_t count = std::min(gradient.colors.size(), gradient.positions.size());
        for (std::size_t i = 0; i < count; ++i)
            fill.setColorAt(std::clamp(gradient.positions[i], 0.0, 1.0),
                gradient.colors[i].toQColor());
        // Qt paints a gradient without stops from black to white, so an empty one is left
        // unfilled.
        if (count > 0)
            painter.fillPath(shape, fill);
    }
}

void ColorSwatchGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor outline
        = AdaptiveBackground::primaryTextColor(AdaptiveBackground::colorSchemeOf(palette()));
    outline.setAlphaF(0.2f);
    for (int i = 0; i < int(styles_.size()); ++i) {
        const QRectF rect = swatchRect(i);
        paintSwatch(painter, styles_[std::size_t(i)], rect);
        painter.setPen(QPen(outline, 1));
        painter.setBrush(Qt::NoBrush);
        // The half-point inset keeps the one-point line inside the swatch.
        painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    }
}

void ColorSwatchGrid::setHovered(std::optional<int> index)
{
    // Moves within one swatch stop here, so they do not post the tooltip again.
    if (index == hovered_)
        return;
    const bool wasHovered = hovered_.has_value();
    hovered_ = index;
    // Raised on leaving as well as entering, so either makes a waiting tooltip out of date.
    ++hoverGeneration_;
    if (!index) {
        unsetCursor();
        if (wasHovered)
            TooltipState::shared().setActiveTooltip(std::nullopt);
        return;
    }
    setCursor(Qt::PointingHandCursor);
    const ColorStyle style = styles_[std::size_t(*index)];
    const QString text = tooltipText_ ? tooltipText_(style) : QString();
    const QPointF centre = swatchRect(*index).center();
    // The anchor is in the window's coordinates, not the grid's.
    const QPointF anchor = window() ? QPointF(mapTo(window(), centre.toPoint())) : centre;
    // Shown after the current event, as the hover that asked for it has been handled.
    QPointer<ColorSwatchGrid> self(this);
    const quint64 generation = hoverGeneration_;
    QTimer::singleShot(0, this, [self, generation, text, anchor] {
        // If the pointer goes from one swatch to another before this runs, the first request finds
        // a newer generation and gives up.
        if (!self || self->hoverGeneration_ != generation || !self->hovered_)
            return;
        TooltipState::shared().setActiveTooltip(
            CommandTooltip::make(text, std::nullopt, anchor));
    });
}

void ColorSwatchGrid::mouseMoveEvent(QMouseEvent* event)
{
    setHovered(swatchAt(event->position()));
}

void ColorSwatchGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The swatch under the release is chosen; where the press happened is not looked at.
    const std::optional<int> index = swatchAt(event->position());
    if (index && onSelect_) {
        // The selection may rebuild this grid: hand on a copy.
        const ColorStyle style = styles_[std::size_t(*index)];
        onSelect_(style);
    }
}

void ColorSwatchGrid::leaveEvent(QEvent*)
{
    setHovered(std::nullopt);
}

void ColorSwatchGrid::hideEvent(QHideEvent*)
{
    setHovered(std::nullopt);
}
