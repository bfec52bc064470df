#pragma once

#include "appstate/ExportData.h"
#include "platform/Error.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class AnnotationManager;
class BoardListStorage;
class BoardManager;
class CanvasPanelState;
class Clock;
class CommandRegistry;
class Defaults;
class OverlayZoomWindow;
class GlobalHotKeys;
class KeyDispatcher;
class KeyboardManager;
class KeybindingsManager;
class ScreenCapture;
class StatePersistence;
class TextMeasurer;
class UIManager;
class UndoManager;
class UserNotifier;
class ViewStateBridge;
class WindowManager;
class ZoomManager;

// What the composition root is built from: the process-wide services, or a test's own.
struct CoordinatorEnvironment {
    StatePersistence* persistence = nullptr;
    Defaults* defaults = nullptr;
    const Clock* clock = nullptr;
    UserNotifier* notifier = nullptr; // where the stores' warnings and open errors go
    ScreenCapture* screenCapture = nullptr; // not owned; may be null
    GlobalHotKeys* hotKeys = nullptr; // not owned; the session's own when absent
    bool launchedAtLogin = false;
    // The board store's lists; the persistence object's files when absent.
    std::shared_ptr<BoardListStorage> boardStorage;
    // Qt's text layout when absent.
    std::shared_ptr<const TextMeasurer> textMeasurer;
};

// The composition root: creates every manager that exists, in the start-up order, wires them
// together and to the user notifier, loads the user's shortcuts (registering the global hot
// keys), the stored global state and the selected board, registers every command, makes the key
// dispatcher the delegate of the key monitor, and then serves the operations the application
// delegate and the window reach: showing, hiding, passthrough and opening documents. Main
// thread only.
//
// Construction runs the start-up clean-up of the stored state before any board is created or
// loaded. When no board is selected (an empty board list) it creates "Untitled Board " with the
// short date and time, at the root, every "/" of the date turned into "-"; when that fails twice
// the coordinator is not ready and startupError() says why.
class Coordinator : public QObject {
    Q_OBJECT
public:
    explicit Coordinator(CoordinatorEnvironment environment, QObject* parent = nullptr);
    // Writes everything still unsaved first.
    ~Coordinator() override;

    bool isReady() const { return annotationManager_ != nullptr; }
    const QString& startupError() const { return startupError_; }

    // Builds the overlay window; shown at once unless this is a launch at login.
    void start();

    WindowManager& windowManager() const { return *windowManager_; }
    ZoomManager& zoomManager() const { return *zoomManager_; }
    BoardManager& boardManager() const { return *boardManager_; }
    KeybindingsManager& keybindingsManager() const { return *keybindingsManager_; }
    UIManager& uiManager() const { return *uiManager_; }
    // Null unless isReady().
    AnnotationManager* annotationManager() const { return annotationManager_.get(); }
    CommandRegistry* commandRegistry() const { return commandRegistry_.get(); }

    // Shows the overlay when hidden, hides it when shown; either way the zoom starts afresh. The
    // passthrough hot key works only while the overlay is shown.
    void toggleWindow();
    // Flips passthrough mode without showing or hiding the overlay; turning it on resets the
    // zoom.
    void togglePassthrough();

    // Shows the overlay, then reads and checks the first document off the main thread; the
    // outcome is logged, and a failure is told to the user as "Failed to open file". Only the
    // first path is used. documentChecked() tells the outcome.
    void openDocuments(const QStringList& paths);
    // Imports the bundled onboarding document once documents can be imported.
    void importOnboarding();
    // The onboarding board, bundled with the program.
    static QString onboardingDocumentPath()
    {
        return QStringLiteral(":/onboarding/Onboarding.lumidoc");
    }

    // Writes every pending save and waits until it is on disk (quit, termination signals); a
    // drawing still under way on the canvas is committed first.
    void flushPendingSaves();

    // "Untitled Board " and the short date and time of the locale, each "/" made "-".
    static QString untitledBoardName(const QDateTime& now, const QLocale& locale);

signals:
    // The document was read: exportType is its kind ("board", "folder", "workspace"), empty when
    // it could not be opened.
    void documentChecked(const QString& path, const QString& exportType);

private:
    bool createFirstBoard();
    void createAnnotationManager(const QUuid& boardId);
    // The overlay's content: the canvas view with its zoom, toolbars and indicator.
    QWidget* makeContentView();
    void createCommandRegistry();
    void resetSomeThingsOnClose();
    void documentRead(const QString& path, const Expected<SharedImagesExportData>& result);

    CoordinatorEnvironment environment_;
    // Destroyed in the reverse order: the key monitor first, the hot-key registrar last.
    std::unique_ptr<GlobalHotKeys> ownHotKeys_;
    std::unique_ptr<KeybindingsManager> keybindingsManager_;
    std::unique_ptr<UndoManager> undoManager_;
    std::unique_ptr<BoardManager> boardManager_;
    std::unique_ptr<UIManager> uiManager_;
    // What the canvas reads of the panels around it, until the panels publish it themselves.
    std::unique_ptr<CanvasPanelState> canvasPanels_;
    std::unique_ptr<WindowManager> windowManager_;
    std::unique_ptr<OverlayZoomWindow> zoomWindow_;
    std::unique_ptr<ZoomManager> zoomManager_;
    std::unique_ptr<ViewStateBridge> viewState_;
    std::unique_ptr<AnnotationManager> annotationManager_;
    std::unique_ptr<CommandRegistry> commandRegistry_;
    std::unique_ptr<KeyDispatcher> keyDispatcher_;
    std::unique_ptr<KeyboardManager> keyboardManager_;
    QString startupError_;
};
