#pragma once

#include "platform/OverlayRoute.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class AnnotationManager;
class ApiKeyRow;
class CapabilityRow;
class CommandRegistry;
struct DesktopSession;
class DesktopShortcutRoute;
class DesktopShortcutsPanel;
class GnomeCustomKeybindings;
class Defaults;
class KeybindingsManager;
class LoginItemManager;
class QLabel;
class QPushButton;
class ScreenCapture;
class SecretStore;
class ShortcutItemView;
class ToggleRow;

// What the settings page reads and changes; everything must outlive the page. Absent, the
// compositor check follows the overlay's route (the X server's answer for an X11 window, yes
// under Wayland), and the tray check asks Qt.
struct SettingsPeers {
    CommandRegistry& commandRegistry;
    KeybindingsManager& keybindings;
    Defaults& defaults;
    LoginItemManager& loginItems;
    // Null where there is no board: "Configure Keyboard Shortcuts" then runs nothing.
    AnnotationManager* annotationManager = nullptr;
    // Null where the session offers no screen capture: it is shown as unavailable.
    ScreenCapture* screenCapture = nullptr;
    // Keeps the AI assistant's key; no key row without it.
    SecretStore* secretStore = nullptr;
    // How the overlay reaches the screen (WindowManager::overlayRoute).
    OverlayRoute overlayRoute = OverlayRoute::x11Window;
    std::function<bool()> hasCompositor {};
    std::function<bool()> hasSystemTray {};
    // How the desktop reaches the global commands; none: an X11 session's X grabs alone.
    DesktopShortcutRoute* shortcutRoute = nullptr;
    // GNOME's custom shortcuts (GNOME only); the program they run (this one when empty).
    GnomeCustomKeybindings* gnomeKeybindings = nullptr;
    QString program {};
};

// The settings page, 550 points wide, in one column:
//  - what this desktop offers Lumivo, each checked anew whenever the page is shown or one of its
//    switches changes: a compositor (for a see-through overlay), a system tray, screen capture
//    (a real capture is tried) and the two global hot keys (a combination the X server refused
//    can be tried again); each names the route the program took for it (RouteNames), and each
//    missing one says what is missing and how to get it;
//  - three switches: "Disable Update Checks" and "Enable Analytics", stored at once in the
//    defaults ("DisableCheckForUpdates", "AnalyticsEnabled"; absent reads off), and "Launch at
//    login", read from the login item when the page is made, which shows the user's choice
//    whatever the login item manager achieves (a failure is told through userWarning());
//  - the two global hot keys ("Show and hide Lumivo", "Switch passthrough") as the shortcuts
//    page's rows of their commands, where each is recorded anew, what the desktop's own route to
//    the global commands holds (Wayland: DesktopShortcutsPanel), and "Configure Keyboard
//    Shortcuts", which runs "toggle_keyboard_shortcuts" and is hidden while that command is not
//    registered;
//  - the AI assistant's key (ApiKeyRow), when there is a secret store.
class SettingsView : public QWidget {
    Q_OBJECT
public:
    // The narrowest the page lays out in; it fills the palette's width.
    static constexpr int pageWidth = 550;

    explicit SettingsView(SettingsPeers peers, QWidget* parent = nullptr);

    // Checks every capability again.
    void refreshCapabilities();

    CapabilityRow* compositorRow() const { return compositorRow_; }
    CapabilityRow* systemTrayRow() const { return systemTrayRow_; }
    CapabilityRow* screenCaptureRow() const { return screenCaptureRow_; }
    CapabilityRow* hotKeysRow() const { return hotKeysRow_; }
    ToggleRow* updateChecksRow() const { return updateChecksRow_; }
    ToggleRow* launchAtLoginRow() const { return launchAtLoginRow_; }
    ToggleRow* analyticsRow() const { return analyticsRow_; }
    // The rows of the two hot keys, show and hide, then passthrough; none while its command is
    // not registered.
    ShortcutItemView* hotKeyRow() const { return hotKeyRow_; }
    ShortcutItemView* passthroughHotKeyRow() const { return passthroughHotKeyRow_; }
    QPushButton* configureShortcutsButton() const { return configureShortcuts_; }
    // None without a shortcut route.
    DesktopShortcutsPanel* desktopShortcutsPanel() const { return desktopShortcuts_; }
    // None without a secret store.
    ApiKeyRow* apiKeyRow() const { return apiKeyRow_; }

signals:
    void userWarning(const QString& message);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeCapabilities();
    QWidget* makeSwitches();
    QWidget* makeHotKey();
    bool isWayland() const;
    // The session the routes were chosen for; an X11 one without a shortcut route.
    DesktopSession session() const;
    // The words naming the global hot keys' route.
    QString hotKeysRoute() const;
    void checkScreenCapture();
    void checkHotKeys();
    void retryHotKeys();
    void setLaunchAtLogin(bool enabled);

    SettingsPeers peers_;
    bool launchAtLogin_ = false;
    int captureCheck_ = 0;
    CapabilityRow* compositorRow_ = nullptr;
    CapabilityRow* systemTrayRow_ = nullptr;
    CapabilityRow* screenCaptureRow_ = nullptr;
    CapabilityRow* hotKeysRow_ = nullptr;
    ToggleRow* updateChecksRow_ = nullptr;
    ToggleRow* launchAtLoginRow_ = nullptr;
    ToggleRow* analyticsRow_ = nullptr;
    ShortcutItemView* hotKeyRow_ = nullptr;
    ShortcutItemView* passthroughHotKeyRow_ = nullptr;
    DesktopShortcutsPanel* desktopShortcuts_ = nullptr;
    QPushButton* configureShortcuts_ = nullptr;
    ApiKeyRow* apiKeyRow_ = nullptr;
};
