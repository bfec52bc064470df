#include "ui/canvas/CanvasEventBridge.h"

#include "platform/NotificationCenter.h"

#include <QGuiApplication>
#include <QLineF>
#include <QMouseEvent>
#include <QStyleHints>
#include <QVariantMap>
#include <QWheelEvent>

#include <utility>

namespace {

// One notch of a wheel, in eighths of a degree, and the delta it stands for.
constexpr double kAngleUnitsPerNotch = 120;
constexpr double kDeltaPerNotch = 10;

void post(QLatin1StringView name, const QVariantMap& userInfo = {})
{
    NotificationCenter::instance().post(QString(name), userInfo);
}

} // namespace

CanvasEventBridge::CanvasEventBridge(Transform toCanvas)
    : toCanvas_(std::move(toCanvas))
{
}

std::optional<CustomDragValue> CanvasEventBridge::createDragValue(
    QPointF viewPoint, double time) const
{
    if (!startLocation_)
        return std::nullopt;
    return CustomDragValue::between(toCanvas_(*startLocation_), toCanvas_(viewPoint), time);
}

double CanvasEventBridge::timeOf(const QMouseEvent& event)
{
    return double(event.timestamp()) / 1000;
}

void CanvasEventBridge::start(QPointF viewPoint)
{
    startLocation_ = viewPoint;
    isDragging_ = true;
}

void CanvasEventBridge::changed(const QMouseEvent& event) const
{
    if (const std::optional<CustomDragValue> value
        = createDragValue(event.position(), timeOf(event));
        value && handleDragChanged)
        handleDragChanged(*value);
}

void CanvasEventBridge::end(const QMouseEvent& event)
{
    const std::optional<CustomDragValue> value = createDragValue(event.position(), timeOf(event));
    isDragging_ = false;
    startLocation_.reset();
    if (value && handleDragEnded)
        handleDragEnded(*value);
}

void CanvasEventBridge::cancel()
{
    isDragging_ = false;
    startLocation_.reset();
    doubleClickAt_.reset();
    if (std::exchange(isMiddleMousePressed_, false))
        post(NotificationName::middleMouseUp);
}

bool CanvasEventBridge::mousePress(const QMouseEvent& event)
{
    const QPointF point = event.position();
    switch (event.button()) {
    case Qt::LeftButton:
        if (passesPressOn && passesPressOn(point))
            return false;
        if (handlePress)
            handlePress();
        start(point);
        changed(event);
        return true;
    case Qt::MiddleButton:
        if (handlePress)
            handlePress();
        isMiddleMousePressed_ = true;
        start(point);
        // The canvas switches to its temporary hand tool before the drag reaches it.
        post(NotificationName::middleMouseDown, { { QStringLiteral("location"), point } });
        changed(event);
        return true;
    default:
        return false;
    }
}

bool CanvasEventBridge::mouseDoubleClick(const QMouseEvent& event)
{
    // Qt hands a widget the second press of a double click as this event alone (press,
    // release, double click, release), so it starts the drag the press would have. Where a
    // press came first all the same, its drag runs already.
    const bool pressed = event.button() == Qt::MiddleButton ? isMiddleMousePressed_ : isDragging_;
    if (!pressed && !mousePress(event))
        return false;
    if (event.button() == Qt::LeftButton)
        doubleClickAt_ = event.position();
    return true;
}

bool CanvasEventBridge::mouseMove(const QMouseEvent& event)
{
    if (!isDragging_ || !startLocation_)
        return false;
    // A second click that moves further than a double click may is a drag, and no double click.
    if (doubleClickAt_
        && QLineF(*doubleClickAt_, event.position()).length()
            > QGuiApplication::styleHints()->mouseDoubleClickDistance())
        doubleClickAt_.reset();
    changed(event);
    return true;
}

bool CanvasEventBridge::mouseRelease(const QMouseEvent& event)
{
    switch (event.button()) {
    case Qt::LeftButton:
        if (!isDragging_ && !doubleClickAt_)
            return false;
        end(event);
        if (doubleClickAt_) {
            doubleClickAt_.reset();
            if (handleDoubleTap)
                handleDoubleTap();
        }
        return true;
    case Qt::MiddleButton:
        if (!isMiddleMousePressed_)
            return false;
        end(event);
        isMiddleMousePressed_ = false;
        post(NotificationName::middleMouseUp);
        return true;
    default:
        return false;
    }
}

bool CanvasEventBridge::wheel(const QWheelEvent& event)
{
    if (!event.modifiers().testFlag(Qt::ControlModifier))
        return false;
    post(NotificationName::commandScrollWheel,
        { { QStringLiteral("deltaY"), commandScrollDelta(event) },
            { QStringLiteral("location"), event.position() } });
    return true;
}

double CanvasEventBridge::commandScrollDelta(const QWheelEvent& event)
{
    if (!event.pixelDelta().isNull())
        return -double(event.pixelDelta().y());
    return -double(event.angleDelta().y()) / kAngleUnitsPerNotch * kDeltaPerNotch;
}
