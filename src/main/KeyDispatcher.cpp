/*
 * Decides for a key press whether it runs a command and is consumed, or goes on to the widgets.
 * keyboardManager is the trunk: its early returns run from the states that silence shortcuts down
 * to the ordinary lookup, so moving one changes which keys reach a text field or an explorer. Past
 * the first guards the event becomes a Keybinding, which the explorers, the conflict check and the
 * registry all judge. The dispatcher keeps no state between keys beyond its peers, several of them
 * references that must outlive it.
 */
#include "main/KeyDispatcher.h"

#include "commands/ComboCommandSource.h"
#include "commands/CommandRegistry.h"
#include "commands/CommandRunner.h"
#include "models/BaseCommand.h"
#include "models/Combo.h"
#include "models/CommandDeclarations.h"
#include "models/CommandIds.h"
#include "models/DefaultKeybindings.h"
#include "platform/KeyCodes.h"
#include "services/KeybindingsManager.h"
#include "store/AnnotationManager.h"
#include "ui/widgets/NumberFieldStep.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <vector>

Q_LOGGING_CATEGORY(lcKeyDispatcher, "app.lumivo.KeyDispatcher")

namespace {

// The high-priority step masks the held modifiers with these four, so other modifier bits cannot
// count as a held shortcut key.
constexpr quint64 shortcutModifiers = ModifierFlags::shift | ModifierFlags::control
    | ModifierFlags::option | ModifierFlags::command;

// The name a high-priority shortcut is compared by: a word for the keys whose text is a symbol,
// otherwise the character of the key (as Shift makes it), upper-cased.
QString keyName(const QKeyEvent& event, quint16 keyCode)
{
    // The code comes from the binding, not the event, so a forward Delete already turned into
    // backspaceKeyCode, 51, is named DELETE as well.
    switch (keyCode) {
    case 36:
        return QStringLiteral("RETURN");
    case 48:
        return QStringLiteral("TAB");
    case 49:
        return QStringLiteral("SPACE");
    case 51:
        return QStringLiteral("DELETE");
    case 53:
        return QStringLiteral("ESCAPE");
    case 123:
        return QStringLiteral("LEFTARROW");
    case 124:
        return QStringLiteral("RIGHTARROW");
    case 125:
        return QStringLiteral("DOWNARROW");
    case 126:
        return QStringLiteral("UPARROW");
    default:
        break;
    }
    // Qt's key values below Qt::Key_Escape are the characters of the keys.
    const int key = event.key();
    // Qt::Key_A is 0x41 and gives "A". Function and media keys lie at or above Qt::Key_Escape,
    // 0x01000000, and have no character, so they get an empty name.
    if (key <= 0 || key >= Qt::Key_Escape)
        return {};
    const char32_t character = char32_t(key);
    return QString::fromUcs4(&character, 1).toUpper();
}

bool isBoardHistoryCommand(const QString& id)
{
    return id == CommandId::undo || id == CommandId::redo;
}

// Subclasses count too, such as QSpinBox through QAbstractSpinBox. With no focused widget the
// casts yield null and the answer is false.
bool isTextField(const QWidget* widget)
{
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)
        || qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget);
}

} // namespace

// Built once, on the first call. The order matters: the high-priority step stops at the first
// match.
const QStringList& KeyDispatcher::highPriorityCommandIds()
{
    // Each command takes its place from its declaration (a palette page's toggle from its row).
    static const QStringList ids = CommandDeclarations::highPriorityIds();
    return ids;
}

// run() only asks whether an id is in this list, so the order here is free. Selecting all is
// included although it moves no layer.
const QStringList& KeyDispatcher::layerOrderCommandIds()
{
    static const QStringList ids {
        QString(CommandId::sendToBack),
        QString(CommandId::bringToFront),
        QString(CommandId::bringForward),
        QString(CommandId::sendBackward),
        QString(CommandId::selectAllAnnotations),
    };
    return ids;
}

KeyDispatcher::KeyDispatcher(KeyDispatcherPeers peers, QObject* parent)
    : QObject(parent)
    , peers_(std::move(peers))
{
}

KeyboardManagerDelegate::Outcome KeyDispatcher::keyboardManager(KeyboardManager&, QKeyEvent& event)
{
    // The key being recorded may already belong to a command, which must not run while the user is
    // choosing it.
    if (peers_.keybindings.isRecordingHotKey())
        return Outcome::passOn;
    // This must come before the text check: a focused number field is itself a line edit, so its
    // up and down keys would be passed on there.
    if (NumberFieldStep::stepFocusedField(event))
        return Outcome::consume;
    // The palette's search field is a text field too; without the exception no shortcut would work
    // while the palette has the focus.
    if (isEditingText() && !(peers_.panels && peers_.panels->isCommandPaletteFocused()))
        return Outcome::passOn;
    scheduleCursorRefresh();

    std::optional<Keybinding> pressed = Keybinding::fromKeyEvent(event);
    if (!pressed)
        return Outcome::passOn;
    // Replaced before the explorers and the registry see it, so they all judge the key as
    // Backspace.
    pressed = forwardDeleteAsBackspace(*pressed);
    KeyDispatchPanels* panels = peers_.panels;
    if (panels && panels->isBoardExplorerFocused() && panels->boardExplorerReserves(*pressed))
        return Outcome::passOn;
    if (panels && panels->isLayersExplorerFocused() && panels->layersExplorerReserves(*pressed))
        return Outcome::passOn;

    CommandRegistry& registry = peers_.commandRegistry;
    // Checked before the high-priority step, so a shared key runs none of its commands even when
    // one has priority. One owner or none goes on to the steps below.
    const std::vector<CommandRegistry::CommandPointer> conflicts = registry.getConflicts(*pressed);
    if (conflicts.size() >= 2) {
        // False means that the shortcut list could not be run; the clash is then logged. The key
        // is consumed either way.
        if (!registry.runner().runRegistered(CommandId::toggleKeyboardShortcuts)) {
            QStringList ids;
            for (const CommandRegistry::CommandPointer& command : conflicts)
                ids.append(loggedCommandId(command->id()));
            qCWarning(lcKeyDispatcher).noquote()
                << "One shortcut belongs to" << ids.join(QStringLiteral(", "))
                << "; none of them runs";
        }
        return Outcome::consume;
    }

    // passOn here means only that this step did not take the key; the ordinary lookup still
    // follows.
    if (handleHighPriorityShortcutPressed(event, *pressed) == Outcome::consume)
        return Outcome::consume;

    const CommandRegistry::CommandPointer command = registry.getCommand(*pressed);
    if (panels && panels->isCommandPaletteShown()) {
        // What the palette let through is its page's, but for the board's undo and redo: a
        // field of the page would take them as its own text's.
        if (!command || !isBoardHistoryCommand(command->id()))
            return Outcome::passOn;
    }
    if (!command)
        return Outcome::passOn;
    if (command->id() == KeybindingsManager::globalHotKeyCommandId)
        return Outcome::consume;
    run(*command);
    return Outcome::consume;
}

// With Shift and forward Delete (117) unbound, the result is Backspace (51) with Shift: the
// modifiers are kept. The check looks up the key together with its modifiers.
Keybinding KeyDispatcher::forwardDeleteAsBackspace(const Keybinding& pressed) const
{
    // PC keyboards mark the forward delete key "Delete": it deletes what Backspace deletes,
    // unless a shortcut of its own is bound to it.
    if (pressed.keyCode() != forwardDeleteKeyCode
        || !peers_.commandRegistry.getConflicts(pressed).empty())
        return pressed;
    return Keybinding::fromKeyCode(backspaceKeyCode, pressed.modifiers());
}

// The explorer's focus goes before the drag is asked, so it is gone even when the drag refuses the
// command. After a refusal neither the command nor the cursor update runs.
void KeyDispatcher::run(BaseCommand& command)
{
    if (KeyDispatchPanels* panels = peers_.panels) {
        const bool keepsLayersFocus
            = panels->isLayersExplorerFocused() && layerOrderCommandIds().contains(command.id());
        if ((panels->isBoardExplorerFocused() || panels->isLayersExplorerFocused())
            && !keepsLayersFocus)
            panels->clearExplorerFocus();
    }
    qCDebug(lcKeyDispatcher).noquote() << "handled via command!" << loggedCommandId(command.id());
    if (peers_.endCanvasDrag && !peers_.endCanvasDrag(command.id()))
        return;
    // A command its own key runs is a usage event.
    peers_.commandRegistry.runner().run(command, CommandOrigin::key);
    if (peers_.updateCursor)
        peers_.updateCursor();
}

// Walks the high-priority ids in order and lets the first match decide. If none matches, the key
// may still belong to a combo that lists such a command. passOn leaves the key to the caller's
// later steps.
KeyboardManagerDelegate::Outcome KeyDispatcher::handleHighPriorityShortcutPressed(
    const QKeyEvent& event, const Keybinding& pressed)
{
    const quint64 held = pressed.modifiers().rawValue() & shortcutModifiers;
    // Shift alone still types a character, so it does not qualify; Shift with Control does.
    if (held == 0 || held == ModifierFlags::shift)
        return Outcome::passOn;
    CommandRegistry& registry = peers_.commandRegistry;
    const QHash<QString, Keybinding>& overrides = peers_.keybindings.keybindings();
    const QHash<QString, Keybinding>& defaults = DefaultKeybindings::keybindings();
    for (const QString& id : highPriorityCommandIds()) {
        const CommandRegistry::CommandPointer command = registry.getCommand(id);
        if (!command)
            continue;
        const auto override = overrides.constFind(id);
        const auto row = defaults.constFind(id);
        // A user's binding replaces the default rather than adding to it: once overridden, the
        // default key no longer matches here. An id with neither is skipped.
        const Keybinding* keybinding = override != overrides.cend() ? &*override
            : row != defaults.cend()                                ? &*row
                                                                    : nullptr;
        if (keybinding && matchesHighPriority(event, pressed, *keybinding)) {
            // A drag that refuses the command still leaves the key consumed, so it cannot fall
            // through to the ordinary lookup.
            if (!peers_.endCanvasDrag || peers_.endCanvasDrag(command->id()))
                registry.runner().run(*command);
            return Outcome::consume;
        }
    }
    const CommandRegistry::CommandPointer bound = registry.getCommand(pressed);
    if (bound && peers_.combos && peers_.combos->isComboCommand(*bound)) {
        const QStringList steps = peers_.combos->commandIdsOfCombo(*bound);
        // One high-priority step is enough for the combo to qualify.
        const bool listsHighPriority = std::any_of(steps.begin(), steps.end(),
            [](const QString& step) { return highPriorityCommandIds().contains(step); });
        if (listsHighPriority) {
            // The whole combo runs at once, without becoming a recent command.
            bound->execute();
            return Outcome::consume;
        }
    }
    return Outcome::passOn;
}

// The modifiers must agree first; then either the key's name or its code will do. A binding whose
// character is "z" is upper-cased to "Z" and meets Qt::Key_Z by name, even if the key codes
// differ.
bool KeyDispatcher::matchesHighPriority(
    const QKeyEvent& event, const Keybinding& pressed, const Keybinding& keybinding) const
{
    if (pressed.modifiers() != KeyCode::pressedModifiers(keybinding.modifiers()))
        return false;
    const std::optional<quint16> keyCode = pressed.keyCode();
    if (keyCode && keyName(event, *keyCode) == keybinding.mapping().character.toUpper())
        return true;
    // Two empty optionals compare equal, so the binding must be known to have a code before the
    // codes are compared.
    return keybinding.keyCode() && keybinding.keyCode() == keyCode;
}

bool KeyDispatcher::isEditingText() const
{
    return peers_.annotationManager.currentlyEditingTextAnnotation().has_value()
        || isTextField(QApplication::focusWidget());
}

void KeyDispatcher::scheduleCursorRefresh()
{
    if (!peers_.updateCursor)
        return;
    // Giving this as the context drops the call if the dispatcher is destroyed first. Each key
    // that gets this far starts its own timer, including keys that are passed on afterwards.
    QTimer::singleShot(cursorRefreshDelayMilliseconds, this, [this] {
        if (peers_.updateCursor)
            peers_.updateCursor();
    });
}
