#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QTimer;
class QWidget;

// A window of Lumivo's that GNOME Shell counts as an application window, shown only to hold the
// keyboard focus while the desktop portal asks the user whether Lumivo may take pictures: GNOME
// shows that question only while the asking program is its focused application, and counts a
// focused window without a taskbar entry (the overlay) as no application's. The window has a
// taskbar entry; it is one transparent pixel, and the overlay, kept above other windows, stays
// in front of it. Main thread only.
class QuestionFocusWindow final : public QObject {
    Q_OBJECT
public:
    // How long the focus may take to come before the question is asked all the same.
    static constexpr int focusDeadlineMilliseconds = 2000;

    explicit QuestionFocusWindow(QObject* parent = nullptr);
    ~QuestionFocusWindow() override;

    // Shows the window and asks for the focus; held runs once the window has it (or at the
    // deadline). A later take() replaces an earlier one still waiting.
    void take(std::function<void()> held);
    // Hides the window again.
    void giveBack();

    QWidget* window() const { return window_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void focusCame();

    QPointer<QWidget> window_;
    QTimer* deadline_ = nullptr;
    std::function<void()> held_;
};
