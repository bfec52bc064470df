#include "ui/window/DialogFocusReturn.h"

#include <QApplication>
#include <QChildEvent>
#include <QTimer>
#include <QWidget>

DialogFocusReturn::DialogFocusReturn(QWidget& overlay, std::function<void()> takeKeyboardBack)
    : QObject(&overlay)
    , overlay_(overlay)
    , takeKeyboardBack_(std::move(takeKeyboardBack))
{
    overlay_.installEventFilter(this);
    for (QObject* child : overlay_.children())
        watchIfWindow(child);
}

bool DialogFocusReturn::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &overlay_) {
        // A widget's window flags are settled once it is polished, not when it is added.
        if (event->type() == QEvent::ChildPolished)
            watchIfWindow(static_cast<QChildEvent*>(event)->child());
        return false;
    }
    if (event->type() == QEvent::Hide)
        dialogHidden();
    return false;
}

void DialogFocusReturn::watchIfWindow(QObject* child)
{
    auto* widget = qobject_cast<QWidget*>(child);
    if (!widget || !widget->isWindow())
        return;
    // Installing twice keeps one filter.
    widget->removeEventFilter(this);
    widget->installEventFilter(this);
}

void DialogFocusReturn::dialogHidden()
{
    QTimer::singleShot(0, this, [this] {
        // Another of the program's windows took the keyboard (a dialog opened from the one that
        // closed): it keeps it. The overlay asks again even when Qt counts it active, since the
        // window manager may not have given it the focus.
        const QWidget* active = QApplication::activeWindow();
        if ((active && active != &overlay_) || !overlay_.isVisible())
            return;
        takeKeyboardBack_();
    });
}
