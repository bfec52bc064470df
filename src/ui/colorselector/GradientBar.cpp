/*
 * Paints a gradient with a handle for each stop, and turns mouse positions into fractions of the
 * bar for the model. Stops, focus and the drag itself belong to the model, whose changed signal
 * repaints the widget; only the press and its last fraction are kept here. A gesture runs from the
 * press through any moves, each sent to gradientBarChanged(), to gradientBarEnded() on release. If
 * the bar is hidden first, hideEvent() closes the gesture instead.
 */
#include "ui/colorselector/GradientBar.h"

#include "models/StandardColors.h"
#include "ui/colorselector/ColorSelectorModel.h"
#include "ui/cursors/CustomCursor.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <utility>

namespace {

constexpr double kInset = ColorSelectorModel::gradientBarInset;
constexpr double kTrackRadius = 4;
constexpr double kHandleRadius = 2;

} // namespace

GradientBar::GradientBar(ColorSelectorModel& model, QWidget* parent)
    : QWidget(parent)
    , model_(model)
{
    setFixedSize(int(barWidth), int(barHeight));
    // Without tracking, moves would arrive only while a button is down, and the hover cursor would
    // not follow the pointer.
    setMouseTracking(true);
    setProperty("paletteDraggable", false);
    connect(&model_, &ColorSelectorModel::changed, this, qOverload<>(&QWidget::update));
}

// Position 0 lies kInset from the left edge and position 1 the same distance from the right, so
// handles at the ends keep clear of the edges by that much, less half their side.
QPointF GradientBar::handleCentre(double position)
{
    return { position * (barWidth - 2 * kInset) + kInset, barHeight / 2 };
}

std::optional<int> GradientBar::focusedStopIndex() const
{
    return model_.focusedStopIndex();
}

double GradientBar::usableWidth() const
{
    return width() - 2 * kInset;
}

double GradientBar::fractionAt(QPointF point) const
{
    return ColorSelectorModel::gradientBarFraction(point.x(), width());
}

// Made at the first call and then kept, since a QCursor needs the application object to exist. If
// the symbol gives no pointer, the pointing hand stands in.
const QCursor& GradientBar::pinchCursor()
{
    static const QCursor cursor = [] {
        const CanvasCursor::Pointer pinch
            = CustomCursor::createSFSymbolCursor(QStringLiteral("hand.pinch"), 1);
        return pinch ? pinch->toQCursor() : QCursor(Qt::PointingHandCursor);
    }();
    return cursor;
}

// The index must be valid for the colours. Positions may be fewer; a stop without one is drawn at
// 0.
void GradientBar::paintHandle(QPainter& painter, int index, bool focused) const
{
    const auto i = std::size_t(index);
    const double position
        = i < model_.gradientPositions().size() ? model_.gradientPositions()[i] : 0;
    const Color& color = model_.gradientColors()[i];
    const QPointF centre = handleCentre(position);
    const QRectF box(
        centre.x() - handleSide / 2, centre.y() - handleSide / 2, handleSide, handleSide);
    QPainterPath shape;
    shape.addRoundedRect(box, kHandleRadius, kHandleRadius);
    if (color.opacity < 1)
        CustomCursor::drawCheckerboardPattern(painter, shape, 1);
    painter.fillPath(shape, color.toQColor());
    // The ring inside the edge, then a faint second line inside it.
    const double ring = focused ? 2 : 1;
    const QColor ringColor = focused ? StandardColors::blue.toQColor() : QColor(Qt::white);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ringColor, ring));
    // A pen is centred on its path, so the box shrinks by half the pen's width to keep the ring
    // inside the handle: the focused ring of 2 moves in by 1 and covers the outer 2 pixels.
    const QRectF ringBox = box.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2);
    painter.drawRoundedRect(ringBox, kHandleRadius, kHandleRadius);
    painter.setPen(QPen(QColor(0, 0, 0, 51), 0.5));
    // The second line is 0.5 wide and starts where the ring ends: with a ring of 1 its path lies
    // 1.25 inside the edge and covers 1 to 1.5.
    const QRectF inner = box.adjusted(ring + 0.25, ring + 0.25, -ring - 0.25, -ring - 0.25);
    painter.drawRoundedRect(inner, kHandleRadius, kHandleRadius);
}

void GradientBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track(0, (height() - trackHeight) / 2, width(), trackHeight);
    QPainterPath trackShape;
    trackShape.addRoundedRect(track, kTrackRadius, kTrackRadius);
    QLinearGradient gradient(track.left(), 0, track.right(), 0);
    // The stops were sorted stably; setting them in one list keeps equal positions in order.
    QGradientStops stops;
    // QGradient accepts positions from 0 to 1 only, so a stop beyond either end is drawn at that
    // end.
    for (const auto& [color, position] : model_.sortedGradientStops())
        stops.append({ std::clamp(position, 0.0, 1.0), color.toQColor() });
    // A gradient without stops would paint black to white, so the track is left out.
    if (!stops.isEmpty()) {
        gradient.setStops(stops);
        painter.fillPath(trackShape, gradient);
    }

    // The focused handle is painted last, to lie on top of any it overlaps. Without a focus the
    // loop paints them all, as an empty optional equals no index.
    const std::optional<int> focused = focusedStopIndex();
    const int count = int(model_.gradientColors().size());
    for (int i = 0; i < count; ++i) {
        if (i != focused)
            paintHandle(painter, i, false);
    }
    if (focused && *focused >= 0 && *focused < count)
        paintHandle(painter, *focused, true);
}

void GradientBar::updateHoverCursor(QPointF point)
{
    // During a drag the closed hand stays, whatever lies under the pointer.
    if (model_.isDraggingStop())
        return;
    if (model_.findColorStopAt(fractionAt(point), usableWidth()))
        setCursor(Qt::OpenHandCursor);
    else
        setCursor(pinchCursor());
}

void GradientBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    isPressed_ = true;
    pressedFraction_ = fractionAt(event->position());
    // The press goes to the model at once, on a stop or beside one. Whether it began a drag is
    // known only afterwards, so the cursor is chosen after the call; moves ask again, as a drag
    // may begin later.
    model_.gradientBarChanged(pressedFraction_, usableWidth());
    if (model_.isDraggingStop())
        setCursor(Qt::ClosedHandCursor);
}

void GradientBar::mouseMoveEvent(QMouseEvent* event)
{
    if (!isPressed_) {
        updateHoverCursor(event->position());
        return;
    }
    // Kept for hideEvent(), which brings no pointer position of its own.
    pressedFraction_ = fractionAt(event->position());
    model_.gradientBarChanged(pressedFraction_, usableWidth());
    if (model_.isDraggingStop())
        setCursor(Qt::ClosedHandCursor);
}

void GradientBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !isPressed_)
        return;
    isPressed_ = false;
    // Read before gradientBarEnded() closes the gesture, as the answer afterwards could no longer
    // tell a drag from a plain press.
    const bool wasDragging = model_.isDraggingStop();
    model_.gradientBarEnded(fractionAt(event->position()), usableWidth());
    if (wasDragging)
        setCursor(Qt::OpenHandCursor);
}

void GradientBar::leaveEvent(QEvent*)
{
    // With the button held, a drag goes on outside the widget and keeps its cursor.
    if (!model_.isDraggingStop())
        unsetCursor();
}

void GradientBar::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // The release will come to another window, if at all: a stop's drag ends here, where the
    // pointer left it, as one undo step; a press beside the stops adds none.
    if (!std::exchange(isPressed_, false))
        return;
    // isPressed_ is already cleared, so a release that still arrives is ignored and the drag does
    // not end twice.
    if (model_.isDraggingStop())
        model_.gradientBarEnded(pressedFraction_, usableWidth());
    unsetCursor();
}
