#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Keeps the keyboard where the user can type while a dialog opens above the overlay (a file
// dialog, a warning box, the About window).
//
// A modal dialog blocks the overlay, yet the overlay may still be given the keyboard while it is
// open: by the start's own activation of the overlay, a show, a click on the overlay. Qt then
// asks the X server directly, past the window manager that would hand it to the dialog, and
// the keys reach neither window (Return does not close a warning box). The dialog takes the
// keyboard over whenever the overlay gets it so.
//
// Once a dialog is hidden, the window manager may leave the focus with no window, and the
// overlay's keys would reach nothing until the user clicked it: the overlay takes the keyboard
// back on the next turn of the event loop (the window manager has then seen the dialog go),
// unless another of the program's shown windows took it.
class DialogKeyboard : public QObject {
    Q_OBJECT
public:
    DialogKeyboard(QWidget& overlay, std::function<void(QWidget& dialog)> giveKeyboardTo,
        std::function<void()> takeKeyboardBack);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The shown modal dialog that blocks the overlay, if any.
    QWidget* blockingDialog() const;
    void watchIfWindow(QObject* child);
    void overlayActivated();
    void dialogHidden();

    QWidget& overlay_;
    std::function<void(QWidget& dialog)> giveKeyboardTo_;
    std::function<void()> takeKeyboardBack_;
};
