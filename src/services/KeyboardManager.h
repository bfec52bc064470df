#pragma once

#include <QObject>

class KeyboardManager;
class QKeyEvent;

// Decides where a key press goes.
class KeyboardManagerDelegate {
public:
    enum class Outcome { passOn, consume };

    virtual ~KeyboardManagerDelegate() = default;
    // passOn: the key reaches the focused widget as usual; consume: no widget sees it.
    virtual Outcome keyboardManager(KeyboardManager& manager, QKeyEvent& event) = 0;
};

// The program-wide entry point of key presses: an event filter on the application that hands
// every key press, once, to its delegate, whose answer decides whether any widget sees the key.
// A press is taken where Qt delivers it first, at its window; presses that reach widgets any
// other way (sent to them directly) are left alone. Until a delegate is set key presses are
// consumed. Qt's own shortcuts do not see keys first: every shortcut override is accepted, so
// the key comes as a press and goes through the delegate like any other. Key releases and
// modifier changes pass untouched, and so does every key while a modal dialog or a menu (a
// popup) is open. Nothing of a press is logged: the keys may be text typed into a field. Main
// thread only.
//
// Linux has no key-press sounds to silence, and no desktop setting is touched.
class KeyboardManager : public QObject {
    Q_OBJECT
public:
    // Installs the filter on the application; removed when the manager is destroyed.
    explicit KeyboardManager(QObject* parent = nullptr);
    ~KeyboardManager() override;

    // Not owned; null consumes every key press.
    void setDelegate(KeyboardManagerDelegate* delegate) { delegate_ = delegate; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool handleKeyEvent(QKeyEvent& event);

    KeyboardManagerDelegate* delegate_ = nullptr;
};
