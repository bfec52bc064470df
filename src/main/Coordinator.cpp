/*
 * Builds the program's managers, stores and views in the order they depend on each other, joins
 * them by pointers and signals, and passes outside requests on to them. The constructor makes
 * nearly everything but the window's content, which start() adds. Several services that the
 * environment lacks are made here and written back into it, so that later steps read one place.
 * The board is loaded at once or on a worker, and whenBoardOpen() defers the steps that need its
 * items. Without a board a smaller set is built and annotationManager_ stays null.
 */
#include "main/Coordinator.h"

#include "appstate/ImageCache.h"
#include "appstate/StatePersistence.h"
#include "commands/CommandRegistration.h"
#include "commands/CommandRegistry.h"
#include "main/KeyDispatcher.h"
#include "main/ProgramActions.h"
#include "main/SavingQuit.h"
#include "main/UIManagerKeyDispatchPanels.h"
#include "main/ViewStateBridge.h"
#include "models/CommandIds.h"
#include "platform/AppVersion.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/DesktopIcons.h"
#include "platform/DesktopSession.h"
#include "platform/DesktopShortcutRoute.h"
#include "platform/GlobalHotKeys.h"
#include "platform/GnomeCustomKeybindings.h"
#include "platform/InstallRoot.h"
#include "platform/KWinOtherPrograms.h"
#include "platform/ProgramPath.h"
#include "platform/SecretStore.h"
#include "platform/UndoManager.h"
#include "services/AIManager.h"
#include "services/AnalyticsManager.h"
#include "services/ComboManager.h"
#include "services/CommandPaletteManager.h"
#include "services/KeybindingsManager.h"
#include "services/KeyboardManager.h"
#include "services/MetricsManager.h"
#include "services/UpdateManager.h"
#include "store/AnnotationManager.h"
#include "store/AutoSaveManager.h"
#include "store/BoardListStorage.h"
#include "store/BoardManager.h"
#include "store/InteractionState.h"
#include "store/LeftToolbarManager.h"
#include "store/StateCapture.h"
#include "store/StoreCanvasEditing.h"
#include "store/UIManager.h"
#include "store/ZoomManager.h"
#include "ui/canvas/ContentView.h"
#include "ui/canvas/UIManagerCanvasPanels.h"
#include "ui/explorer/BoardExplorerView.h"
#include "ui/palette/CommandPaletteView.h"
#include "ui/palette/PalettePageTable.h"
#include "ui/settings/DesktopShortcutsPanel.h"
#include "ui/settings/NoTrayNotice.h"
#include "ui/widgets/OpenFieldEdit.h"
#include "ui/widgets/TooltipOverlay.h"
#include "ui/widgets/TooltipState.h"
#include "ui/window/OverlayFileDialogs.h"
#include "ui/window/OverlayWindow.h"
#include "ui/window/OverlayZoomWindow.h"
#include "ui/window/StatusTrayIcon.h"
#include "ui/window/UserNotifier.h"
#include "ui/window/WindowManager.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcCoordinator, "app.lumivo.Coordinator")

namespace {

// The sender's warnings reach the user; without a notifier they go nowhere.
template <typename Sender>
void forwardWarnings(
    Sender* sender, UserNotifier* notifier, Qt::ConnectionType type = Qt::AutoConnection)
{
    // The notifier is the receiver, so the connection ends with whichever of the two objects goes
    // first.
    if (notifier)
        QObject::connect(sender, &Sender::userWarning, notifier, &UserNotifier::warn, type);
}

} // namespace

Coordinator::Coordinator(CoordinatorEnvironment environment, QObject* parent)
    : QObject(parent)
    , environment_(std::move(environment))
{
    // Connected before anything below puts the persistence object to work, so that a warning from
    // the clean-up or the first load is not missed. It is delivered once the event loop runs.
    forwardPersistenceWarnings();
    createOnlineServices();
    createShortcutsAndCombos();
    createBoardStore();
    // Read once: the UI manager takes its part now, the store the rest when it opens.
    const LoadResult<GlobalState> storedGlobalState = environment_.persistence->loadGlobalState();
    createInterfaceState(storedGlobalState);

    // A start without a selected board creates one. If that fails, the message is kept in
    // startupError_ and construction goes on without a board rather than stopping.
    if (!boardManager_->selectedBoardId()) {
        if (const Expected<void> created = boardManager_->createFirstBoard(); !created)
            startupError_ = created.error().message;
    }
    // The selection is asked for again instead of being taken from the creation above, so that a
    // stored board and a new one take the same path.
    if (const std::optional<QUuid> boardId = boardManager_->selectedBoardId())
        createAnnotationManager(*boardId, storedGlobalState);
    // Made before the commands and the program actions, since both are handed it as their way to
    // quit. The store passed here is null when there is no board.
    savingQuit_ = std::make_unique<SavingQuit>(annotationManager_.get(), *environment_.persistence,
        *environment_.defaults, *windowManager_, environment_.notifier);
    if (annotationManager_)
        createCommandRegistry();
    // Also without a board: the hot key still shows and hides the overlay.
    createProgramActions();
    // What follows takes the store or the command registry by reference, and neither exists
    // without a board.
    if (!annotationManager_)
        return;
    createMenuBar();
    createAIManager();
    // Must follow createAIManager(), which puts a secret store into the environment when none was
    // given; before that the pointer may be null.
    analyticsManager_->readApiSecret(*environment_.secretStore);
    analyticsManager_->countKeyCommandsOf(commandRegistry_->runner());
    createKeyDispatcher();
}

void Coordinator::forwardPersistenceWarnings()
{
    // Warnings of the persistence object come from its queue's thread.
    forwardWarnings(environment_.persistence, environment_.notifier, Qt::QueuedConnection);
}

void Coordinator::createOnlineServices()
{
    analyticsManager_
        = std::make_unique<AnalyticsManager>(*environment_.defaults, environment_.analyticsTicks);
    metricsManager_ = std::make_unique<MetricsManager>(*environment_.defaults);
    updateManager_ = std::make_unique<UpdateManager>(*environment_.defaults,
        environment_.clock ? *environment_.clock : Clock::system(),
        InstallRoot::forExecutable(QCoreApplication::applicationFilePath()),
        QString(AppVersion::currentVersion));
}

void Coordinator::createShortcutsAndCombos()
{
    // Hot keys handed in are used as they are and not owned here. Otherwise ownHotKeys_ keeps the
    // new object alive, while the environment's plain pointer serves the rest of the code.
    if (!environment_.hotKeys) {
        ownHotKeys_ = GlobalHotKeys::create();
        environment_.hotKeys = ownHotKeys_.get();
    }
    keybindingsManager_ = std::make_unique<KeybindingsManager>(
        *environment_.hotKeys, environment_.persistence->writeQueue());
    forwardWarnings(keybindingsManager_.get(), environment_.notifier);
    // Loaded only after the warnings are connected, so that one raised by the stored keybindings
    // can reach the user.
    keybindingsManager_->loadKeybindings();
    startShortcutRoute();
    // Neither choice is owned here, and the combo store can outlive this object, which is why the
    // destructor takes the command registry back from it.
    combos_ = environment_.combos ? environment_.combos : &ComboManager::shared();
    forwardWarnings(combos_, environment_.notifier);
    keybindingsManager_->setComboStore(combos_);
}

void Coordinator::createBoardStore()
{
    StatePersistence& persistence = *environment_.persistence;
    undoManager_ = std::make_unique<UndoManager>();
    std::shared_ptr<BoardListStorage> storage = environment_.boardStorage
        ? environment_.boardStorage
        : std::make_shared<PersistedBoardLists>(persistence);
    boardManager_ = std::make_unique<BoardManager>(
        *undoManager_, storage, *environment_.defaults, *environment_.clock);
    forwardWarnings(boardManager_.get(), environment_.notifier);

    // Queued first on the persistence queue: every board creation and load below runs after it.
    persistence.performStartupCleanup(boardManager_->boardListForStartupCleanup());
    ImageCache::shared();
    // After the clean-up (the listing waits for it): a listed board whose folder is gone leaves
    // the list, as nothing drawn on it could be saved; derived folders left empty go too.
    boardManager_->validateBoards();
}

// Each object here is built on those before it: the palette manager on the UI manager, the canvas
// panels on both, the zoom window on the window manager, the zoom manager on that window, and the
// view state bridge on the UI and zoom managers. Moving one up would dereference a pointer that is
// still null.
void Coordinator::createInterfaceState(const LoadResult<GlobalState>& storedGlobalState)
{
    uiManager_ = std::make_unique<UIManager>(*environment_.clock);
    // The stored settings go in before finishOpeningBoard() connects the UI manager's changes to
    // saving, so that restoring them asks for no save.
    uiManager_->loadGlobalState(storedGlobalState);
    commandPaletteManager_ = std::make_unique<CommandPaletteManager>(*uiManager_);
    canvasPanels_ = std::make_unique<UIManagerCanvasPanels>(*uiManager_, *commandPaletteManager_);
    leftToolbarManager_ = std::make_unique<LeftToolbarManager>(*uiManager_);
    windowManager_ = std::make_unique<WindowManager>(environment_.launchedAtLogin, *uiManager_);
    windowManager_->setScreenCapture(environment_.screenCapture);
    // The colour page's edit ends when the overlay hides; the page goes with it, as it goes with
    // the board it was opened on, so that a show never brings it back editing nothing. So does
    // the corner radius page, whose field's typed edit the hide ended.
    connect(windowManager_.get(), &WindowManager::shownChanged, this, [this](bool shown) {
        if (!shown && commandPaletteManager_->isShowingItemEditor())
            commandPaletteManager_->hide();
    });
    // A layers row clicked picks other items, as a click on the canvas does, which closes the
    // page on the items it was opened on.
    connect(uiManager_.get(), &UIManager::focusedElementChanged, this, [this] {
        if (uiManager_->focusedElement() == FocusedElement::layersExplorer
            && commandPaletteManager_->isShowingColorSelector())
            commandPaletteManager_->hide();
    });
    // Passthrough takes the palette away too, which ends the page's edit the same way.
    connect(windowManager_.get(), &WindowManager::isPassthroughModeChanged, this,
        [this](bool passthrough) {
            if (passthrough && commandPaletteManager_->isShowingItemEditor())
                commandPaletteManager_->hide();
        });
    // Needs the shortcut route, which createShortcutsAndCombos() has filled in when none was
    // given. The result is kept as a member because the commands, the program actions and the AI
    // manager take kwinPrograms from it; that pointer can be null.
    desktopWindowRules_ = DesktopWindowRules::apply(
        *windowManager_, DesktopSession::current(), environment_.shortcutRoute);
    zoomWindow_ = std::make_unique<OverlayZoomWindow>(*windowManager_, environment_.screenCapture);
    zoomManager_ = std::make_unique<ZoomManager>(*zoomWindow_, *environment_.clock);
    viewState_ = std::make_unique<ViewStateBridge>(*uiManager_, *zoomManager_);
}

Coordinator::~Coordinator()
{
    // Saving comes first, while the stores are still whole and joined to each other.
    flushPendingSaves();
    // The store may outlive the registry it was given.
    if (combos_)
        combos_->setCommandRegistry(nullptr);
    // The board manager was given the open board as a plain pointer and must not reach for it
    // while the members are destroyed one after the other.
    if (boardManager_)
        boardManager_->setOpenBoard(nullptr);
    // The canvas view refers to the stores, which go before the window that holds it.
    if (OverlayWindow* window = windowManager_ ? windowManager_->window() : nullptr)
        window->setContentView(nullptr);
}

// Makes the store of the selected board and fills it in a fixed order: its peers, then the global
// state, then the board's own items. The last step has two ways, loading here or reading on a
// worker, and both end in finishOpeningBoard(). The peers come from createBoardStore() and
// createInterfaceState(), which must have run.
void Coordinator::createAnnotationManager(
    const QUuid& boardId, const LoadResult<GlobalState>& global)
{
    StatePersistence& persistence = *environment_.persistence;
    AnnotationManagerPeers peers { .undoManager = *undoManager_ };
    peers.clock = environment_.clock;
    peers.textMeasurer = environment_.textMeasurer;
    peers.boardSelection = boardManager_.get();
    peers.zoom = zoomManager_.get();
    peers.explorerNavigation = uiManager_.get();
    peers.commandPalette = commandPaletteManager_.get();
    annotationManager_ = std::make_unique<AnnotationManager>(peers, boardId);
    canvasEditing_ = std::make_unique<StoreCanvasEditing>(*annotationManager_);
    annotationManager_->setImageFileQueue(&persistence.writeQueue());
    forwardWarnings(annotationManager_.get(), environment_.notifier);
    // A value typed into a field and not yet ended lands on the board it was typed on.
    connect(&annotationManager_->changes(), &BoardChanges::boardLeaving, this,
        [] { OpenFieldEdit::endOpenEdit(); });
    // The colour page edits items of the board it was opened on: it closes with that board,
    // which ends its colour edit there, before the next board opens.
    connect(&annotationManager_->changes(), &BoardChanges::boardLeaving, this, [this] {
        if (commandPaletteManager_->isShowingColorSelector())
            commandPaletteManager_->hide();
    });
    // When no global state was loaded, whatever the cause, the default one is applied, so that the
    // board still opens.
    restoreFromGlobalState(*annotationManager_,
        global.isLoaded() ? global.value() : StatePersistence::defaultGlobalState(),
        viewState_.get());
    annotationManager_->setBoardStates(
        std::make_unique<PersistedBoardStates>(*annotationManager_, persistence, viewState_.get()));
    // Loaded on this thread, the board is open when this returns, and boardOpening_ stays null, so
    // that steps given to whenBoardOpen() run at once. An empty result from loadState() does not
    // stop the opening; it is passed on as a board without stored state.
    if (!environment_.readsBoardInBackground) {
        finishOpeningBoard(annotationManager_->loadState(boardId).has_value());
        return;
    }
    // From here on the store exists without its items. The callback comes through the event loop,
    // and before the steps given to whenOpen(), which therefore find the save sink and the
    // connections in place. The board id is captured by value, because the caller's variable is
    // gone by then.
    boardOpening_ = std::make_unique<BoardOpening>(persistence, boardId,
        annotationManager_->textMeasurer(), [this, boardId](ReadBoardState read) {
            const std::optional<BoardState> opened = openReadBoardState(*annotationManager_,
                *environment_.persistence, boardId, viewState_.get(), std::move(read));
            finishOpeningBoard(opened.has_value());
        });
}

// Joins the opened board to the board list, to saving and to the signals that call for a save. It
// runs on the main thread, after the items were restored, on either way of opening.
void Coordinator::finishOpeningBoard(bool hasStoredState)
{
    StatePersistence& persistence = *environment_.persistence;
    boardManager_->setOpenBoard(annotationManager_.get());
    // The saver comes after loading, so that opening a board writes nothing, unless the board
    // has no stored state yet: then the empty board is written once the quiet time has passed.
    annotationManager_->setSaveSink(std::make_unique<AutoSaveManager>(
        *annotationManager_, persistence, *environment_.clock, viewState_.get()));
    annotationManager_->setAppStateNeedsUpdate(!hasStoredState);
    // The lock is part of the global state that the store saves, as are the interface settings
    // below: a change of any of them, whatever made it (a command, a button, the explorer), is
    // saved.
    const auto requestSave
        = [store = annotationManager_.get()] { store->setAppStateNeedsUpdate(true); };
    // Connected only now that restoring is over, so that putting back the stored lock asks for no
    // save. The store is the receiver, which ends the connection with it and keeps the plain
    // pointer inside requestSave from being used after that.
    connect(zoomManager_.get(), &ZoomManager::isZoomOutDisabledChanged, annotationManager_.get(),
        requestSave);
    UIManager* ui = uiManager_.get();
    // The loop's type is deduced from the braced list, so its entries must all be signals of the
    // same member pointer type. A signal with other parameters does not fit in and has to be
    // connected on its own.
    for (const auto changed :
        { &UIManager::isUIVisibleChanged, &UIManager::isRightToolbarPinnedChanged,
            &UIManager::isLeftToolbarPinnedChanged, &UIManager::isBottomToolbarPinnedChanged,
            &UIManager::expandedSectionsChanged, &UIManager::expandedFoldersChanged })
        connect(ui, changed, annotationManager_.get(), requestSave);
    connect(ui, &UIManager::isIndicatorVisibleChanged, annotationManager_.get(), requestSave);
    // The zoom and pan are part of the board's state: a quit or a switch keeps them, though
    // moving them asks for no save of its own.
    connect(zoomManager_.get(), &ZoomManager::zoomScaleChanged, annotationManager_.get(),
        &AnnotationManager::noteZoomChanged);
    connect(zoomManager_.get(), &ZoomManager::zoomOffsetChanged, annotationManager_.get(),
        &AnnotationManager::noteZoomChanged);
}

// Runs only when there is a board, so the store and canvasEditing_ can be used untested. The key
// monitor, the combo store and the commands all meet at the registry made here, which is why it
// comes before the program actions, the menus and the dispatcher.
void Coordinator::createCommandRegistry()
{
    // Key presses are consumed until the dispatcher below becomes the monitor's delegate.
    keyboardManager_ = std::make_unique<KeyboardManager>();
    CommandRegistryPeers peers { .keybindings = *keybindingsManager_ };
    peers.annotationManager = annotationManager_.get();
    peers.boardManager = boardManager_.get();
    peers.combos = combos_;
    commandRegistry_ = std::make_unique<CommandRegistry>(peers);
    combos_->setCommandRegistry(commandRegistry_.get());
    fileDialogs_ = std::make_unique<OverlayFileDialogs>(*windowManager_);
    desktopIcons_ = std::make_unique<DesktopIcons>();
    forwardWarnings(desktopIcons_.get(), environment_.notifier);
    // These first seven are matched by position, so their order has to follow the fields of
    // CommandManagers; the others are set by name below.
    CommandManagers managers { annotationManager_.get(), uiManager_.get(), windowManager_.get(),
        keybindingsManager_.get(), zoomManager_.get(), desktopIcons_.get(), fileDialogs_.get() };
    managers.boardManager = boardManager_.get();
    managers.clock = environment_.clock;
    managers.leftToolbarManager = leftToolbarManager_.get();
    managers.commandPalette = commandPaletteManager_.get();
    managers.otherPrograms = desktopWindowRules_.kwinPrograms.get();
    // Points into canvasEditing_, so the commands must not be run once that object is gone.
    managers.gesture = &canvasEditing_->gesture();
    managers.applicationQuit = savingQuit_.get();
    registerCommands(*commandRegistry_, managers);
    annotationManager_->interaction().setColorEditCommands(commandRegistry_.get());
}

// Works with and without a board. What exists in both cases is passed by reference; the store, the
// registry and the canvas editing are passed as pointers, since they are null without a board.
void Coordinator::createProgramActions()
{
    programActions_ = std::make_unique<ProgramActions>(ProgramActionsPeers {
        .windowManager = *windowManager_,
        .zoomManager = *zoomManager_,
        .keybindings = *keybindingsManager_,
        .metrics = *metricsManager_,
        .updates = *updateManager_,
        .commandPalette = *commandPaletteManager_,
        .uiManager = *uiManager_,
        .boardManager = *boardManager_,
        .canvasPanels = *canvasPanels_,
        .clock = *environment_.clock,
        .annotationManager = annotationManager_.get(),
        .commandRegistry = commandRegistry_.get(),
        .notifier = environment_.notifier,
        .screenCapture = environment_.screenCapture,
        .otherPrograms = desktopWindowRules_.kwinPrograms.get(),
        .canvasEditing = canvasEditing_.get(),
        .quit = savingQuit_.get(),
    });
    connect(programActions_.get(), &ProgramActions::documentChecked, this,
        &Coordinator::documentChecked);
}

void Coordinator::createMenuBar()
{
    menuBarManager_ = std::make_unique<MenuBarManager>(
        *commandRegistry_, *keybindingsManager_, annotationManager_.get(), *programActions_);
}

// Wires key presses to commands. The dispatcher works on the registry, the store and the program
// actions, so all three must have been made.
void Coordinator::createKeyDispatcher()
{
    KeyDispatcherPeers dispatch { .keybindings = *keybindingsManager_,
        .annotationManager = *annotationManager_,
        .commandRegistry = *commandRegistry_ };
    dispatch.updateCursor = [actions = programActions_.get()] { actions->updateCursor(); };
    dispatch.endCanvasDrag = [windows = windowManager_.get()](const QString& commandId) {
        // The window is asked for at each call, because this function is made in the constructor
        // and the content view only in start(). Without a window, or with content that is not a
        // ContentView, there is no drag to end and the answer is true.
        OverlayWindow* window = windows->window();
        auto* content = window ? qobject_cast<ContentView*>(window->contentView()) : nullptr;
        if (!content)
            return true;
        // An undo takes back the drawing under way: it ends first, as its own step.
        const bool undoes = commandId == CommandId::undo || commandId == CommandId::redo;
        return content->endDragBeforeCommand(
            undoes ? ContentView::DrawingUnderWay::ends : ContentView::DrawingUnderWay::isLeft);
    };
    // Kept as a member because the dispatcher gets only a plain pointer to it.
    keyPanels_ = std::make_unique<UIManagerKeyDispatchPanels>(*uiManager_, *commandPaletteManager_);
    dispatch.panels = keyPanels_.get();
    dispatch.combos = combos_;
    keyDispatcher_ = std::make_unique<KeyDispatcher>(std::move(dispatch));
    // With a board read on a worker this is the first step in the queue, ahead of the menus that
    // start() adds. Held input is replayed after all the waiting steps, so a key pressed before
    // the board was open finds the dispatcher in place.
    whenBoardOpen([this] { keyboardManager_->setDelegate(keyDispatcher_.get()); });
}

// Runs the step now or once the board is open. boardOpening_ is null both when the board was
// loaded at once and when there is no board at all, so a step cannot take a board for granted;
// setupMenus() tests for that itself.
void Coordinator::whenBoardOpen(std::function<void()> step)
{
    if (boardOpening_)
        boardOpening_->whenOpen(std::move(step));
    else
        step();
}

void Coordinator::createAIManager()
{
    // The new store is written back into the environment, because the constructor hands the same
    // one to the analytics manager right after this.
    if (!environment_.secretStore) {
        ownSecretStore_ = std::make_unique<SecretStore>(std::make_unique<KeyringSecretBackend>());
        environment_.secretStore = ownSecretStore_.get();
    }
    AIManagerPeers peers { .annotationManager = *annotationManager_ };
    peers.zoomManager = zoomManager_.get();
    peers.windowManager = windowManager_.get();
    peers.screenCapture = environment_.screenCapture;
    peers.secretStore = environment_.secretStore;
    peers.defaults = environment_.defaults;
    // Without kwinPrograms the function is left unset, so the AI manager gets no list of running
    // programs.
    if (KWinOtherPrograms* programs = desktopWindowRules_.kwinPrograms.get())
        peers.openApplications = [programs] { return programs->runningPrograms(); };
    aiManager_ = std::make_unique<AIManager>(std::move(peers));
}

// Brings up the window on the objects the constructor made. The order matters: the visibility
// callback is set before the window is set up, and the holding of input, the notifier's parent and
// the screen capture need the window to exist.
void Coordinator::start()
{
    qCInfo(lcCoordinator) << "Coordinator started";
    whenBoardOpen([this] { setupMenus(); });
    // The window manager keeps this callback, and the program actions may be destroyed before it;
    // the QPointer then turns the call into nothing.
    windowManager_->onWindowBecameVisible
        = [actions = QPointer<ProgramActions>(programActions_.get())] {
              if (actions)
                  actions->overlayBecameVisible();
          };
    windowManager_->setupWindow(makeContentView());
    // Done before control returns to the event loop, so that input delivered there cannot reach a
    // board whose items are still to come.
    if (boardOpening_)
        boardOpening_->holdInputOf(windowManager_->window());
    if (environment_.notifier)
        environment_.notifier->setParentWindow(windowManager_->window());
    if (environment_.shortcutRoute)
        windowManager_->ownPortalDialogsOnGnome(*environment_.shortcutRoute);
    if (annotationManager_ && windowManager_->window()) {
        annotationManager_->setScreenCapture(
            environment_.screenCapture, windowManager_->window()->windowHandle());
    }
}

// Builds what the overlay window shows. Parts that may be made later, the board explorer and the
// palette, are handed over as functions that read this object's members when they are called, not
// now.
QWidget* Coordinator::makeContentView()
{
    // ContentView takes the store by reference. Without a board a plain widget stands in, so that
    // the window can still be shown and hidden.
    if (!annotationManager_)
        return new QWidget;
    ContentViewPeers peers {
        .annotationManager = *annotationManager_,
        .zoomManager = *zoomManager_,
        .clock = *environment_.clock,
        .panels = *canvasPanels_,
        .editing = *canvasEditing_,
    };
    peers.windowManager = windowManager_.get();
    peers.uiManager = uiManager_.get();
    peers.commandRegistry = commandRegistry_.get();
    peers.keybindings = keybindingsManager_.get();
    peers.leftToolbarManager = leftToolbarManager_.get();
    peers.boardManager = boardManager_.get();
    peers.commandPaletteManager = commandPaletteManager_.get();
    peers.boardExplorer = [this](QWidget* parent, double) { return makeBoardExplorer(parent); };
    // Under Wayland the screen is seen only through the desktop portal's pictures.
    if (DesktopSession::current().isWayland)
        peers.colorPickCapture = environment_.screenCapture;
    auto* view = new ContentView(std::move(peers));
    // The page table is filled once and then shared: the palette views get a plain pointer to it,
    // and another content view would use the same table.
    if (!palettePages_)
        registerPalettePages();
    view->commandPalette().setContentBuilder([this](QWidget* host) -> QWidget* {
        CommandPaletteViewPeers palette { .controller = { .manager = *commandPaletteManager_,
                                              .annotationManager = *annotationManager_,
                                              .commandRegistry = *commandRegistry_ } };
        palette.controller.boardManager = boardManager_.get();
        palette.controller.keybindingsManager = keybindingsManager_.get();
        palette.controller.aiManager = aiManager_.get();
        palette.controller.clock = environment_.clock;
        palette.pages = palettePages_.get();
        return new CommandPaletteView(std::move(palette), host);
    });
    // The one tooltip, above everything the view holds.
    new TooltipOverlay(view, TooltipState::shared());
    forwardWarnings(view, environment_.notifier);
    return view;
}

// Reached only through the content view, which is made only with a board, so the store and the
// registry can be dereferenced here.
QWidget* Coordinator::makeBoardExplorer(QWidget* parent)
{
    BoardExplorerViewPeers peers {
        .controller = {
            .boardManager = *boardManager_,
            .annotationManager = *annotationManager_,
            .uiManager = *uiManager_,
            .leftToolbarManager = *leftToolbarManager_,
            .commandRegistry = *commandRegistry_,
            .defaults = *environment_.defaults,
            .clock = *environment_.clock,
            .commandPalette = commandPaletteManager_.get(),
        },
        .keybindings = keybindingsManager_.get(),
    };
    auto* explorer = new BoardExplorerView(std::move(peers), parent);
    // The board search button is lit while the palette shows that page.
    connect(commandPaletteManager_.get(), &CommandPaletteManager::contentChanged, explorer,
        &BoardExplorerView::refreshSideButtons);
    return explorer;
}

// Puts up the menus, the tray icon and the notice for desktops without a tray, in that order,
// since the icon is built on the menu manager.
void Coordinator::setupMenus()
{
    // Without a board no menu manager was made, yet start() still asks for this step.
    if (!menuBarManager_)
        return;
    menuBarManager_->setupMenuBarItem();
    trayIcon_ = std::make_unique<StatusTrayIcon>(*menuBarManager_);
    trayIcon_->show();
    // The shortcut route can be dereferenced untested, because startShortcutRoute() filled it in
    // during construction.
    NoTrayNotice::tellAtStart(*this,
        { .route = *environment_.shortcutRoute,
            .keybindings = *keybindingsManager_,
            .defaults = *environment_.defaults,
            .notifier = environment_.notifier,
            .hasSystemTray = environment_.systemTrayCheck },
        environment_.launchedAtLogin);
}

// Settles which route desktop shortcuts take and starts the keybindings manager on it. Objects
// handed in by the environment win; the missing ones are made and owned here.
void Coordinator::startShortcutRoute()
{
    const DesktopSession& session = DesktopSession::current();
    if (!environment_.shortcutRoute) {
        ownShortcutRoute_
            = std::make_unique<DesktopShortcutRoute>(session, QDBusConnection::sessionBus());
        environment_.shortcutRoute = ownShortcutRoute_.get();
    }
    // The route's own session is asked, not the current one, so that a route handed in also
    // decides whether the GNOME entries are needed. Keybindings that were handed in are used on
    // whatever desktop this is.
    if (!environment_.gnomeKeybindings
        && environment_.shortcutRoute->session().desktop == DesktopSession::Desktop::gnome) {
        ownGnomeKeybindings_ = std::make_unique<GnomeCustomKeybindings>();
        environment_.gnomeKeybindings = ownGnomeKeybindings_.get();
    }
    if (environment_.gnomeKeybindings) {
        // A program path given by the environment goes before the path of the running program.
        DesktopShortcutsPanel::repointGnomeShortcuts(*environment_.gnomeKeybindings,
            environment_.program.isEmpty() ? ProgramPath::current() : environment_.program);
    }
    keybindingsManager_->startRoute(*environment_.shortcutRoute);
}

// This and the four methods after it only pass the call on. They need no test, because the
// constructor makes the program actions with or without a board.
void Coordinator::toggleWindow()
{
    programActions_->toggleWindow();
}

void Coordinator::togglePassthrough()
{
    programActions_->togglePassthrough();
}

void Coordinator::showSettingsWhenCapabilityMissing()
{
    programActions_->showSettingsWhenCapabilityMissing();
}

void Coordinator::checkForUpdates()
{
    programActions_->checkForUpdates();
}

void Coordinator::openDocuments(const QStringList& paths)
{
    programActions_->openDocuments(paths);
}

// The last writes, also made by the destructor. The answer is true when there is no SavingQuit to
// ask.
bool Coordinator::flushPendingSaves()
{
    return savingQuit_ ? savingQuit_->flushAtEnd() : true;
}

// Unlike flushPendingSaves(), this and endWhenSaved() use savingQuit_ untested: the constructor
// has made it on both of its paths.
void Coordinator::quitWhenSaved()
{
    savingQuit_->quitWhenSaved();
}

void Coordinator::endWhenSaved(int signalNumber)
{
    savingQuit_->endWhenSaved(signalNumber);
}
