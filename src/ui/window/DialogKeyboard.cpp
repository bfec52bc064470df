#include "ui/window/DialogKeyboard.h"

#include <QApplication>
#include <QChildEvent>
#include <QLoggingCategory>
#include <QTimer>
#include <QWidget>

Q_LOGGING_CATEGORY(lcDialogKeyboard, "app.lumivo.WindowManager.dialogKeyboard")

DialogKeyboard::DialogKeyboard(QWidget& overlay,
    std::function<void(QWidget& dialog)> giveKeyboardTo, std::function<void()> takeKeyboardBack)
    : QObject(&overlay)
    , overlay_(overlay)
    , giveKeyboardTo_(std::move(giveKeyboardTo))
    , takeKeyboardBack_(std::move(takeKeyboardBack))
{
    overlay_.installEventFilter(this);
    for (QObject* child : overlay_.children())
        watchIfWindow(child);
}

bool DialogKeyboard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &overlay_) {
        // A widget's window flags are settled once it is polished, not when it is added.
        if (event->type() == QEvent::ChildPolished)
            watchIfWindow(static_cast<QChildEvent*>(event)->child());
        else if (event->type() == QEvent::ActivationChange && overlay_.isActiveWindow())
            overlayActivated();
        return false;
    }
    if (event->type() == QEvent::Hide)
        dialogHidden();
    return false;
}

QWidget* DialogKeyboard::blockingDialog() const
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == &overlay_ || !modal->isVisible())
        return nullptr;
    const bool ofOverlay = modal->parentWidget() && modal->parentWidget()->window() == &overlay_;
    return ofOverlay || modal->windowModality() == Qt::ApplicationModal ? modal : nullptr;
}

void DialogKeyboard::watchIfWindow(QObject* child)
{
    auto* widget = qobject_cast<QWidget*>(child);
    if (!widget || !widget->isWindow())
        return;
    // Installing twice keeps one filter.
    widget->removeEventFilter(this);
    widget->installEventFilter(this);
}

void DialogKeyboard::overlayActivated()
{
    QWidget* dialog = blockingDialog();
    if (!dialog)
        return;
    qCInfo(lcDialogKeyboard) << "The overlay got the keyboard while a dialog blocks it: the "
                                "dialog takes it";
    giveKeyboardTo_(*dialog);
}

void DialogKeyboard::dialogHidden()
{
    QTimer::singleShot(0, this, [this] {
        // Another of the program's windows took the keyboard (a dialog opened from the one that
        // closed): it keeps it. The dialog that closed may still count as active until the
        // window manager's word arrives. The overlay asks again even when Qt counts it active,
        // since the window manager may not have given it the focus.
        const QWidget* active = QApplication::activeWindow();
        if ((active && active != &overlay_ && active->isVisible()) || !overlay_.isVisible())
            return;
        takeKeyboardBack_();
    });
}
