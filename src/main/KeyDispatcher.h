#pragma once

#include "models/Keybinding.h"
#include "services/KeyboardManager.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class AnnotationManager;
class BaseCommand;
class ComboCommandSource;
class CommandRegistry;
class KeybindingsManager;

// The panels beside the canvas (the command palette, the board and layers explorers) as key
// dispatch sees them. Where no panel is given, none is shown or focused and none reserves a key.
class KeyDispatchPanels {
public:
    virtual ~KeyDispatchPanels() = default;

    virtual bool isCommandPaletteShown() const = 0;
    // The keyboard focus is in the palette on screen: its search field or a field of its page.
    virtual bool isCommandPaletteFocused() const = 0;
    virtual bool isBoardExplorerFocused() const = 0;
    virtual bool isLayersExplorerFocused() const = 0;
    // The explorer handles the key itself (it must be focused for this to matter).
    virtual bool boardExplorerReserves(const Keybinding& keybinding) const = 0;
    virtual bool layersExplorerReserves(const Keybinding& keybinding) const = 0;
    // Takes the keyboard focus from the explorers.
    virtual void clearExplorerFocus() = 0;
};

// What the dispatcher reads and runs.
struct KeyDispatcherPeers {
    KeybindingsManager& keybindings;
    AnnotationManager& annotationManager;
    CommandRegistry& commandRegistry;
    KeyDispatchPanels* panels = nullptr; // none: no explorer or palette takes keys
    ComboCommandSource* combos = nullptr; // none: no combos
    // Reapplies the tool's cursor; none: nothing to refresh.
    std::function<void()> updateCursor {};
    // Ends a drag on the canvas still under way, as one step, before the key's command (given by
    // its id) runs: a paste, a cut, a duplicate or an undo pressed with the button still down;
    // false when the command is not to run (the drag took the key); none: no canvas.
    std::function<bool(const QString& commandId)> endCanvasDrag {};
};

// The one decision point of every key press (the keyboard manager's delegate). In this order:
//  1. while a shortcut is being recorded every key is passed on;
//  2. up and down in a focused line edit that holds a number step it (NumberFieldStep: written
//     as the user's edit, then its editingFinished()) and consume the key;
//  3. while text is edited (a text of the board in place, or a focused QLineEdit,
//     QAbstractSpinBox, QTextEdit or QPlainTextEdit) every key, shortcuts included, is passed on,
//     unless the palette has the focus (its search field or a field of its page);
//  4. from here on the cursor is refreshed 0.2 s later;
//  5. the key becomes a binding (a key without a virtual key code, or whose modifiers press no
//     shortcut, is passed on); the forward Delete key counts as Backspace unless a command is
//     bound to it;
//  6. a key the focused explorer reserves is passed on to it;
//  7. a key that two or more commands share opens the shortcut list and runs none of them;
//  8. a high-priority command (the fixed list, which needs command, option or control held) runs
//     even while the palette is open, as does a combo bound to the key that lists one;
//  9. with the palette open, the key is passed on to it (it let the key through: the palette sees
//     each key first), except the key of undo or redo, which runs (a field of the page would
//     otherwise take it as its own text's);
// 10. the command bound to the key runs, except "toggle_window_visibility", whose key is
//     consumed (showing and hiding belongs to the global hot key); a focused explorer loses the
//     focus, except the layers explorer for the layer-order commands.
// Only a command a key runs is logged (by its id), never the key itself. Main thread only.
class KeyDispatcher : public QObject, public KeyboardManagerDelegate {
    Q_OBJECT
public:
    // The ids tried, in order, by the high-priority step: the declared ones (CommandDeclarations).
    static const QStringList& highPriorityCommandIds();
    // Commands that leave the layers explorer focused.
    static const QStringList& layerOrderCommandIds();
    static constexpr int cursorRefreshDelayMilliseconds = 200;
    static constexpr quint16 backspaceKeyCode = 51;
    static constexpr quint16 forwardDeleteKeyCode = 117;

    explicit KeyDispatcher(KeyDispatcherPeers peers, QObject* parent = nullptr);

    Outcome keyboardManager(KeyboardManager& manager, QKeyEvent& event) override;

    // Step 8 alone: consume when a high-priority command or combo ran.
    Outcome handleHighPriorityShortcutPressed(const QKeyEvent& event, const Keybinding& pressed);

private:
    bool isEditingText() const;
    Keybinding forwardDeleteAsBackspace(const Keybinding& pressed) const;
    bool matchesHighPriority(
        const QKeyEvent& event, const Keybinding& pressed, const Keybinding& keybinding) const;
    void scheduleCursorRefresh();
    void run(BaseCommand& command);

    KeyDispatcherPeers peers_;
};
