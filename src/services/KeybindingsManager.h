#pragma once

#include "commands/KeybindingsSource.h"
#include "models/CommandIds.h"
#include "models/Keybinding.h"
#include "platform/Error.h"
#include "platform/PortalGlobalShortcuts.h"

#include <QHash>
#include <QLatin1StringView>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class ComboManager;
class DesktopShortcutRoute;
class GlobalHotKeys;
class HotKey;
class SerialQueue;

// The one owner of the user's shortcut overrides: a command's shortcut is its override (the
// empty binding removes it), else its row of the default table, else none. Overrides are kept
// in keybindings.json under the configuration folder, written through the atomic writer on the
// given queue, so the main thread never waits for the disk; a write that fails is told.
// Whenever the overrides change, "KeybindingsChangedNotification" is posted (at once, on the
// main thread) and the conflicts are recomputed.
//
// It also owns the two global hot keys, which are the shortcuts of "toggle_window_visibility"
// (posting "ToggleWindowNotification") and "toggle_pass_through" ("TogglePassthroughNotification").
// A hot key the window system refuses is reported as unavailable (hotKeyError(), userWarning)
// and stays off. While a shortcut is being recorded both are released, and they come back with
// the latest bindings when recording ends.
//
// Reading keeps every record it can: a bad record is left out and named in a warning. Before
// the first write over a file that could not be read whole, its bytes are kept as
// keybindings.json.bak. Nothing is read before loadKeybindings(). Main thread only.
//
// After every "CombosChangedNotification" (on a later turn) the overrides of "combo_" commands
// whose combo the combo store no longer holds are dropped and saved. Without a store, or while
// the store's list lacks records it could not read, nothing is dropped.
class KeybindingsManager : public QObject, public KeybindingsSource {
    Q_OBJECT
public:
    static constexpr QLatin1StringView globalHotKeyCommandId { CommandId::toggleWindowVisibility };
    static constexpr QLatin1StringView passthroughHotKeyCommandId { CommandId::togglePassThrough };
    // A larger file is not read.
    static constexpr qint64 maximumFileSize = 1 << 20;

    // The registrar and the queue outlive the manager.
    KeybindingsManager(GlobalHotKeys& hotKeys, SerialQueue& writeQueue, QObject* parent = nullptr);
    ~KeybindingsManager() override;

    static QString keybindingsFilePath();
    static QString backupFilePath();

    // The store whose combos count as live; none: no clean-up. It outlives the manager.
    void setComboStore(const ComboManager* combos) { combos_ = combos; }

    const QHash<QString, Keybinding>& keybindings() const override { return keybindings_; }
    std::optional<Keybinding> getKeybinding(const QString& commandId) const override;
    // The two global commands as the desktop portal is asked to bind them: their ids, what they
    // do and their keys in the portal's notation (none when a command has no shortcut).
    QList<PortalGlobalShortcuts::Shortcut> portalShortcuts() const;
    // The empty binding removes the command's shortcut; its default row drops the override.
    // Saves, and moves the matching hot key.
    void updateKeybinding(const QString& commandId, const Keybinding& keybinding) override;
    // The same as updating to the empty binding.
    void removeKeybinding(const QString& commandId);

    // Reads the file into the overrides (a missing file, or one that cannot be read at all,
    // leaves them as they are), then registers both hot keys anew.
    void loadKeybindings();

    // Ids of commands that one press runs with another command: their shortcuts are equal
    // as pressed (Keybinding::asPressed), so control+H and control+option+H conflict. Every id
    // of the overrides and of the default table takes part, registered or not.
    const QSet<QString>& conflictingKeybindings() const { return conflictingKeybindings_; }

    bool isRecordingHotKey() const { return isRecordingHotKey_; }
    // Every assignment acts: true releases both hot keys, false registers them again.
    void setIsRecordingHotKey(bool recording);

    // The binding last given for each hot key, registered or not.
    std::optional<Keybinding> globalHotKeyKeybinding() const;
    std::optional<Keybinding> passthroughHotKeyKeybinding() const;
    // The live registrations; null while a hot key is off or unavailable. The shell pauses the
    // passthrough one while the overlay is hidden.
    HotKey* globalHotKey() const;
    HotKey* passthroughHotKey() const;
    // Pauses or resumes the command's hot key: the window system's presses and the desktop's
    // (pressHotKey()) do nothing while paused. A new registration starts unpaused.
    void setHotKeyPaused(const QString& commandId, bool paused);
    // The desktop's shortcut portal pressed the hot key of the command: posts its notification
    // as the window system's press does, whether or not the X server holds the combination, and
    // does nothing while the hot key is off (no key), paused or being recorded. False when
    // nothing ran. (A later start's "--toggle" and "--passthrough" are requests by name, which
    // the application delegate runs whatever the keys are.)
    bool pressHotKey(const QString& commandId);
    // Starts the desktop's route with the shortcuts the portal is asked to bind
    // (portalShortcuts()); each of its activations presses the command's hot key. The route
    // outlives the manager.
    void startRoute(DesktopShortcutRoute& route);
    // Why the hot key of the command cannot work although it has a key (the window system
    // refused it); none when it is registered or off.
    std::optional<Error> hotKeyError(const QString& commandId) const;

signals:
    void keybindingsChanged();
    void conflictingKeybindingsChanged();
    void isRecordingHotKeyChanged(bool recording);
    void hotKeyAvailabilityChanged(const QString& commandId);
    // What the user must hear of: records left out, a file that could not be read or written,
    // a hot key that cannot be used.
    void userWarning(const QString& message);

private:
    struct HotKeySlot;

    void overridesChanged();
    void saveKeybindings();
    void writeFinished(const Expected<void>& result, bool keptCopy);
    void checkForConflicts();
    void registerHotKeys();
    void updateHotKey(HotKeySlot& slot, const Keybinding& keybinding);
    void disableGlobalHotKeys();
    HotKeySlot* slotFor(const QString& commandId) const;
    void warnOnce(const QString& message);
    void setupComboObserver();
    void handleCombosChanged();
    void removeKeybindingsForDeletedCombos();

    GlobalHotKeys& hotKeys_;
    const ComboManager* combos_ = nullptr;
    SerialQueue& writeQueue_;
    QHash<QString, Keybinding> keybindings_;
    QSet<QString> conflictingKeybindings_;
    bool isRecordingHotKey_ = false;
    // The file on disk could not be read whole: its bytes are kept before it is written over.
    bool fileNeedsCopy_ = false;
    QString lastLoadWarning_;
    std::unique_ptr<HotKeySlot> globalSlot_;
    std::unique_ptr<HotKeySlot> passthroughSlot_;
};
