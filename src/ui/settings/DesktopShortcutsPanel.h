#pragma once

#include "models/Keybinding.h"
#include "platform/DesktopSession.h"
#include "platform/GnomeCustomKeybindings.h"

#include <QList>
#include <QWidget>

#include <optional>

class DesktopShortcutRoute;
class KeybindingsManager;
class QLabel;
class QPushButton;

// What the settings page's "Global Hotkey" section says of the desktop's own route to the two
// global commands (DesktopShortcutRoute), where the session needs one:
//  - the portal's: the keys the desktop bound, and, on KDE Plasma, that they are changed in its
//    System Settings;
//  - the command line's, on GNOME: whether GNOME runs "lumivo --toggle" and "lumivo
//    --passthrough" from custom shortcuts of Lumivo's, with their keys, and a button that adds
//    them (with the keys of the two commands) or removes exactly those again;
//  - the command line's elsewhere: the lines to add to the desktop's own shortcut settings.
// Hidden in an X11 session. Main thread only.
class DesktopShortcutsPanel : public QWidget {
    Q_OBJECT
public:
    // gnome is used only on GNOME; it may be null elsewhere. The program is the one the
    // desktop's shortcuts run.
    DesktopShortcutsPanel(DesktopShortcutRoute& route, KeybindingsManager& keybindings,
        GnomeCustomKeybindings* gnome, QString program, QWidget* parent = nullptr);

    // Reads again what the desktop holds: the portal's keys, GNOME's shortcuts.
    void refresh();

    // Whether the desktop's route reaches the commands from any window: true where the portal
    // holds keys for both commands and for GNOME shortcuts that are set; nothing where Lumivo
    // cannot tell (shortcuts of other desktops) or while it is asking.
    std::optional<bool> reachesCommands() const;

    QLabel* textLabel() const { return text_; }
    // The GNOME button ("Add to GNOME Shortcuts" or "Remove from GNOME Shortcuts"); null
    // elsewhere.
    QPushButton* gnomeButton() const { return gnomeButton_; }

    // The command ids of the two global commands, as the ids of GNOME's entries.
    static QString gnomeEntryId(const QString& commandId);
    // GNOME's shortcuts that Lumivo wrote run this program from now on (after a move or an
    // update of the program); the outcome is logged.
    static void repointGnomeShortcuts(GnomeCustomKeybindings& gnome, const QString& program);
    // One of the desktop's own shortcuts that runs the command line, as the page shows it: sway's
    // "bindsym KEYS exec COMMAND", labwc's <keybind> element of rc.xml, elsewhere
    // "KEYS: COMMAND".
    static QString commandLineShortcut(const DesktopSession& session,
        const std::optional<Keybinding>& binding, const QStringList& commandLine);
    // Where the desktop keeps such shortcuts, as words after "add these to": empty where the
    // desktop's settings hold them.
    static QString commandLineShortcutPlace(const DesktopSession& session);

signals:
    void stateChanged();
    void userWarning(const QString& message);

private:
    void showState();
    void readGnomeEntries();
    void toggleGnomeShortcuts();
    QList<GnomeCustomKeybindings::Entry> gnomeEntriesToAdd() const;

    DesktopShortcutRoute& route_;
    KeybindingsManager& keybindings_;
    GnomeCustomKeybindings* gnome_;
    QString program_;
    QLabel* text_ = nullptr;
    QPushButton* gnomeButton_ = nullptr;
    // GNOME's entries of Lumivo as GNOME has them; nothing until read.
    std::optional<QList<GnomeCustomKeybindings::Entry>> gnomeEntries_;
};
