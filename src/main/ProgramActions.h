#pragma once

#include "appstate/ExportData.h"
#include "platform/Error.h"
#include "services/MenuBarManager.h"

#include <QObject>
#include <QString>
#include <QStringList>

class AnnotationManager;
class ApplicationQuit;
class BoardManager;
class CanvasEditing;
class CanvasPanels;
class Clock;
class CommandPaletteManager;
class CommandRegistry;
class KeybindingsManager;
class MetricsManager;
class OtherPrograms;
class ScreenCapture;
class UIManager;
class UpdateManager;
class UserNotifier;
class WindowManager;
class ZoomManager;

// What the actions work on; everything must outlive them.
struct ProgramActionsPeers {
    WindowManager& windowManager;
    ZoomManager& zoomManager;
    KeybindingsManager& keybindings;
    MetricsManager& metrics;
    UpdateManager& updates;
    CommandPaletteManager& commandPalette;
    UIManager& uiManager;
    BoardManager& boardManager;
    const CanvasPanels& canvasPanels;
    const Clock& clock;
    // Null when no board could be opened at start-up; the overlay can still be shown and hidden.
    AnnotationManager* annotationManager;
    // Null under the same condition as the store.
    CommandRegistry* commandRegistry;
    // Null when the environment brings none: a failure to open a document is then only logged.
    UserNotifier* notifier;
    // Null where the session offers no screen capture.
    ScreenCapture* screenCapture;
    // The other programs, which Hide Others hides; the X11 window manager's when null.
    OtherPrograms* otherPrograms = nullptr;
    // The canvas's editing, whose gesture and hovered gradient control the cursor shows; null
    // with the store.
    const CanvasEditing* canvasEditing = nullptr;
    // How the menus' Quit ends the program; null: at once.
    ApplicationQuit* quit = nullptr;
};

// What the overlay and the program do when asked, from the menus, the hot keys, the key
// dispatcher or the application delegate: show and hide the overlay, switch passthrough, show
// the settings page, run a standard menu action, choose the canvas cursor, open documents, check
// for updates and import the onboarding board. A failure of the
// updates is told in a box unless the overlay shows the updates page, which shows it in red.
// Main thread only.
class ProgramActions : public QObject, public MenuBarActions {
    Q_OBJECT
public:
    explicit ProgramActions(ProgramActionsPeers peers, QObject* parent = nullptr);

    // Shows the overlay when hidden, hides it when shown; either way the zoom starts afresh. The
    // passthrough hot key works only while the overlay is shown. Each show reports an app open.
    void toggleWindow() override;
    // Flips passthrough mode without showing or hiding the overlay; turning it on resets the
    // zoom.
    void togglePassthrough() override;
    void showWindow() override;
    // Shows the overlay, out of passthrough, with the palette on its settings page.
    void showSettingsPage() override;
    // About, hiding, quitting, links and the four edit actions (to the focused widget).
    void performStandardAction(MenuAction action, const QString& link) override;
    // Chooses the canvas cursor again on the next turn of the event loop, as for no known
    // pointer position, and shows the choice.
    void updateCursor();
    // The overlay came on screen: the cursor is chosen again and the edited text takes the focus.
    void overlayBecameVisible();
    // At a later start: the settings page when the global hot keys or screen capture do not
    // work.
    void showSettingsWhenCapabilityMissing();
    // Shows the updates page (runs "check_for_updates" unless the page is shown) and the
    // overlay.
    void checkForUpdates();

    // Shows the overlay, then reads and checks the first document off the main thread and
    // imports it into "Imports/Import <MM-dd HH:mm>"; the outcome is logged, and a failure is
    // told to the user as "Failed to open file". Only the first path is used. documentChecked()
    // tells the outcome.
    void openDocuments(const QStringList& paths);
    // Runs "launch_onboarding", which imports the bundled onboarding document.
    void importOnboarding();

signals:
    // The document was read: exportType is its kind ("board", "folder", "workspace"), empty when
    // it could not be opened.
    void documentChecked(const QString& path, const QString& exportType);

private:
    // On hiding: the arrow cursor, no text edited, the passthrough hot key paused.
    void resetSomeThingsOnClose();
    void documentRead(const QString& path, const Expected<SharedImagesExportData>& result);
    // Tells the log and the user that the document at the path could not be opened.
    void documentFailed(const QString& path, const Error& error);

    ProgramActionsPeers peers_;
};
