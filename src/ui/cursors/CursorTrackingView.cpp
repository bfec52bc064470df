/*
 * Filters the events of one widget and turns pointer events into optional callbacks, while
 * registering the widget as a cursor surface for as long as it is watched.
 */
#include "ui/cursors/CursorTrackingView.h"

#include "ui/cursors/CustomCursor.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QWidget>

CursorTrackingView::CursorTrackingView(QWidget& target)
    : QObject(&target)
    , target_(&target)
{
    target.setMouseTracking(true);
    target.installEventFilter(this);
    CustomCursor::addSurface(target);
}

// The watcher is the widget's child and may be destroyed along with it, so the guarded pointer is
// checked first.
CursorTrackingView::~CursorTrackingView()
{
    if (target_)
        CustomCursor::removeSurface(*target_);
}

bool CursorTrackingView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != target_)
        return false;
    switch (event->type()) {
    case QEvent::MouseMove: {
        const auto& move = static_cast<const QMouseEvent&>(*event);
        // Moves during a drag run neither callback.
        if (move.buttons() != Qt::NoButton)
            break;
        if (updateCursor)
            updateCursor();
        if (onMouseMoved)
            onMouseMoved(move);
        break;
    }
    case QEvent::Enter:
        // The widget shows the latest choice again wherever the pointer comes in.
        CustomCursor::addSurface(*target_);
        if (onMouseEntered)
            onMouseEntered(static_cast<const QEnterEvent&>(*event));
        break;
    case QEvent::Leave:
        if (onMouseExited)
            onMouseExited();
        break;
    default:
        break;
    }
    // False lets the event continue to the widget.
    return false;
}
