// The views of the palette's pages, made at the composition root from the managers they show.

#include "main/Coordinator.h"

#include "main/ProgramActions.h"
#include "platform/LoginItemManager.h"
#include "services/AIManager.h"
#include "services/CommandPaletteManager.h"
#include "services/KeybindingsManager.h"
#include "services/UpdateManager.h"
#include "store/AnnotationManager.h"
#include "ui/colorselector/ColorSelectorView.h"
#include "ui/colorselector/CornerRadiusEditorView.h"
#include "ui/combos/ComboView.h"
#include "ui/palette/AIPromptView.h"
#include "ui/palette/CommandPaletteController.h"
#include "ui/palette/PalettePageTable.h"
#include "ui/palette/PaletteSearchPages.h"
#include "ui/settings/SettingsView.h"
#include "ui/shortcuts/KeyboardShortcutsView.h"
#include "ui/updates/UpdateView.h"
#include "ui/window/UserNotifier.h"
#include "ui/window/WindowManager.h"

#include <QUrl>

// Fills a fresh table in two steps: PaletteSearchPages registers its pages first, then each row
// for which palettePageView returns a factory is added. The key bindings manager is handed over at
// once, so it has to be set before this runs. The views themselves are made later, when a factory
// is called.
void Coordinator::registerPalettePages()
{
    palettePages_ = std::make_unique<PalettePageTable>();
    PaletteSearchPages::registerPages(*palettePages_, keybindingsManager_.get());
    for (const PalettePage& page : PalettePages::rows()) {
        // An empty factory tests false, so a row without a view made here is skipped rather than
        // registered empty.
        if (PalettePageTable::Factory view = palettePageView(page.content))
            palettePages_->registerPage(page.content, std::move(view));
    }
}

// Returns the function that makes a page's view, not the view. The factories capture this and read
// the members when they are called, so the coordinator must outlive their use and the managers
// must be set by then. Each new view is handed the parent it is to live under.
PalettePageTable::Factory Coordinator::palettePageView(CommandPaletteContent content)
{
    switch (content) {
    // The hidden content and the search pages share the empty result, so the loop in
    // registerPalettePages leaves alone what PaletteSearchPages registered.
    case CommandPaletteContent::hidden:
    // The search pages are the palette's own (PaletteSearchPages).
    case CommandPaletteContent::commands:
    case CommandPaletteContent::boardSelection:
    case CommandPaletteContent::fontFamily:
    case CommandPaletteContent::layerSearch:
        return {};
    case CommandPaletteContent::settings:
        return [this](CommandPaletteController&, QWidget* parent) -> QWidget* {
            // The registry, the key bindings and the defaults are bound as references without a
            // check, so those pointers must be set when the page is made. The login items alone
            // have a fallback, the shared instance.
            SettingsPeers peers {
                .commandRegistry = *commandRegistry_,
                .keybindings = *keybindingsManager_,
                .defaults = *environment_.defaults,
                .loginItems
                = environment_.loginItems ? *environment_.loginItems : LoginItemManager::shared(),
                .annotationManager = annotationManager_.get(),
            };
            // From here on the peers are passed just as the environment holds them; nothing is
            // checked or replaced.
            peers.screenCapture = environment_.screenCapture;
            peers.secretStore = environment_.secretStore;
            peers.hasSystemTray = environment_.systemTrayCheck;
            // The window manager knows the route the overlay took and whether it is see-through.
            peers.overlayRoute = windowManager_->overlayRoute();
            // A function rather than a value: the window manager is asked again at each call,
            // whereas the route above is read once, when the page is made. The pointer is raw, so
            // the window manager must outlive the view's use of it.
            peers.hasCompositor
                = [windows = windowManager_.get()] { return windows->hasCompositor(); };
            peers.shortcutRoute = environment_.shortcutRoute;
            peers.gnomeKeybindings = environment_.gnomeKeybindings;
            peers.program = environment_.program;
            auto* view = new SettingsView(std::move(peers), parent);
            if (environment_.notifier) {
                // Qt drops the connection when either end is destroyed. Without a notifier the
                // view is made all the same and its warnings are not connected here.
                connect(
                    view, &SettingsView::userWarning, environment_.notifier, &UserNotifier::warn);
            }
            return view;
        };
    case CommandPaletteContent::combos:
        return [this](CommandPaletteController&, QWidget* parent) -> QWidget* {
            return new ComboView({ .combos = *combos_,
                                     .commandRegistry = *commandRegistry_,
                                     .keybindings = *keybindingsManager_ },
                parent);
        };
    case CommandPaletteContent::ai:
        return [this](CommandPaletteController& controller, QWidget* parent) -> QWidget* {
            // The prompt view gets a function that writes the palette's search text instead of the
            // controller itself. It holds the controller's address, so the controller must still
            // exist whenever the view calls it.
            return new AIPromptView(
                *aiManager_,
                [palette = &controller](const QString& text) { palette->setSearchText(text); },
                parent);
        };
    case CommandPaletteContent::keyboardShortcuts:
        return [this](CommandPaletteController&, QWidget* parent) -> QWidget* {
            return new KeyboardShortcutsView(
                *commandRegistry_, annotationManager_.get(), *keybindingsManager_, parent);
        };
    case CommandPaletteContent::colorSelector:
        return [this](CommandPaletteController&, QWidget* parent) -> QWidget* {
            // The annotation manager and the clock are dereferenced here and must be set; the
            // other peers go in as plain pointers.
            const ColorSelectorViewPeers peers {
                .annotationManager = *annotationManager_,
                .commandRegistry = commandRegistry_.get(),
                .clock = *environment_.clock,
                .palette = commandPaletteManager_.get(),
                .keybindings = keybindingsManager_.get(),
            };
            return new ColorSelectorView(peers, parent);
        };
    case CommandPaletteContent::cornerRadius:
        return [this](CommandPaletteController&, QWidget* parent) -> QWidget* {
            // Unlike the color selector's peers, these take the registry by reference too, so it
            // must be set when this page is made.
            const CornerRadiusEditorViewPeers peers {
                .annotationManager = *annotationManager_,
                .commandRegistry = *commandRegistry_,
                .clock = *environment_.clock,
                .palette = commandPaletteManager_.get(),
            };
            return new CornerRadiusEditorView(peers, parent);
        };
    case CommandPaletteContent::updates:
        return [this](CommandPaletteController&, QWidget* parent) -> QWidget* {
            // The actions pointer is read when the page is made, not when a link is followed, so
            // programActions_ must be set by then. The address travels as text, which
            // performStandardAction parses again strictly; once it has opened the link it hides a
            // visible overlay.
            return new UpdateView(
                *updateManager_,
                [actions = programActions_.get()](const QUrl& url) {
                    actions->performStandardAction(MenuAction::openLink, url.toString());
                },
                parent);
        };
    }
    // Reached by a value that has no case above. It yields the empty factory, so
    // registerPalettePages passes over it.
    return {};
}
