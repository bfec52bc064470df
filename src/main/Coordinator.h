#pragma once

#include "appstate/GlobalState.h"
#include "appstate/LoadResult.h"
#include "main/BoardOpening.h"
#include "main/DesktopWindowRules.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class AIManager;
class AnalyticsManager;
class AnnotationManager;
class BoardListStorage;
class BoardManager;
class UIManagerCanvasPanels;
class Clock;
class ComboManager;
class CommandPaletteController;
class CommandPaletteManager;
class CommandRegistry;
class Defaults;
class OverlayZoomWindow;
class GlobalHotKeys;
class DesktopShortcutRoute;
class GnomeCustomKeybindings;
class KWinOtherPrograms;
class OtherPrograms;
class KeyDispatcher;
class KeyboardManager;
class KeybindingsManager;
class LeftToolbarManager;
class LoginItemManager;
class MenuBarManager;
class MetricsManager;
class ProgramActions;
class SavingQuit;
class UpdateManager;
class ScreenCapture;
class SecretStore;
class PalettePageTable;
class StatusTrayIcon;
class StoreCanvasEditing;
class StatePersistence;
class TextMeasurer;
class UIManager;
class UIManagerKeyDispatchPanels;
class UndoManager;
class DesktopIcons;
class UserNotifier;
class ViewStateBridge;
class OverlayFileDialogs;
class WindowManager;
class ZoomManager;
class QWidget;
enum class CommandPaletteContent;

// What the composition root is built from: the process-wide services, or a test's own.
struct CoordinatorEnvironment {
    StatePersistence* persistence = nullptr;
    Defaults* defaults = nullptr;
    const Clock* clock = nullptr;
    UserNotifier* notifier = nullptr; // where the stores' warnings and open errors go
    ScreenCapture* screenCapture = nullptr; // not owned; may be null
    GlobalHotKeys* hotKeys = nullptr; // not owned; the session's own when absent
    // Not owned; the session's own when absent (an X11 session's needs nothing more).
    DesktopShortcutRoute* shortcutRoute = nullptr;
    // Not owned; gsettings' when absent and the desktop is GNOME, none elsewhere.
    GnomeCustomKeybindings* gnomeKeybindings = nullptr;
    // The program the desktop's shortcuts run; ProgramPath::current() when empty.
    QString program;
    LoginItemManager* loginItems = nullptr; // not owned; the shared one when absent
    SecretStore* secretStore = nullptr; // not owned; the desktop keyring's when absent
    ComboManager* combos = nullptr; // not owned; the shared one when absent
    // Whether the desktop has a system tray; Qt is asked when absent.
    std::function<bool()> systemTrayCheck;
    bool launchedAtLogin = false;
    // When the usage events go out; every 300 s on a timer when absent.
    std::function<void(AnalyticsManager&, std::function<void()>)> analyticsTicks;
    // The board store's lists; the persistence object's files when absent.
    std::shared_ptr<BoardListStorage> boardStorage;
    // Qt's text layout when absent.
    std::shared_ptr<const TextMeasurer> textMeasurer;
    // Whether the selected board is read on a worker thread, the interface built and shown
    // meanwhile (the program's start), or before the constructor returns.
    bool readsBoardInBackground = false;
};

// The composition root: creates every manager that exists, in the start-up order, wires them
// together and to the user notifier, loads the user's shortcuts (registering the global hot
// keys), the stored global state (once, for the UI manager and the store) and the selected
// board, registers every command, builds what the program does when asked (ProgramActions: showing,
// hiding, passthrough, the settings page, opening documents), makes the key dispatcher the
// delegate of the key monitor and builds the menus and the tray icon. Without a system tray the
// user is told once how to reach the program (NoTrayNotice). Main thread only.
//
// Construction runs the start-up clean-up of the stored state before any board is created or
// loaded. When no board is selected (an empty board list) the board store creates the first
// board (BoardManager::createFirstBoard); when it cannot, the coordinator is not ready and
// startupError() says why.
class Coordinator : public QObject {
    Q_OBJECT
public:
    explicit Coordinator(CoordinatorEnvironment environment, QObject* parent = nullptr);
    // Writes everything still unsaved first.
    ~Coordinator() override;

    bool isReady() const { return annotationManager_ != nullptr; }
    const QString& startupError() const { return startupError_; }

    // Builds the menus, the tray icon and the overlay window; the overlay is shown at once
    // unless this is a launch at login. While the board is read in the background the overlay
    // takes no input, and the menus and the tray icon wait for the board.
    void start();

    // Whether the selected board is open in the store with its stored items.
    bool isBoardOpen() const { return !boardOpening_ || boardOpening_->isOpen(); }
    // Whether the overlay's input reaches it at once: the board is open and the input held
    // until then has been handed on.
    bool isTakingInput() const
    {
        return !boardOpening_ || (boardOpening_->isOpen() && !boardOpening_->isHoldingInput());
    }
    // Runs the step now when the board is open, else once it is (steps in the order given).
    void whenBoardOpen(std::function<void()> step);

    WindowManager& windowManager() const { return *windowManager_; }
    ZoomManager& zoomManager() const { return *zoomManager_; }
    BoardManager& boardManager() const { return *boardManager_; }
    KeybindingsManager& keybindingsManager() const { return *keybindingsManager_; }
    UIManager& uiManager() const { return *uiManager_; }
    LeftToolbarManager& leftToolbarManager() const { return *leftToolbarManager_; }
    // Null unless isReady().
    AnnotationManager* annotationManager() const { return annotationManager_.get(); }
    CommandRegistry* commandRegistry() const { return commandRegistry_.get(); }
    // The canvas's editing and its gesture; null unless isReady().
    StoreCanvasEditing* canvasEditing() const { return canvasEditing_.get(); }
    // Null unless isReady().
    MenuBarManager* menuBarManager() const { return menuBarManager_.get(); }
    // Null before start().
    StatusTrayIcon* trayIcon() const { return trayIcon_.get(); }
    CommandPaletteManager& commandPaletteManager() const { return *commandPaletteManager_; }
    AnalyticsManager& analyticsManager() const { return *analyticsManager_; }
    MetricsManager& metricsManager() const { return *metricsManager_; }
    UpdateManager& updateManager() const { return *updateManager_; }
    DesktopShortcutRoute& shortcutRoute() const { return *environment_.shortcutRoute; }
    // Null unless isReady().
    AIManager* aiManager() const { return aiManager_.get(); }
    SecretStore& secretStore() const { return *environment_.secretStore; }
    ProgramActions& programActions() const { return *programActions_; }

    // Forwarded to ProgramActions, which says what each does.
    void toggleWindow();
    void togglePassthrough();
    void showSettingsWhenCapabilityMissing();
    void checkForUpdates();
    // documentChecked() tells the outcome.
    void openDocuments(const QStringList& paths);
    // The onboarding board, bundled with the program.
    static QString onboardingDocumentPath()
    {
        return QStringLiteral(":/onboarding/Onboarding.lumidoc");
    }

    // Writes every pending save and waits until it is on disk (the program's last moments);
    // whether nothing is left unwritten that the user did not give up.
    bool flushPendingSaves();
    // Ends the program once everything unsaved is written (SavingQuit): a quit the user asked for
    // asks what to do when a write fails; a termination signal ends it with a failure status.
    void quitWhenSaved();
    void endWhenSaved(int signalNumber);
    SavingQuit& savingQuit() const { return *savingQuit_; }

signals:
    // The document was read: exportType is its kind ("board", "folder", "workspace"), empty when
    // it could not be opened.
    void documentChecked(const QString& path, const QString& exportType);

private:
    // The phases of building, in the order the constructor runs them.
    void forwardPersistenceWarnings();
    // Analytics, metrics and updates.
    void createOnlineServices();
    // The user's shortcuts (and the route of the global ones) and the combos.
    void createShortcutsAndCombos();
    // The undo manager and the board list, after the start-up clean-up of the stored state.
    void createBoardStore();
    // The interface state, the palette's manager, the window and the zoom.
    void createInterfaceState(const LoadResult<GlobalState>& storedGlobalState);
    void createAnnotationManager(const QUuid& boardId, const LoadResult<GlobalState>& global);
    // Once the board's stored state is open in the store: the board list and the saver reach it.
    void finishOpeningBoard(bool hasStoredState);
    // The key monitor and the registry with every command and what they act on.
    void createCommandRegistry();
    // What the menus, the hot keys and the application delegate ask of the program.
    void createProgramActions();
    void createMenuBar();
    // The AI assistant, with the keyring for its key unless the environment brings a store.
    void createAIManager();
    // Makes the key dispatcher the delegate of the key monitor.
    void createKeyDispatcher();

    // The overlay's content: the canvas view with its zoom, toolbars and indicator.
    QWidget* makeContentView();
    QWidget* makeBoardExplorer(QWidget* parent);
    // The palette's pages: the four searches and one view for each other row of PalettePages.
    void registerPalettePages();
    // The view of a page that is not one of the palette's own searches; none for those.
    std::function<QWidget*(CommandPaletteController&, QWidget*)> palettePageView(
        CommandPaletteContent content);
    // Chooses how the desktop reaches the two global commands while other programs have the
    // keyboard, and runs them from there.
    void startShortcutRoute();
    void setupMenus();

    CoordinatorEnvironment environment_;
    // Destroyed in the reverse order: the key monitor first, the hot-key registrar last.
    std::unique_ptr<GlobalHotKeys> ownHotKeys_;
    std::unique_ptr<DesktopShortcutRoute> ownShortcutRoute_;
    std::unique_ptr<GnomeCustomKeybindings> ownGnomeKeybindings_;
    DesktopWindowRules desktopWindowRules_;
    std::unique_ptr<AnalyticsManager> analyticsManager_;
    std::unique_ptr<MetricsManager> metricsManager_;
    std::unique_ptr<UpdateManager> updateManager_;
    std::unique_ptr<KeybindingsManager> keybindingsManager_;
    ComboManager* combos_ = nullptr;
    std::unique_ptr<UndoManager> undoManager_;
    std::unique_ptr<BoardManager> boardManager_;
    std::unique_ptr<UIManager> uiManager_;
    std::unique_ptr<CommandPaletteManager> commandPaletteManager_;
    std::unique_ptr<PalettePageTable> palettePages_;
    // What the canvas reads of the panels around it, until the panels publish it themselves.
    std::unique_ptr<UIManagerCanvasPanels> canvasPanels_;
    std::unique_ptr<LeftToolbarManager> leftToolbarManager_;
    std::unique_ptr<WindowManager> windowManager_;
    std::unique_ptr<OverlayFileDialogs> fileDialogs_;
    std::unique_ptr<OverlayZoomWindow> zoomWindow_;
    std::unique_ptr<ZoomManager> zoomManager_;
    std::unique_ptr<ViewStateBridge> viewState_;
    std::unique_ptr<AnnotationManager> annotationManager_;
    std::unique_ptr<StoreCanvasEditing> canvasEditing_; // the canvas's editing, by the store
    // How the program ends: after its peers, before the commands and menus that call it.
    std::unique_ptr<SavingQuit> savingQuit_;
    std::unique_ptr<DesktopIcons> desktopIcons_;
    std::unique_ptr<CommandRegistry> commandRegistry_;
    // Declared after every peer it acts on and before what calls it (the key dispatcher, the
    // menus): it goes after its callers and before its peers.
    std::unique_ptr<ProgramActions> programActions_;
    std::unique_ptr<UIManagerKeyDispatchPanels> keyPanels_; // what the key dispatcher asks
    std::unique_ptr<KeyDispatcher> keyDispatcher_;
    std::unique_ptr<KeyboardManager> keyboardManager_;
    std::unique_ptr<MenuBarManager> menuBarManager_;
    std::unique_ptr<SecretStore> ownSecretStore_;
    std::unique_ptr<AIManager> aiManager_;
    std::unique_ptr<StatusTrayIcon> trayIcon_;
    // The board being read in the background; gone first, waiting for its worker.
    std::unique_ptr<BoardOpening> boardOpening_;
    QString startupError_;
};
