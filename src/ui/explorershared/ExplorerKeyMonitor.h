#pragma once

#include "models/Keybinding.h"

#include <QObject>

#include <functional>
#include <optional>

class QKeyEvent;
class QWidget;

// An explorer's key-down monitor while it holds the keyboard focus: installed after the
// program's key monitor, so Qt asks it first. It sees a press where Qt delivers it first, at its
// window, as that monitor does; the handler answers whether it used the press.
class ExplorerKeyMonitor final : public QObject {
public:
    explicit ExplorerKeyMonitor(std::function<bool(const QKeyEvent&)> handler);
    ~ExplorerKeyMonitor() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<bool(const QKeyEvent&)> handler_;
};

// How the explorers read a key press.
namespace ExplorerKeys {

inline constexpr quint16 gKeyCode = 5;

// The named modifiers the explorers' tables write their keys with.
inline constexpr quint64 shift = ModifierFlags::shift;
inline constexpr quint64 control = ModifierFlags::control;
inline constexpr quint64 option = ModifierFlags::option;
inline constexpr quint64 command = ModifierFlags::command;

// A key of an explorer's table: the key code with those modifiers.
Keybinding key(quint16 keyCode, quint64 modifiers = 0);

// A text input has the keyboard (a rename field, a number field): it keeps its keys.
bool isTextInput(const QWidget* widget);
// The press as a key of an explorer's table: none for a key without a code, and for any key but
// the four arrows while Caps Lock or the keypad flag is on (those flags stay in a table key's
// flags for every other key, so such a press matches no entry); none either for modifiers that
// press no shortcut (KeyCode::isShortcutPress).
std::optional<Keybinding> tableKey(const QKeyEvent& event);
// A press of G without Shift (the other modifiers and Caps Lock count as G too).
bool isPlainG(const QKeyEvent& event);

} // namespace ExplorerKeys
