/*
 * Measures how long the context menu of a large selection takes to build. SelectedBoard prepares
 * everything once, outside the measured loop: a store filled with items, the ids of the selected
 * ones, and a registry of commands in their groups. Each pass then makes a fresh
 * UnifiedContextMenuModifier over that shared state and asks it for its entries. The number of
 * entries from the last pass is reported beside the time.
 */
#include "MixedItems.h"

#include "commands/CommandRegistry.h"
#include "commands/DelayedSteps.h"
#include "commands/InMemoryKeybindingsSource.h"
#include "models/BaseCommand.h"
#include "platform/ManualClock.h"
#include "platform/UndoManager.h"
#include "store/AnnotationManager.h"
#include "support/TestCommand.h"
#include "ui/contextmenu/UnifiedContextMenuModifier.h"
#include "utils/FixedMetricsTextMeasurer.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// A board of 100,000 items with 5,000 selected (the last of them a text, so that the text
// submenu is built), and a registry holding the selection menu's commands in their groups.
struct SelectedBoard {
    // selectedCount must lie between 1 and itemCount: the leading items are the selected ones, and
    // the last of them, index 4999 for 5,000, becomes the text.
    SelectedBoard(int itemCount, int selectedCount)
    {
        AnnotationManagerPeers peers { .undoManager = undoManager };
        peers.textMeasurer
            = std::make_shared<FixedMetricsTextMeasurer>(FontLineMetrics { 0.8, -0.2, 0 }, 0.5);
        store = std::make_unique<AnnotationManager>(peers, std::nullopt);
        std::vector<Annotation> items = mixedItems(itemCount);
        items[std::size_t(selectedCount - 1)].type = AnnotationType::text;
        // The ids are collected before the list is moved into the store, and the selection is set
        // after it, when the ids have items to refer to.
        for (int i = 0; i < selectedCount; ++i)
            selection.insert(items[std::size_t(i)].id);
        store->setAnnotations(std::move(items));
        store->setSelectedAnnotations(selection);

        using G = CommandGroup;
        const std::vector<std::pair<const char*, qint64>> ids {
            { "paste", G::SelectionAndEditing },
            { "bring_to_front", G::MoveAnnotations },
            { "bring_forward", G::MoveAnnotations },
            { "send_backward", G::MoveAnnotations },
            { "send_to_back", G::MoveAnnotations },
            { "align_horizontally", G::TransformationAndAlignment },
            { "align_vertically", G::TransformationAndAlignment },
            { "center_horizontally", G::TransformationAndAlignment },
            { "center_vertically", G::TransformationAndAlignment },
            { "flip_horizontally", G::TransformationAndAlignment },
            { "flip_vertically", G::TransformationAndAlignment },
            { "scale_up_selected_annotations", G::Scale },
            { "scale_down_selected_annotations", G::Scale },
            { "fit_to_screen", G::WindowManagement },
            { "zoom_to_selection", G::WindowManagement },
            { "center_on_selection", G::WindowManagement },
            { "toggle_bold", G::Text },
            { "toggle_italic", G::Text },
            { "toggle_underline", G::Text },
            { "align_text_left", G::Text },
            { "align_text_center", G::Text },
            { "align_text_right", G::Text },
            { "auto_size_text", G::Text },
            { "auto_height_text", G::Text },
            { "fixed_size_text", G::Text },
            { "toggle_font_family", G::Views },
            { "toggle_color_selector", G::Views },
            { "toggle_color_pick_mode", G::ColorManagement },
            { "change_color_red", G::ColorManagement },
            { "change_color_white", G::ColorManagement },
            { "toggle_background", G::CanvasManagement },
            { "toggle_snap_guides", G::CanvasManagement },
        };
        // The id is passed for both strings of the command, and the group, held as a qint64 in the
        // table, is turned back into a CommandGroup.
        for (const auto& [id, group] : ids)
            registry.registerCommand(std::make_shared<TestCommand>(
                QString::fromLatin1(id), QString::fromLatin1(id), CommandGroup { group }));
    }

    UndoManager undoManager;
    std::unique_ptr<AnnotationManager> store;
    QSet<QUuid> selection;
    InMemoryKeybindingsSource keybindings;
    // Members are built in the order declared: keybindings must stand before registry and clock
    // before steps, because each initializer takes the earlier one.
    CommandRegistry registry { CommandRegistryPeers { keybindings, nullptr } };
    ManualClock clock;
    DelayedSteps steps { clock };
};

// Building the selection menu of 5,000 selected items out of 100,000, as a right click does.
void BM_SelectionMenu(benchmark::State& state)
{
    SelectedBoard board(int(state.range(0)), int(state.range(1)));
    std::size_t rows = 0;
    for (auto _ : state) {
        // Built anew in each pass, so its construction counts, as does destroying it and the
        // entries at the end of the pass.
        const UnifiedContextMenuModifier modifier(
            *board.store, board.registry, board.selection, std::nullopt, board.steps);
        const UnifiedContextMenuModifier::Entries entries = modifier.contextMenu();
        rows = entries.size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
}
// The first number is the item count, the second the selected count.
BENCHMARK(BM_SelectionMenu)->Args({ 100000, 5000 })->Unit(benchmark::kMillisecond);

} // namespace
