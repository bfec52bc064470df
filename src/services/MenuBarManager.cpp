/*
 * Builds the main menu and the tray menu as trees of plain values and keeps the shortcut, enabled
 * flag and hidden flag of their items in step with the command registry, the user's keybindings
 * and the undo history. Setup builds both trees first and subscribes afterwards; from then on a
 * notification or an undo signal walks the trees, rewrites the state in place and emits
 * menusChanged, so that a view reads them again. A chosen item comes back through trigger, which
 * runs a command by id, calls MenuBarActions, or does both. Items refer to commands by id only, so
 * a command is looked up afresh at each refresh and each run.
 */
#include "services/MenuBarManager.h"

#include "commands/CommandHelper.h"
#include "commands/CommandRegistry.h"
#include "models/BaseCommand.h"
#include "models/Combo.h"
#include "models/CommandIds.h"
#include "platform/KeyCodes.h"
#include "platform/NotificationCenter.h"
#include "platform/UndoManager.h"
#include "services/KeybindingsManager.h"
#include "store/AnnotationManager.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcMenuBarManager, "app.lumivo.MenuBarManager")

namespace {

// Converted once, because every state pass compares these ids with those of the command items.
const QString undoId = QString(CommandId::undo);
const QString redoId = QString(CommandId::redo);
const QString settingsId = QString(CommandId::toggleSettings);

// Makes an item without a command id. The refresh passes skip such items, so the key equivalent
// set here stays for good and no user binding changes it.
MenuItem standardItem(const QString& title, MenuAction action, const QString& key = {},
    ModifierFlags modifiers = ModifierFlags(ModifierFlags::command))
{
    MenuItem item;
    item.title = title;
    item.action = action;
    item.needsCommand = false;
    // Without a key the modifiers are dropped as well: "About Lumivo" passes none, so its
    // equivalent stays empty, while "x" with the default modifiers becomes command+x.
    if (!key.isEmpty())
        item.fixedKey = MenuKeyEquivalent { key, modifiers };
    item.keyEquivalent = item.fixedKey;
    return item;
}

// The parent keeps the action "none", so triggering it does nothing, and it has no command that
// could hide or disable it. Its children are still reached, because the passes over the menus
// recurse into submenu.
MenuItem submenuItem(const QString& title, std::vector<MenuItem> submenu)
{
    MenuItem item;
    item.title = title;
    item.needsCommand = false;
    item.submenu = std::move(submenu);
    return item;
}

} // namespace

MenuItem MenuItem::separator()
{
    MenuItem item;
    item.isSeparator = true;
    item.needsCommand = false;
    return item;
}

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid. Its order is the order of the items in the tray menu.
const std::vector<MenuBarManager::SocialLink>& MenuBarManager::socialLinks()
{
    static const std::vector<SocialLink> links {
        { "Join us on Discord", "discord-icon", "" },
        { "Email Support", "email-icon", "" },
        { "Follow on X", "twitter-icon", "" },
        { "Subscribe on YouTube", "youtube-icon", "" },
        { "Follow on Instagram", "instagram-icon", "" },
        { "Follow on TikTok", "tiktok-icon", "" },
    };
    return links;
}

// Only stores what it is given. Both menus stay empty until setupMenuBarItem() runs.
MenuBarManager::MenuBarManager(CommandRegistry& commandRegistry, KeybindingsManager& keybindings,
    AnnotationManager* annotationManager, MenuBarActions& actions, QObject* parent)
    : QObject(parent)
    , commandRegistry_(commandRegistry)
    , keybindingsManager_(keybindings)
    , annotationManager_(annotationManager)
    , actions_(actions)
{
}

// The models are complete before anything is observed, so a handler never meets a half-built menu.
// A second call would connect the undo signals again, and each change of the history would then
// refresh the menus twice.
void MenuBarManager::setupMenuBarItem()
{
    mainMenu_ = { submenuItem(QStringLiteral("Edit"), createEditMenu()),
        submenuItem(QString(), createAppMenu()) };
    statusMenu_ = createStatusMenu();
    // New items start out visible, so this first pass is what hides those whose command is not
    // registered.
    updateVisibility(mainMenu_);
    updateVisibility(statusMenu_);

    NotificationCenter& center = NotificationCenter::instance();
    // The payload is ignored: the handler reads the bindings again from their owner, so it does
    // not matter which one changed.
    center.observe(QString(NotificationName::keybindingsChanged), this,
        [this](const QVariantMap&) { keybindingsChanged(); });
    center.observe(QString(NotificationName::annotationStateChanged), this,
        [this](const QVariantMap&) { annotationStateChanged(); });
    // An edit registers its undo step after the store's notification: follow the history too.
    if (annotationManager_) {
        UndoManager& history = annotationManager_->undoManager();
        connect(
            &history, &UndoManager::canUndoChanged, this, &MenuBarManager::updateAllMenuItemStates);
        connect(
            &history, &UndoManager::canRedoChanged, this, &MenuBarManager::updateAllMenuItemStates);
    }
    // Lets a view that connected before setup pick up the finished menus.
    emit menusChanged();
}

// Leaves needsCommand at its default of true, so the item is hidden while its command is missing,
// and works out the shortcut at once, so it is right before the first notification arrives.
MenuItem MenuBarManager::commandItem(const QString& title, MenuAction action,
    const QString& commandId, const QString& symbolName, const QString& symbolDescription) const
{
    MenuItem item;
    item.title = title;
    item.action = action;
    item.commandId = commandId;
    item.symbolName = symbolName;
    item.symbolDescription = symbolDescription;
    updateMenuItemKeyEquivalent(item, commandId);
    return item;
}

// Two kinds of item are mixed here. Undo, Redo and Duplicate run registered commands and show the
// user's shortcuts; Cut, Copy, Paste and Select All go to performStandardAction and keep fixed
// keys.
std::vector<MenuItem> MenuBarManager::createEditMenu() const
{
    return {
        commandItem(QStringLiteral("Undo"), MenuAction::executeCommand, undoId),
        commandItem(QStringLiteral("Redo"), MenuAction::executeCommand, redoId),
        MenuItem::separator(),
        standardItem(QStringLiteral("Cut"), MenuAction::cut, QStringLiteral("x")),
        standardItem(QStringLiteral("Copy"), MenuAction::copy, QStringLiteral("c")),
        standardItem(QStringLiteral("Paste"), MenuAction::paste, QStringLiteral("v")),
        standardItem(QStringLiteral("Select All"), MenuAction::selectAll, QStringLiteral("a")),
        MenuItem::separator(),
        commandItem(QStringLiteral("Duplicate"), MenuAction::executeCommand,
            QString(CommandId::duplicateSelection)),
    };
}

std::vector<MenuItem> MenuBarManager::createAppMenu() const
{
    MenuItem preferences
        = commandItem(QStringLiteral("Preferences..."), MenuAction::openSettings, settingsId);
    // trigger can open the settings page without the command, so this item must stay visible even
    // when the command is not registered.
    preferences.needsCommand = false;
    return {
        standardItem(QStringLiteral("About Lumivo"), MenuAction::about),
        commandItem(QStringLiteral("Check for Updates..."), MenuAction::checkForUpdates,
            QString(CommandId::checkForUpdates)),
        MenuItem::separator(),
        commandItem(QStringLiteral("Show/Hide Lumivo"), MenuAction::toggleWindow,
            QString(CommandId::toggleWindowVisibility)),
        commandItem(QStringLiteral("Toggle Pass-through Mode"), MenuAction::togglePassthrough,
            QString(CommandId::togglePassThrough)),
        MenuItem::separator(),
        preferences,
        MenuItem::separator(),
        standardItem(
            QStringLiteral("Hide Lumivo"), MenuAction::hideApplication, QStringLiteral("h")),
        standardItem(QStringLiteral("Hide Others"), MenuAction::hideOtherApplications,
            QStringLiteral("h"), ModifierFlags(ModifierFlags::command | ModifierFlags::option)),
        standardItem(QStringLiteral("Show All"), MenuAction::showAllApplications),
        MenuItem::separator(),
        standardItem(QStringLiteral("Quit Lumivo"), MenuAction::quit, QStringLiteral("q")),
    };
}

// The social items come from a table, so the menu is made in three steps: a fixed head, one item
// per link, then a fixed tail. The order of the push_back calls is the order shown.
std::vector<MenuItem> MenuBarManager::createStatusMenu() const
{
    std::vector<MenuItem> menu {
        commandItem(QStringLiteral("Show/Hide Lumivo"), MenuAction::toggleWindow,
            QString(CommandId::toggleWindowVisibility), QStringLiteral("eye")),
        commandItem(QStringLiteral("Enable/Disable Passthrough Mode"),
            MenuAction::togglePassthrough, QString(CommandId::togglePassThrough),
            QStringLiteral("hand.tap")),
        commandItem(QStringLiteral("Show/Hide Command Palette"), MenuAction::toggleCommandPalette,
            QString(CommandId::toggleCommandPalette), QStringLiteral("command")),
        commandItem(QStringLiteral("Show/Hide UI"), MenuAction::toggleUI,
            QString(CommandId::toggleUi), QStringLiteral("paintpalette")),
        MenuItem::separator(),
        commandItem(QStringLiteral("Reset View"), MenuAction::executeCommand,
            QString(CommandId::resetZoom), QStringLiteral("arrow.counterclockwise")),
        commandItem(QStringLiteral("Fit All Content"), MenuAction::executeCommand,
            QString(CommandId::zoomFitAllContent), QStringLiteral("rectangle.dashed")),
        commandItem(QStringLiteral("Disable Zoom Out"), MenuAction::executeCommand,
            QString(CommandId::disableZoomOut), QStringLiteral("lock.display")),
        MenuItem::separator(),
    };
    for (const SocialLink& social : socialLinks()) {
        // A standard item needs no command, which leaves its link as the only thing that decides
        // whether it is visible.
        MenuItem item = standardItem(QString::fromUtf8(social.title), MenuAction::openLink);
        item.link = QString::fromUtf8(social.link);
        item.symbolName = QString::fromUtf8(social.iconName);
        menu.push_back(std::move(item));
    }
    MenuItem settings = commandItem(QStringLiteral("Settings"), MenuAction::openSettings,
        settingsId, QStringLiteral("gear"), QStringLiteral("Open Settings"));
    // The same exception as for "Preferences..." in the application menu: the item also works
    // without its command.
    settings.needsCommand = false;
    MenuItem quit = standardItem(QStringLiteral("Quit"), MenuAction::quit, QStringLiteral("q"));
    quit.symbolName = QStringLiteral("power");
    quit.symbolDescription = QStringLiteral("Quit Application");
    menu.push_back(MenuItem::separator());
    menu.push_back(commandItem(QStringLiteral("Check for Updates"), MenuAction::checkForUpdates,
        QString(CommandId::checkForUpdates), QStringLiteral("arrow.triangle.2.circlepath"),
        QStringLiteral("Check for Updates")));
    menu.push_back(std::move(settings));
    menu.push_back(MenuItem::separator());
    menu.push_back(std::move(quit));
    return menu;
}

// Sets the flag in both directions, so an item reappears once its command is registered.
// Separators, standard actions and items with needsCommand off match neither branch and keep the
// flag they have. A parent is not hidden when all its children are.
void MenuBarManager::updateVisibility(std::vector<MenuItem>& menu) const
{
    for (MenuItem& item : menu) {
        if (item.action == MenuAction::openLink)
            item.isHidden = item.link.isEmpty();
        else if (item.needsCommand && !item.commandId.isEmpty())
            item.isHidden = !commandRegistry_.commands().contains(item.commandId);
        updateVisibility(item.submenu);
    }
}

// A binding affects neither whether a command applies nor whether it is registered, so only the
// shortcuts are worked out again.
void MenuBarManager::keybindingsChanged()
{
    updateMenuKeybindings(mainMenu_);
    updateMenuKeybindings(statusMenu_);
    emit menusChanged();
}

void MenuBarManager::annotationStateChanged()
{
    updateAllMenuItemStates();
}

// Refreshes everything and emits a single signal at the end, so a view that redraws on it finds
// both menus up to date. Only top-level items are looped over here, as updateMenuItemState goes
// down into submenus itself. Visibility is included, so commands registered after setup show up at
// the next pass.
void MenuBarManager::updateAllMenuItemStates()
{
    for (MenuItem& item : mainMenu_)
        updateMenuItemState(item);
    for (MenuItem& item : statusMenu_)
        updateMenuItemState(item);
    updateVisibility(mainMenu_);
    updateVisibility(statusMenu_);
    emit menusChanged();
}

void MenuBarManager::updateMenuItemKeyEquivalent(MenuItem& item, const QString& commandId) const
{
    // Cleared first, so that each early return below leaves the item without a shortcut instead of
    // with an outdated one.
    item.keyEquivalent = {};
    const CommandRegistry::CommandPointer command = commandRegistry_.getCommand(commandId);
    if (!command)
        return;
    // A user's entry replaces the default as a whole. If that entry has no key code, the item
    // shows no shortcut; the command's default is not used as a fallback.
    const QHash<QString, Keybinding>& userBindings = keybindingsManager_.keybindings();
    const auto userBinding = userBindings.constFind(commandId);
    const Keybinding binding
        = userBinding != userBindings.cend() ? *userBinding : command->keybinding();
    // A shortcut with the function modifier cannot be typed as a menu's key.
    if (!binding.keyCode() || binding.modifiers().contains(ModifierFlags::function))
        return;
    // The key code is known to be present after the check above. Lower case matches the keys of
    // the standard items: a key named "D" is shown as "d".
    item.keyEquivalent = MenuKeyEquivalent { KeyCode::keyCodeToString(*binding.keyCode()).toLower(),
        binding.modifiers() };
}

// Items without a command id are passed over, which is how the fixed keys of the standard items
// survive a change of bindings.
void MenuBarManager::updateMenuKeybindings(std::vector<MenuItem>& menu) const
{
    for (MenuItem& item : menu) {
        if (!item.commandId.isEmpty())
            updateMenuItemKeyEquivalent(item, item.commandId);
        updateMenuKeybindings(item.submenu);
    }
}

// Undo and Redo take their state from the undo history, other commands from the registry's check
// against the store. Without a store, Undo and Redo are disabled while other command items keep
// the flag they had. Items without a command id are left as they are, but their children are still
// visited.
void MenuBarManager::updateMenuItemState(MenuItem& item) const
{
    if (!item.commandId.isEmpty()) {
        updateMenuItemKeyEquivalent(item, item.commandId);
        if (item.commandId == undoId || item.commandId == redoId) {
            // The null test must come first: it stops the evaluation before the history is reached
            // through the pointer.
            item.isEnabled = annotationManager_
                && (item.commandId == undoId ? annotationManager_->undoManager().canUndo()
                                             : annotationManager_->undoManager().canRedo());
        } else if (annotationManager_) {
            item.isEnabled
                = commandRegistry_.isCommandApplicable(item.commandId, *annotationManager_);
        }
    }
    for (MenuItem& child : item.submenu)
        updateMenuItemState(child);
}

// Does not look at isEnabled or isHidden; offering only usable items is up to the view. The switch
// has no default, so a compiler that warns about unhandled enumerators points here when an action
// is added.
void MenuBarManager::trigger(const MenuItem& item)
{
    switch (item.action) {
    case MenuAction::none:
        return;
    case MenuAction::executeCommand:
        executeCommand(item.commandId);
        return;
    case MenuAction::toggleWindow:
        actions_.toggleWindow();
        return;
    case MenuAction::togglePassthrough:
        actions_.togglePassthrough();
        return;
    case MenuAction::toggleCommandPalette:
    case MenuAction::toggleUI:
    case MenuAction::checkForUpdates:
        runThenShowWindow(item.commandId);
        return;
    case MenuAction::openSettings:
        // With the command registered, it opens the settings. Otherwise the overlay is shown first
        // and the page after it, because the page appears above the overlay.
        if (commandRegistry_.commands().contains(item.commandId)) {
            runThenShowWindow(item.commandId);
        } else {
            actions_.showWindow();
            actions_.showSettingsPage();
        }
        return;
    case MenuAction::openLink:
    case MenuAction::about:
    case MenuAction::hideApplication:
    case MenuAction::hideOtherApplications:
    case MenuAction::showAllApplications:
    case MenuAction::quit:
    case MenuAction::cut:
    case MenuAction::copy:
    case MenuAction::paste:
    case MenuAction::selectAll:
        // Only link items fill in the link; for the other actions it is empty and the action alone
        // says what to do.
        actions_.performStandardAction(item.action, item.link);
        return;
    }
}

// Needs both a store and a registered command. If either is missing the call is logged and
// dropped, and the caller is not told.
void MenuBarManager::executeCommand(const QString& commandId)
{
    if (!annotationManager_ || !commandRegistry_.getCommand(commandId)) {
        // The id is passed through loggedCommandId in both messages, and an empty one is written
        // as "nil" so that the line stays readable.
        qCCritical(lcMenuBarManager).noquote()
            << "Failed to execute command:"
            << (commandId.isEmpty() ? QStringLiteral("nil") : loggedCommandId(commandId));
        return;
    }
    qCDebug(lcMenuBarManager).noquote() << "Executing command:" << loggedCommandId(commandId);
    CommandHelper::execute(commandId, commandRegistry_);
}

// The overlay is shown even when the command could not run, since executeCommand returns nothing
// to test. The command goes first, so its effect is requested before the window appears.
void MenuBarManager::runThenShowWindow(const QString& commandId)
{
    executeCommand(commandId);
    actions_.showWindow();
}
