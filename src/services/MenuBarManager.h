#pragma once

#include "platform/ModifierFlags.h"

#include <QObject>
#include <QString>

#include <optional>
#include <vector>

class AnnotationManager;
class CommandRegistry;
class KeybindingsManager;

// What a menu item does when chosen.
enum class MenuAction {
    none, // a separator, or an item that only holds a submenu
    executeCommand, // runs the item's command by id
    toggleWindow, // shows or hides the overlay (MenuBarActions)
    togglePassthrough, // switches passthrough (MenuBarActions)
    toggleCommandPalette, // runs the command, then shows the overlay
    toggleUI, // runs the command, then shows the overlay
    checkForUpdates, // runs the command, then shows the overlay
    openSettings, // runs "toggle_settings" and shows the overlay; the page itself without it
    openLink, // opens the item's link, then hides the program
    about,
    hideApplication,
    hideOtherApplications,
    showAllApplications,
    quit,
    cut,
    copy,
    paste,
    selectAll,
};

// The key shown beside an item: a key name in lower case and the modifiers to hold. Shown only;
// the key dispatch alone acts on keys.
struct MenuKeyEquivalent {
    QString key;
    ModifierFlags modifiers;

    bool isEmpty() const { return key.isEmpty(); }
    bool operator==(const MenuKeyEquivalent&) const = default;
};

// One item of a menu model. The first fields describe the item; the last three are its state,
// kept up to date by the manager.
struct MenuItem {
    QString title;
    MenuAction action = MenuAction::none;
    // The command the item stands for (its key equivalent and enabled state come from it);
    // empty for items with a standard action.
    QString commandId;
    QString link; // openLink items
    MenuKeyEquivalent fixedKey; // items with a standard action
    QString symbolName; // the glyph's name in the icon table
    QString symbolDescription; // what the glyph says to assistive technology
    bool isSeparator = false;
    // Hidden while the command is not registered (otherwise the item acts without it).
    bool needsCommand = true;
    std::vector<MenuItem> submenu;

    MenuKeyEquivalent keyEquivalent;
    bool isEnabled = true;
    bool isHidden = false;

    static MenuItem separator();
};

// What the menus ask of the program around them.
class MenuBarActions {
public:
    virtual ~MenuBarActions() = default;
    virtual void toggleWindow() = 0;
    virtual void togglePassthrough() = 0;
    virtual void showWindow() = 0;
    // The settings page above the overlay, where nothing else hosts it.
    virtual void showSettingsPage() = 0;
    // The standard actions: about, hiding, quitting, opening a link and the four edit actions
    // (sent to the focused text field).
    virtual void performStandardAction(MenuAction action, const QString& link) = 0;
};

// The two kinds of menu: the main menu (the Edit menu, then the application menu) and the menu
// of the tray icon, built once as models that a view shows. Items carrying a command id show
// that command's shortcut (the user's binding, else its default) and are greyed out while the
// command does not apply; "Undo" and "Redo" follow the undo history. Key equivalents are
// refreshed on "KeybindingsChangedNotification" and by every enabled-state pass; enabled states
// on "app.lumivo.annotationStateChanged" and whenever the undo history can or cannot undo or
// redo. menusChanged() follows every refresh. An item whose command is not registered is hidden;
// a link item without a link too. Main thread only.
class MenuBarManager : public QObject {
    Q_OBJECT
public:
    // The registry, the keybindings and the actions must outlive the manager; the store may be
    // null (no enabled states then, and nothing runs).
    MenuBarManager(CommandRegistry& commandRegistry, KeybindingsManager& keybindings,
        AnnotationManager* annotationManager, MenuBarActions& actions, QObject* parent = nullptr);

    // Builds the menus and starts observing. Called once.
    void setupMenuBarItem();

    // Two items: "Edit" and the application item, each holding its submenu.
    const std::vector<MenuItem>& mainMenu() const { return mainMenu_; }
    const std::vector<MenuItem>& statusMenu() const { return statusMenu_; }

    void keybindingsChanged();
    void annotationStateChanged();
    void updateAllMenuItemStates();
    void updateMenuItemState(MenuItem& item) const;
    void updateMenuItemKeyEquivalent(MenuItem& item, const QString& commandId) const;
    void updateMenuKeybindings(std::vector<MenuItem>& menu) const;

    // Runs what the item stands for.
    void trigger(const MenuItem& item);

    // The links of the social items; none is known to this build, so they stay hidden until
    // given.
    struct SocialLink {
        const char* title;
        const char* iconName;
        const char* link;
    };
    static const std::vector<SocialLink>& socialLinks();

signals:
    void menusChanged();

private:
    std::vector<MenuItem> createEditMenu() const;
    std::vector<MenuItem> createAppMenu() const;
    std::vector<MenuItem> createStatusMenu() const;
    MenuItem commandItem(const QString& title, MenuAction action, const QString& commandId,
        const QString& symbolName = {}, const QString& symbolDescription = {}) const;
    void updateVisibility(std::vector<MenuItem>& menu) const;
    void executeCommand(const QString& commandId);
    void runThenShowWindow(const QString& commandId);

    CommandRegistry& commandRegistry_;
    KeybindingsManager& keybindingsManager_;
    AnnotationManager* annotationManager_;
    MenuBarActions& actions_;
    std::vector<MenuItem> mainMenu_;
    std::vector<MenuItem> statusMenu_;
};
