#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Gives the overlay the keyboard back when a dialog above it closes (a file dialog, a warning
// box, the About window). The window manager may leave the focus with no window once a dialog
// goes, and the overlay's keys would then reach nothing until the user clicked it.
//
// It watches the overlay for the windows made as its children and, once one of them is hidden,
// calls back on the next turn of the event
// loop (the window manager has then seen the dialog go), unless another of the program's
// windows took the keyboard.
class DialogFocusReturn : public QObject {
    Q_OBJECT
public:
    DialogFocusReturn(QWidget& overlay, std::function<void()> takeKeyboardBack);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchIfWindow(QObject* child);
    void dialogHidden();

    QWidget& overlay_;
    std::function<void()> takeKeyboardBack_;
};
