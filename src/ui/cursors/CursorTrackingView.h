#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QEnterEvent;
class QMouseEvent;
class QWidget;

// Watches a widget (the canvas) for the pointer: every move without a button held runs
// updateCursor and then onMouseMoved, entering and leaving run their callbacks, and nothing
// else happens when a callback is not set. The widget tracks the mouse while watched, and it
// shows the cursor the cursor choice set last (CustomCursor::current()), or the arrow while there
// is none, from the moment it is watched and again whenever the pointer enters it. The events
// themselves go on to the widget. The watcher belongs to the widget. Main thread only.
class CursorTrackingView : public QObject {
    Q_OBJECT
public:
    explicit CursorTrackingView(QWidget& target);
    ~CursorTrackingView() override;

    std::function<void()> updateCursor;
    std::function<void(const QMouseEvent&)> onMouseMoved;
    std::function<void(const QEnterEvent&)> onMouseEntered;
    std::function<void()> onMouseExited;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> target_;
};
