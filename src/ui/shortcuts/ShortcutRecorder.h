#pragma once

#include "models/Keybinding.h"
#include "platform/ModifierFlags.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>

class BaseCommand;
class CommandRegistry;
class KeyRecordingGuard;
class KeybindingsManager;
class QKeyEvent;
class QWidget;

// What the shortcut editor of one command decides, without widgets: the binding it shows, and
// the recording of a new one from the keys the user presses.
//
// While recording, every key of the application comes here (KeyRecordingGuard) and none goes
// on; the manager's isRecordingHotKey is set, so both global hot keys are let go. Modifiers are
// read through KeyCode from the keys held; the key released commits the key last pressed with the
// modifiers held at that moment. Only one recorder records at a time: starting one ends any other
// without a commit, and the hot keys stay let go until the last recording ends.
//
// A commit, a removal and a reset update the manager's overrides first, then the registry; the
// command's own keybinding (its built-in one) never changes. Main thread only.
class ShortcutRecorder : public QObject {
    Q_OBJECT
public:
    // The grabber, when given, holds the keyboard grab while recording.
    ShortcutRecorder(std::shared_ptr<BaseCommand> command, KeybindingsManager& keybindingsManager,
        CommandRegistry& commandRegistry, Keybinding currentKeybinding, QWidget* grabber = nullptr);
    ~ShortcutRecorder() override;

    // The binding an editor first shows: the user's override for the command, else its own.
    static Keybinding initialKeybinding(
        const KeybindingsManager& keybindingsManager, const BaseCommand& command);

    const BaseCommand& command() const { return *command_; }
    const Keybinding& currentKeybinding() const { return currentKeybinding_; }
    // Shows the binding without storing it (a row shown again reads it anew).
    void setCurrentKeybinding(const Keybinding& keybinding);

    bool isRecording() const { return isRecording_; }
    ModifierFlags intermediateModifiers() const { return intermediateModifiers_; }
    std::optional<quint16> intermediateKeycode() const { return intermediateKeycode_; }
    // What the row shows while recording: the held modifiers, then the pressed key's text, in
    // the caps and order of every shortcut shown (shortcutKeyCaps), so that the keys do not move
    // when the recording commits.
    QStringList recordingComponents() const;

    // Whether the reset button applies: the shown binding differs from the command's own.
    bool canReset() const;
    // The command's id is among the manager's conflicts.
    bool isConflicting() const;
    // The names of the other commands sharing the shown binding, in the registry's order,
    // joined by ", ".
    QString conflictingCommandNames() const;

    void startRecording();
    // Ends a recording without a commit.
    void stopRecording();
    // One key press or release of the application while recording.
    void handleKeyEvent(const QKeyEvent& event);
    // The command loses its shortcut, also its built-in one.
    void removeKeybinding();
    // The command's own binding applies again.
    void resetKeybinding();

signals:
    // What the row shows may have changed.
    void changed();

private:
    void handleModifierKey(const QKeyEvent& event, Qt::KeyboardModifier modifier);
    void handleKeyRelease();
    void commit(quint16 keyCode);
    // Ends the recording; the hot keys come back only when no other recording follows.
    void endRecording(bool restoreHotKeys);

    std::shared_ptr<BaseCommand> command_;
    KeybindingsManager& keybindingsManager_;
    CommandRegistry& commandRegistry_;
    Keybinding currentKeybinding_;
    QPointer<QWidget> grabber_;
    bool isRecording_ = false;
    ModifierFlags intermediateModifiers_;
    std::optional<quint16> intermediateKeycode_;
    std::unique_ptr<KeyRecordingGuard> guard_;

    static ShortcutRecorder* activeRecorder_;
};
