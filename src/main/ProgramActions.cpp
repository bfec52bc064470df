/*
 * Carries out the program-wide actions: showing and hiding the overlay, passthrough, the standard
 * menu actions, opening documents, updates and onboarding. toggleWindow is the central path, which
 * tidies up before hiding, or counts the opening and starts an update check before showing. Slow
 * or re-entrant work comes back through the event loop: documents are read on a worker thread,
 * while cursor updates and the update page are queued. The actions work on shared peers, some of
 * which may be null and are tested where they are used.
 */
#include "main/ProgramActions.h"

#include "appstate/DocumentFile.h"
#include "commands/ApplicationQuit.h"
#include "commands/CommandRegistry.h"
#include "commands/CommandRunner.h"
#include "models/CommandIds.h"
#include "platform/Logging.h"
#include "platform/ScreenCapture.h"
#include "platform/X11OtherPrograms.h"
#include "services/CommandPaletteManager.h"
#include "services/KeybindingsManager.h"
#include "services/MetricsManager.h"
#include "services/UpdateManager.h"
#include "store/AnnotationManager.h"
#include "store/CanvasEditing.h"
#include "store/ImportService.h"
#include "store/InteractionState.h"
#include "store/ZoomManager.h"
#include "ui/cursors/CustomCursor.h"
#include "ui/widgets/OpenFieldEdit.h"
#include "ui/window/AboutDialog.h"
#include "ui/window/OverlayWindow.h"
#include "ui/window/UserNotifier.h"
#include "ui/window/WindowManager.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFutureWatcher>
#include <QLoggingCategory>
#include <QPointer>
#include <QUrl>
#include <QtConcurrent>

// The category these lines have always been logged under, which log filters name.
Q_LOGGING_CATEGORY(lcProgramActions, "app.lumivo.Coordinator")

ProgramActions::ProgramActions(ProgramActionsPeers peers, QObject* parent)
    : QObject(parent)
    , peers_(peers)
{
    // From here on the pointer is set, so hideAll() is called below without a check.
    if (!peers_.otherPrograms)
        peers_.otherPrograms = &X11OtherPrograms::shared();
    // The passthrough hot key works only while the overlay is shown, however it was shown (the
    // hot key, the tray, a document opened, an update found) or kept hidden (a launch at login).
    connect(&peers_.windowManager, &WindowManager::shownChanged, this, [this](bool shown) {
        // The signal's sense is inverted: shown true means paused false.
        peers_.keybindings.setHotKeyPaused(
            QString(KeybindingsManager::passthroughHotKeyCommandId), !shown);
    });
    if (UserNotifier* notifier = peers_.notifier) {
        // On the updates page the failure shows in red; elsewhere the user is told in a box.
        connect(&peers_.updates, &UpdateManager::userWarning, this,
            [this, notifier](const QString& message) {
                // Both conditions are read when the warning arrives. The updates page may still be
                // the palette's content while the overlay is hidden, and then the user needs the
                // box.
                const bool pageShown = peers_.windowManager.isVisible()
                    && peers_.commandPalette.content() == CommandPaletteContent::updates;
                if (!pageShown)
                    notifier->warn(message);
            });
    }
}

// Goes through toggleWindow rather than the window manager's showWindow, so the zoom reset, the
// opening count and the update check happen too. The test keeps it from hiding an overlay already
// shown.
void ProgramActions::showWindow()
{
    if (!peers_.windowManager.isVisible())
        toggleWindow();
}

void ProgramActions::showSettingsPage()
{
    qCInfo(lcProgramActions) << "Showing the settings page";
    showWindow();
    // The page is on the overlay, which takes no pointer in passthrough.
    if (peers_.windowManager.isPassthroughMode())
        togglePassthrough();
    peers_.commandPalette.show(CommandPaletteContent::settings);
}

// Returns quietly only if both hot keys report no error and a screen capture exists and is
// available. A null screen capture therefore counts as a missing capability.
void ProgramActions::showSettingsWhenCapabilityMissing()
{
    const KeybindingsManager& keybindings = peers_.keybindings;
    const bool hotKeysWork
        = !keybindings.hotKeyError(QString(KeybindingsManager::globalHotKeyCommandId))
        && !keybindings.hotKeyError(QString(KeybindingsManager::passthroughHotKeyCommandId));
    // The capture is asked only when the hot keys work.
    if (hotKeysWork && peers_.screenCapture && peers_.screenCapture->isAvailable())
        return;
    qCInfo(lcProgramActions) << "A capability is missing: showing the settings page";
    showWindow();
    showSettingsPage();
}

// The link is read by openLink alone; the other actions ignore it. Actions without a case do
// nothing.
void ProgramActions::performStandardAction(MenuAction action, const QString& link)
{
    WindowManager& windows = peers_.windowManager;
    switch (action) {
    case MenuAction::about: {
        auto* box = new AboutDialog(windows.window());
        // open() returns at once and nothing here keeps the pointer, so the dialog has to delete
        // itself when it is closed.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
        return;
    }
    case MenuAction::hideApplication:
        if (windows.isVisible())
            toggleWindow();
        return;
    case MenuAction::hideOtherApplications:
        if (!peers_.otherPrograms->hideAll())
            qCInfo(lcProgramActions) << "Hiding other programs is not possible in this session";
        return;
    case MenuAction::showAllApplications:
        showWindow();
        return;
    case MenuAction::quit:
        // With the quit peer set, quitting goes through its quitWhenSaved(); without it the event
        // loop is told to end directly.
        if (peers_.quit)
            peers_.quit->quitWhenSaved();
        else
            QCoreApplication::quit();
        return;
    case MenuAction::openLink: {
        // An empty or malformed link returns before anything is opened, so the overlay also stays
        // as it is.
        const QUrl url(link, QUrl::StrictMode);
        if (link.isEmpty() || !url.isValid())
            return;
        QDesktopServices::openUrl(url);
        // The browser or mail program comes to the front.
        if (windows.isVisible())
            toggleWindow();
        return;
    }
    case MenuAction::cut:
    case MenuAction::copy:
    case MenuAction::paste:
    case MenuAction::selectAll: {
        // The names must stand in the order of the enum values from cut on, which have to be
        // consecutive: cut gives index 0, and paste, two values later, gives 2. The slot is called
        // by name, so a focused widget without it does nothing.
        static const char* const editMethods[] = { "cut", "copy", "paste", "selectAll" };
        const int index = int(action) - int(MenuAction::cut);
        if (QWidget* focus = QApplication::focusWidget())
            QMetaObject::invokeMethod(focus, editMethods[index]);
        return;
    }
    default:
        return;
    }
}

// Visibility is read before the switch at the end, so the branches prepare for the state about to
// come. Resetting the zoom belongs to both directions.
void ProgramActions::toggleWindow()
{
    qCDebug(lcProgramActions) << "Toggling window visibility";
    // A value typed and not yet ended lands before the hide resets anything.
    OpenFieldEdit::endOpenEdit();
    peers_.zoomManager.resetZoom();
    if (peers_.windowManager.isVisible()) {
        resetSomeThingsOnClose();
    } else {
        peers_.metrics.trackAppOpen();
        // The answer may come after this object is gone; the guarded pointer is null by then.
        QPointer<ProgramActions> self(this);
        peers_.updates.checkForUpdatesIfNeeded([self](bool updateAvailable) {
            if (!updateAvailable || !self)
                return;
            // Queued because checkForUpdates shows the window. If the answer came while this
            // function still ran, a direct call would show the overlay and the toggle below would
            // hide it again.
            QMetaObject::invokeMethod(
                self,
                [self] {
                    if (self)
                        self->checkForUpdates();
                },
                Qt::QueuedConnection);
        });
    }
    peers_.windowManager.toggleWindow();
}

// The work waits for the event loop, so the store, gesture and pointer position are read as they
// are then, not as they were at the call. Without a store or canvas editing it does nothing.
void ProgramActions::updateCursor()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            AnnotationManager* store = peers_.annotationManager;
            const CanvasEditing* editing = peers_.canvasEditing;
            if (!store || !editing)
                return;
            // The pointer's last place on the canvas: without it the move tool would show the
            // arrow over a handle or a picked item until the pointer moves again.
            CustomCursor::createAndSetCursor(peers_.canvasPanels, *store, editing->gesture(),
                peers_.zoomManager, store->interaction().lastCursorPosition(), Color::clear(),
                editing->hoveredGradientControl());
            if (const CanvasCursor::Pointer& current = CustomCursor::current())
                CustomCursor::set(current);
        },
        Qt::QueuedConnection);
}

void ProgramActions::overlayBecameVisible()
{
    updateCursor();
    // The value is flipped rather than set, so that it changes at each showing whatever it was
    // before.
    if (AnnotationManager* store = peers_.annotationManager)
        store->setTextFocusToggle(!store->textFocusToggle());
}

// toggleWindow calls this before the hide, so text editing ends while the overlay is still up.
void ProgramActions::resetSomeThingsOnClose()
{
    CustomCursor::clearCurrent();
    CustomCursor::set(CanvasCursor::arrow());
    if (peers_.annotationManager)
        peers_.annotationManager->endTextEditing(true);
}

// The zoom is reset on entering passthrough and the cursor refreshed on leaving it. The mode is
// read again after it is set, so the last test sees the new state.
void ProgramActions::togglePassthrough()
{
    WindowManager& windows = peers_.windowManager;
    if (!windows.isPassthroughMode())
        peers_.zoomManager.resetZoom();
    windows.setIsPassthroughMode(!windows.isPassthroughMode());
    if (!windows.isPassthroughMode())
        updateCursor();
}

void ProgramActions::openDocuments(const QStringList& paths)
{
    qCDebug(lcProgramActions) << "Coordinator received request to open" << paths.size() << "files";
    if (!peers_.windowManager.isVisible()) {
        qCDebug(lcProgramActions) << "Making window visible";
        peers_.windowManager.showWindow();
    }
    // The overlay has been shown by now even if the list is empty. Of several paths only the first
    // is opened.
    if (paths.isEmpty()) {
        qCCritical(lcProgramActions) << "No URLs provided";
        return;
    }
    const QString path = paths.first();
    // Reading and decoding take as long as the file is large: never on the main thread.
    auto* watcher = new QFutureWatcher<Expected<SharedImagesExportData>>(this);
    // Connected before setFuture, so a read that ends quickly is not missed. The watcher lives on
    // this object's thread, so the result is handled there, and deleteLater spares it until its
    // own signal has returned.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, path] {
        documentRead(path, watcher->result());
        watcher->deleteLater();
    });
    watcher->setFuture(QtConcurrent::run([path] { return DocumentFile::read(path); }));
}

// Each way through emits documentChecked once: with the type after a successful import, or with an
// empty type through documentFailed when reading or importing fails.
void ProgramActions::documentRead(
    const QString& path, const Expected<SharedImagesExportData>& result)
{
    if (!result) {
        documentFailed(path, result.error());
        return;
    }
    const ExportType type = result->exportData.type;
    qCDebug(lcProgramActions).noquote() << "Successfully decoded file. Type:" << rawValue(type);
    qCInfo(lcProgramActions).noquote()
        << QStringLiteral("Received the document (%1)").arg(rawValue(type));
    // Documents are opened only once a board is: the store is there.
    ImportService importer(
        peers_.uiManager, peers_.boardManager, *peers_.annotationManager, peers_.clock);
    if (const Expected<void> imported = importer.importPayload(*result); !imported) {
        documentFailed(path, imported.error());
        return;
    }
    emit documentChecked(path, rawValue(type));
}

// The log gets the message after withoutUserFile has been given the path; the user's box shows it
// unaltered. The signal is sent with or without a notifier.
void ProgramActions::documentFailed(const QString& path, const Error& error)
{
    qCCritical(lcProgramActions).noquote()
        << "Failed to open file:" << Logging::withoutUserFile(error.message, path);
    if (peers_.notifier)
        peers_.notifier->showError(QStringLiteral("Failed to open file"), error.message);
    emit documentChecked(path, QString());
}

void ProgramActions::checkForUpdates()
{
    // The command shows the page or hides it: a page the user opened while the check ran stays.
    if (peers_.commandRegistry && peers_.commandPalette.content() != CommandPaletteContent::updates)
        peers_.commandRegistry->runner().runRegistered(CommandId::checkForUpdates);
    // Shows the window directly instead of through toggleWindow, which would start another update
    // check. This also brings back an overlay that was hidden while the check ran.
    peers_.windowManager.showWindow();
}

// Does nothing without a registry or when the onboarding command is not registered.
void ProgramActions::importOnboarding()
{
    const CommandRegistry::CommandPointer command = peers_.commandRegistry
        ? peers_.commandRegistry->getCommand(QString(CommandId::launchOnboarding))
        : nullptr;
    if (!command)
        return;
    qCDebug(lcProgramActions) << "Executing onboarding import command";
    peers_.commandRegistry->runner().run(*command);
}
