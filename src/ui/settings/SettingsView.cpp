/*
 * Builds the settings page: rows that say what works on this desktop, the switches, the global hot
 * keys and, with a secret store, the API key row. The constructor fills in peers that were left
 * out, makes the rows and then runs refreshCapabilities, which runs again when the page is shown
 * or a switch is toggled. Changes of the hot keys or of the desktop's shortcuts run checkHotKeys
 * alone. The screen capture check answers through a callback, so captureCheck_ numbers the checks
 * and an answer to an older one is dropped.
 */
#include "ui/settings/SettingsView.h"

#include "commands/CommandHelper.h"
#include "commands/CommandRegistry.h"
#include "models/BaseCommand.h"
#include "models/CommandIds.h"
#include "models/ShortcutText.h"
#include "platform/Defaults.h"
#include "platform/DesktopShortcutRoute.h"
#include "platform/GlobalHotKeys.h"
#include "platform/LoginItemManager.h"
#include "platform/ProgramPath.h"
#include "platform/ScreenCapture.h"
#include "platform/X11WindowSystem.h"
#include "services/KeybindingsManager.h"
#include "ui/settings/ApiKeyRow.h"
#include "ui/settings/CapabilityRow.h"
#include "ui/settings/DesktopShortcutsPanel.h"
#include "ui/settings/RouteNames.h"
#include "ui/settings/ToggleRow.h"
#include "ui/shortcuts/ShortcutItemView.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

#include <array>

namespace {

const QString keyboardShortcutsId = QString(CommandId::toggleKeyboardShortcuts);

QLabel* headline(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.1);
    label->setFont(bold);
    return label;
}

QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// Installs the layout on the widget. The margins are zero so that nested boxes line up with the
// page's other rows instead of being indented by the style's default margins.
QVBoxLayout* column(QWidget* widget, int spacing)
{
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

struct HotKeyRow {
    QLatin1StringView commandId;
    const char* title;
};

// The two global hot keys, in the order the settings page lists them.
const std::array<HotKeyRow, 2>& hotKeyRows()
{
    // Built at the first call and kept for the whole run, so the returned reference stays valid.
    static const std::array<HotKeyRow, 2> rows { {
        { KeybindingsManager::globalHotKeyCommandId, "Show and hide Lumivo" },
        { KeybindingsManager::passthroughHotKeyCommandId, "Switch passthrough" },
    } };
    return rows;
}

QString hotKeyText(const KeybindingsManager& keybindings, const QString& commandId)
{
    const std::optional<Keybinding> binding = keybindings.getKeybinding(commandId);
    return binding ? shortcutText(*binding) : QString();
}

} // namespace

// The order matters: the peers are completed before anything asks them, and refreshCapabilities
// comes last because it uses the rows that the make functions create.
SettingsView::SettingsView(SettingsPeers peers, QWidget* parent)
    : QWidget(parent)
    , peers_(std::move(peers))
{
    if (!peers_.hasCompositor) {
        // The route is copied into the lambda, so the function does not depend on this view or on
        // the peers it is stored in.
        peers_.hasCompositor = [route = peers_.overlayRoute] {
            // A Wayland compositor composites every window.
            if (route != OverlayRoute::x11Window)
                return true;
            // Without an X server the second question is not asked, and the answer is that nothing
            // composites.
            return X11WindowSystem::isAvailable() && X11WindowSystem::hasCompositingManager();
        };
    }
    if (!peers_.hasSystemTray)
        peers_.hasSystemTray = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
    // Asked once here; the row's getter returns this member and does not go back to the login
    // items.
    launchAtLogin_ = peers_.loginItems.isLoginItemEnabled();

    setMinimumWidth(pageWidth);
    auto* page = new QVBoxLayout(this);
    page->setSpacing(20);
    page->addWidget(headline(QStringLiteral("This Desktop"), this));
    page->addWidget(makeCapabilities());
    page->addWidget(divider(this));
    page->addWidget(makeSwitches());
    page->addWidget(divider(this));
    page->addWidget(makeHotKey());
    // Without a secret store both the row and the divider above it are left out, so the page does
    // not end in a stray line.
    if (peers_.secretStore) {
        page->addWidget(divider(this));
        apiKeyRow_ = new ApiKeyRow(*peers_.secretStore, this);
        page->addWidget(apiKeyRow_);
    }
    page->addStretch(1);

    // Connected only after makeCapabilities and makeHotKey, since checkHotKeys uses hotKeysRow_
    // and reads desktopShortcuts_.
    connect(&peers_.keybindings, &KeybindingsManager::hotKeyAvailabilityChanged, this,
        [this] { checkHotKeys(); });
    refreshCapabilities();
}

QWidget* SettingsView::makeCapabilities()
{
    auto* box = new QWidget(this);
    QVBoxLayout* layout = column(box, 8);
    compositorRow_ = new CapabilityRow(QStringLiteral("See-through overlay"),
        RouteNames::overlay(peers_.overlayRoute, session()),
        QStringLiteral("Lets you see and use the windows below the overlay while you draw."), box);
    systemTrayRow_
        = new CapabilityRow(QStringLiteral("Tray icon"), QStringLiteral("the panel's system tray"),
            QStringLiteral("Gives Lumivo its menu: show and hide it, passthrough, settings, quit."),
            box);
    screenCaptureRow_ = new CapabilityRow(QStringLiteral("Screen capture"),
        RouteNames::screenCapture(session()),
        QStringLiteral("Enables the snip tool and the color picker to capture the screen."), box);
    hotKeysRow_ = new CapabilityRow(QStringLiteral("Global hot keys"), hotKeysRoute(),
        QStringLiteral("Show and hide Lumivo, and switch passthrough, from any window."), box);
    // The button belongs to the row's missing state. Trying again helps when another program has
    // released the keys since they were refused.
    connect(hotKeysRow_->addMissingAction(QStringLiteral("Try Again")), &QPushButton::clicked, this,
        &SettingsView::retryHotKeys);
    for (CapabilityRow* row : { compositorRow_, systemTrayRow_, screenCaptureRow_, hotKeysRow_ })
        layout->addWidget(row);
    return box;
}

QWidget* SettingsView::makeSwitches()
{
    auto* box = new QWidget(this);
    QVBoxLayout* layout = column(box, 20);
    Defaults& defaults = peers_.defaults;
    // Makes the getter and setter of a switch that is kept under one key of the defaults; an
    // absent key reads as false. The lambdas outlive this function: their reference leads to the
    // peers' Defaults object, not to a local, and the key is a view, so its characters must live
    // as long as the row.
    const auto storedSwitch = [&defaults](QLatin1StringView key) {
        return std::pair { std::function<bool()>([&defaults, key] {
                              return defaults.boolValue(QString(key), false);
                          }),
            std::function<void(bool)>(
                [&defaults, key](bool on) { defaults.setBool(QString(key), on); }) };
    };
    // The stored value has the sense of the row's title: true means that update checks are
    // disabled, so a fresh profile shows this switch off.
    const auto [updatesOn, setUpdates] = storedSwitch(DefaultsKey::disableCheckForUpdates);
    updateChecksRow_ = new ToggleRow(QStringLiteral("Disable Update Checks"), updatesOn, setUpdates,
        QStringLiteral("When enabled, Lumivo will no longer auto-check for updates."), box);
    launchAtLoginRow_ = new ToggleRow(
        QStringLiteral("Launch at login"), [this] { return launchAtLogin_; },
        [this](bool on) { setLaunchAtLogin(on); },
        QStringLiteral(
            "When enabled, Lumivo will automatically start when you log into your computer."),
        box);
    const auto [analyticsOn, setAnalytics] = storedSwitch(DefaultsKey::analyticsEnabled);
    analyticsRow_ = new ToggleRow(QStringLiteral("Enable Analytics"), analyticsOn, setAnalytics,
        QStringLiteral("When enabled, we collect anonymous usage data to improve the app. You can "
                       "opt-out at any time."),
        box);
    for (ToggleRow* row : { updateChecksRow_, launchAtLoginRow_, analyticsRow_ }) {
        layout->addWidget(row);
        // The page is checked again after any change of its own state.
        connect(row, &ToggleRow::toggled, this, &SettingsView::refreshCapabilities);
    }
    return box;
}

QWidget* SettingsView::makeHotKey()
{
    auto* box = new QWidget(this);
    QVBoxLayout* layout = column(box, 20);
    layout->addWidget(headline(QStringLiteral("Global Hot Keys"), box));
    // One row per hot key, labelled by what it does (the show-and-hide command's own name is
    // "Global Hotkey", which would repeat the heading), each with the keys that bind it.
    auto* rows = new QWidget(box);
    QVBoxLayout* rowLayout = column(rows, 0);
    for (const HotKeyRow& hotKey : hotKeyRows()) {
        const CommandRegistry::CommandPointer command
            = peers_.commandRegistry.getCommand(QString(hotKey.commandId));
        // A command that is not registered gets no row, and its member below is not assigned.
        if (!command)
            continue;
        auto* row = new ShortcutItemView(
            command, peers_.keybindings, peers_.annotationManager, peers_.commandRegistry, rows);
        row->setTitle(QString::fromLatin1(hotKey.title));
        // The conditional after this picks a member, not a value: the row is stored in hotKeyRow_
        // for the show-and-hide command and in passthroughHotKeyRow_ otherwise. A third entry in
        // hotKeyRows would overwrite the latter.
        rowLayout->addWidget(row);
        (hotKey.commandId == KeybindingsManager::globalHotKeyCommandId ? hotKeyRow_
                                                                       : passthroughHotKeyRow_)
            = row;
    }
    layout->addWidget(rows);
    // The panel exists only when a shortcut route was given, which is why the other methods test
    // desktopShortcuts_ before they use it.
    if (peers_.shortcutRoute) {
        desktopShortcuts_ = new DesktopShortcutsPanel(*peers_.shortcutRoute, peers_.keybindings,
            peers_.gnomeKeybindings,
            peers_.program.isEmpty() ? ProgramPath::current() : peers_.program, box);
        // Only the hot key row depends on the panel, so its changes do not start another screen
        // capture check.
        connect(desktopShortcuts_, &DesktopShortcutsPanel::stateChanged, this,
            &SettingsView::checkHotKeys);
        connect(desktopShortcuts_, &DesktopShortcutsPanel::userWarning, this,
            &SettingsView::userWarning);
        layout->addWidget(desktopShortcuts_);
    }
    configureShortcuts_ = new QPushButton(QStringLiteral("Configure Keyboard Shortcuts"), box);
    configureShortcuts_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The button would have nothing to run without the command, so it is hidden then. The registry
    // is asked once, here: a command registered later does not bring the button back.
    configureShortcuts_->setVisible(
        peers_.commandRegistry.commands().contains(keyboardShortcutsId));
    connect(configureShortcuts_, &QPushButton::clicked, this, [this] {
        // Without an annotation manager a press does nothing.
        if (peers_.annotationManager) {
            CommandHelper::execute(keyboardShortcutsId, peers_.commandRegistry);
        }
    });
    layout->addWidget(configureShortcuts_, 0, Qt::AlignLeft);
    return box;
}

void SettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // What the desktop holds may have changed in its own settings since the page was last open.
    if (desktopShortcuts_)
        desktopShortcuts_->refresh();
    // Runs after the panel was told to read again, so the hot key row is judged on what the panel
    // knows by then; what it learns later arrives through stateChanged.
    refreshCapabilities();
}

// Compositor and tray are answered at once. The screen capture row may first show that it is being
// checked and get its answer later.
void SettingsView::refreshCapabilities()
{
    if (peers_.hasCompositor())
        compositorRow_->setAvailable();
    else
        compositorRow_->setMissing(QStringLiteral(
            "No compositing manager runs, so the overlay cannot show the windows behind it: it "
            "shows a picture of the screen taken just before it appeared. Turn on compositing "
            "in your window manager's settings, or start a compositor such as picom or "
            "xcompmgr."));
    if (peers_.hasSystemTray()) {
        systemTrayRow_->setAvailable();
    } else {
        // With keys "Super+Alt+F" the sentence reads "its global hot key (Super+Alt+F)."; without
        // a binding the parenthesis is left out.
        const QString hotKey
            = hotKeyText(peers_.keybindings, QString(KeybindingsManager::globalHotKeyCommandId));
        systemTrayRow_->setMissing(
            QStringLiteral("This desktop shows no system tray, so Lumivo has no tray icon. Show "
                           "and hide Lumivo with its global hot key%1. Add a system tray "
                           "(notification area) to your panel to get the icon and its menu.")
                .arg(hotKey.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(hotKey)));
    }
    checkScreenCapture();
    checkHotKeys();
}

bool SettingsView::isWayland() const
{
    return session().isWayland;
}

// Without a shortcut route the page works with a default session, and hotKeysRoute likewise falls
// back to the X11 grabs.
DesktopSession SettingsView::session() const
{
    return peers_.shortcutRoute ? peers_.shortcutRoute->session() : DesktopSession {};
}

QString SettingsView::hotKeysRoute() const
{
    const DesktopShortcutRoute::Mechanism mechanism = peers_.shortcutRoute
        ? peers_.shortcutRoute->mechanism()
        : DesktopShortcutRoute::Mechanism::x11Grabs;
    return RouteNames::hotKeys(mechanism, X11WindowSystem::isAvailable(), session());
}

void SettingsView::checkScreenCapture()
{
    // Counted up before the early return, so an answer still on its way is dropped there too. For
    // example, check 1 is running when the page is shown again and starts check 2: the answer to 1
    // finds captureCheck_ at 2 and changes nothing.
    const int check = ++captureCheck_;
    const QString missing = isWayland()
        ? QStringLiteral(
            "Screen capture is unavailable, so the snip tool, the color picker and the AI "
            "assistant's screenshot cannot read the screen. Under Wayland it goes through the "
            "desktop portal: install xdg-desktop-portal with your desktop's part of it "
            "(xdg-desktop-portal-gnome, -kde or -wlr). GNOME asks once whether Lumivo may take "
            "pictures of the screen and keeps the answer: if it was no, reset the desktop "
            "portal's stored permission for screenshots.")
        : QStringLiteral(
            "Screen capture is unavailable, so the snip tool and the color picker cannot read the "
            "screen. It needs an X11 session: log in to one, or start Lumivo through XWayland.");
    if (!peers_.screenCapture || !peers_.screenCapture->isAvailable()) {
        screenCaptureRow_->setMissing(missing);
        return;
    }
    // Set before the check starts, so that it cannot overwrite the answer if the callback runs at
    // once.
    screenCaptureRow_->setChecking();
    peers_.screenCapture->checkWorks(
        [view = QPointer<SettingsView>(this), check, missing](Expected<void> works) {
            // The view may be gone when the answer comes; the guarded pointer is then null and
            // must be tested before captureCheck_ is read.
            if (!view || check != view->captureCheck_)
                return;
            if (works)
                view->screenCaptureRow_->setAvailable();
            else
                view->screenCaptureRow_->setMissing(
                    missing + QStringLiteral(" (%1)").arg(works.error().message));
        });
}

// Collects a sentence for each hot key that failed and shows them as one text. Only without such
// errors does it ask whether the desktop's own route reaches the commands.
void SettingsView::checkHotKeys()
{
    // The route changes once the portal answers.
    hotKeysRow_->setSource(hotKeysRoute());
    const KeybindingsManager& keybindings = peers_.keybindings;
    QStringList problems;
    bool refused = false;
    // The same two commands as in hotKeyRows, but worded to stand in the middle of a sentence, as
    // in "The X server refused Super+Alt+F (to show and hide Lumivo)".
    const std::pair<QLatin1StringView, const char*> hotKeys[] = {
        { KeybindingsManager::globalHotKeyCommandId, "show and hide Lumivo" },
        { KeybindingsManager::passthroughHotKeyCommandId, "switch passthrough" },
    };
    for (const auto& [commandId, purpose] : hotKeys) {
        const std::optional<Error> error = keybindings.hotKeyError(QString(commandId));
        if (!error)
            continue;
        const QString keys = hotKeyText(keybindings, QString(commandId));
        // One key held by another program is enough to choose the closing advice to free it, even
        // if the other key failed for a different reason.
        if (error->code == GlobalHotKeysError::taken) {
            refused = true;
            problems.append(QStringLiteral("The X server refused %1 (to %2): another program "
                                           "holds it.")
                                .arg(keys, QString::fromLatin1(purpose)));
        } else {
            problems.append(QStringLiteral("%1 (to %2) cannot be used: %3.")
                                .arg(keys, QString::fromLatin1(purpose), error->message));
        }
    }
    // The panel's answer can be true, false or nothing. An empty optional does not equal false, so
    // while the desktop is being asked, or where Lumivo cannot tell, the row is shown as available
    // and no warning appears.
    if (problems.isEmpty()) {
        // Under Wayland the X server sees the keys only while an X11 window has the focus; a
        // native Wayland client has no X server to see them at all.
        if (desktopShortcuts_ && desktopShortcuts_->reachesCommands() == false) {
            // With an X server the keys still work while a Lumivo window has the focus; without
            // one they do not reach the program at all, so the text differs.
            hotKeysRow_->setMissing(X11WindowSystem::isAvailable()
                    ? QStringLiteral(
                        "Under Wayland the global hot keys reach Lumivo only while one "
                        "of its windows has the focus. Let the desktop run them from "
                        "any window: see Global Hot Keys below.")
                    : QStringLiteral("Under Wayland only the desktop can run the global hot keys, "
                                     "and it holds no keys for them yet. Let it run them: see "
                                     "Global Hot Keys below."));
            return;
        }
        hotKeysRow_->setAvailable();
        return;
    }
    // The advice goes in as the last sentence, and the join below puts a space between the
    // sentences.
    problems.append(refused
            ? QStringLiteral("Free that shortcut in the other program or in your desktop's "
                             "keyboard settings, then choose Try Again.")
            : QStringLiteral("Global hot keys need an X11 session (or XWayland)."));
    hotKeysRow_->setMissing(problems.join(QLatin1Char(' ')));
}

void SettingsView::retryHotKeys()
{
    // Registering the shortcuts again asks the X server anew.
    peers_.keybindings.loadKeybindings();
    // The panel reads the desktop's side again, as the X server's answer says nothing about the
    // portal's keys or GNOME's shortcuts.
    if (desktopShortcuts_)
        desktopShortcuts_->refresh();
    // Called directly so the row is brought up to date even if loading the keybindings did not
    // signal a change.
    checkHotKeys();
}

void SettingsView::setLaunchAtLogin(bool enabled)
{
    // A failure is told to the user with its reason, in the form "Lumivo could not turn on
    // launching at login: " followed by the error's message.
    if (const Expected<void> changed = peers_.loginItems.setLoginItemEnabled(enabled); !changed) {
        emit userWarning(QStringLiteral("Lumivo could not %1 launching at login: %2")
                             .arg(enabled ? QStringLiteral("turn on") : QStringLiteral("turn off"),
                                 changed.error().message));
    }
    launchAtLogin_ = enabled;
}
