#include "ui/explorershared/ExplorerKeyMonitor.h"

#include "platform/KeyCodes.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

constexpr quint16 leftArrow = 123;
constexpr quint16 upArrow = 126;
// The X11 state bit of Caps Lock, which Qt reports only among the native modifiers.
constexpr quint32 x11LockMask = 0x2;

} // namespace

ExplorerKeyMonitor::ExplorerKeyMonitor(std::function<bool(const QKeyEvent&)> handler)
    : handler_(std::move(handler))
{
    QCoreApplication::instance()->installEventFilter(this);
}

ExplorerKeyMonitor::~ExplorerKeyMonitor()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

bool ExplorerKeyMonitor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWindowType())
        return false;
    // An open menu keeps its keys, and so does a dialog over the overlay (a box that tells of a
    // failure, a save dialog): the explorer behind it is blocked until it closes.
    if (QApplication::activePopupWidget() || QApplication::activeModalWidget())
        return false;
    return handler_(static_cast<QKeyEvent&>(*event));
}

namespace ExplorerKeys {

Keybinding key(quint16 keyCode, quint64 modifiers)
{
    return Keybinding::fromKeyCode(keyCode, ModifierFlags(modifiers));
}

bool isTextInput(const QWidget* widget)
{
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)
        || qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget);
}

std::optional<Keybinding> tableKey(const QKeyEvent& event)
{
    const std::optional<quint16> keyCode = KeyCode::fromKeyEvent(event);
    if (!keyCode)
        return std::nullopt;
    const bool isArrow = *keyCode >= leftArrow && *keyCode <= upArrow;
    const bool extraFlags = (event.nativeModifiers() & x11LockMask) != 0
        || event.modifiers().testFlag(Qt::KeypadModifier);
    if ((!isArrow && extraFlags) || !KeyCode::isShortcutPress(event.modifiers()))
        return std::nullopt;
    return Keybinding::fromKeyCode(*keyCode, KeyCode::modifierFlags(event.modifiers()));
}

bool isPlainG(const QKeyEvent& event)
{
    return KeyCode::fromKeyEvent(event) == gKeyCode
        && !KeyCode::modifierFlags(event.modifiers()).contains(ModifierFlags::shift);
}

} // namespace ExplorerKeys
