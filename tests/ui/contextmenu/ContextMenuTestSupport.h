/*
 * Gives the context menu tests a way to search menu entries and a fixture to build them from. The
 * fixture fills a registry with counting commands, and menu() builds entries from the store's
 * selection at that moment, so items are drawn and selected first. Tests then run an entry's
 * action and read the outcome from the store, the run counts and the recorded selections. Delayed
 * steps follow a manual clock, so they wait until a test advances it and runs the due ones.
 */
#pragma once

#include "commands/CommandTestSupport.h"
#include "commands/DelayedSteps.h"
#include "platform/ManualClock.h"
#include "store/AnnotationManagerTestSupport.h"
#include "store/ClipboardOperations.h"
#include "ui/contextmenu/UnifiedContextMenuModifier.h"

#include <QClipboard>
#include <QGuiApplication>

#include <map>
#include <memory>

using Entries = UnifiedContextMenuModifier::Entries;
using Kind = ContextMenuEntry::Kind;

// The first row, at any depth, with that label (or command id); null for none.
inline const ContextMenuEntry* findEntry(const Entries& entries, const QString& labelOrId)
{
    // Depth first: a row is tested before its children, and its children before the next row. The
    // result points into the given entries, so a menu built inside the call lasts only to the end
    // of that statement. Keep the menu in a variable to use the pointer longer.
    for (const ContextMenuEntry& entry : entries) {
        if (entry.kind != Kind::separator
            && (entry.label == labelOrId || entry.commandId == labelOrId))
            return &entry;
        if (const ContextMenuEntry* found = findEntry(entry.children, labelOrId))
            return found;
    }
    return nullptr;
}

// The labels of one level, a separator as "-".
inline QStringList labelsOf(const Entries& entries)
{
    // Separators take a place in the list, so positions used by the tests count them too.
    QStringList labels;
    for (const ContextMenuEntry& entry : entries)
        labels << (entry.kind == Kind::separator ? QStringLiteral("-") : entry.label);
    return labels;
}

// Every command item at any depth.
inline std::vector<const ContextMenuEntry*> commandItems(const Entries& entries)
{
    // Rows come in menu order, a submenu's items at the place of the submenu. The pointers refer
    // to the caller's entries, which must outlive the returned list.
    std::vector<const ContextMenuEntry*> found;
    for (const ContextMenuEntry& entry : entries) {
        if (entry.kind == Kind::command)
            found.push_back(&entry);
        const std::vector<const ContextMenuEntry*> inner = commandItems(entry.children);
        found.insert(found.end(), inner.begin(), inner.end());
    }
    return found;
}

// A store on an open board and a registry holding a counting command, in its real group, for
// every id the menus run, "toggle_font_family" left out (it is not registered). Copy and
// delete act on the store; each run records the selection it saw.
class ContextMenuFixture : public AnnotationManagerTest {
protected:
    ContextMenuFixture()
    {
        using G = CommandGroup;
        // The group is held as a number here and turned back into a CommandGroup when the command
        // is made.
        const std::vector<std::pair<const char*, qint64>> ids {
            { "copy_selected_annotations", G::SelectionAndEditing },
            { "cut_selected_annotations", G::SelectionAndEditing },
            { "delete_selected_annotations", G::SelectionAndEditing },
            { "duplicate_selection", G::SelectionAndEditing },
            { "paste", G::SelectionAndEditing },
            { "select_all_annotations", G::SelectionAndEditing },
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
            { "toggle_color_selector", G::Views },
            { "toggle_color_pick_mode", G::ColorManagement },
            { "change_color_red", G::ColorManagement },
            { "change_color_green", G::ColorManagement },
            { "change_color_blue", G::ColorManagement },
            { "change_color_yellow", G::ColorManagement },
            { "change_color_orange", G::ColorManagement },
            { "change_color_purple", G::ColorManagement },
            { "change_color_black", G::ColorManagement },
            { "change_color_white", G::ColorManagement },
            { "toggle_background", G::CanvasManagement },
            { "toggle_whiteboard", G::CanvasManagement },
            { "toggle_blackboard", G::CanvasManagement },
            { "toggle_snap_guides", G::CanvasManagement },
            { "clear_annotations", G::CanvasManagement },
            { "export_to_png", G::Images },
            { "import_image", G::Images },
            { "change_tool_rectangle", G::DrawingToolsAndShapes },
            { "change_tool_circle", G::DrawingToolsAndShapes },
            { "change_tool_line", G::DrawingToolsAndShapes },
            { "change_tool_arrow", G::DrawingToolsAndShapes },
            { "change_tool_pen", G::DrawingToolsAndShapes },
            { "change_tool_text", G::DrawingToolsAndShapes },
            { "escape", G::OtherCommands },
        };
        for (const auto& [id, group] : ids) {
            auto command = makeCommand(QString::fromLatin1(id), {}, CommandGroup(group));
            // The handler captures the id and not the command: a shared pointer to the command
            // inside its own handler would keep it alive forever.
            command->onExecute = [this, commandId = command->id()] {
                seen[commandId] = store->selectedAnnotations();
            };
            // The second owner keeps the run count readable even after a test unregisters the
            // command.
            commands[command->id()] = command;
            registry.registerCommand(command);
        }
        // Replaces the handler set in the loop, so it has to record the selection itself before
        // copying.
        commands["copy_selected_annotations"]->onExecute = [this] {
            seen["copy_selected_annotations"] = store->selectedAnnotations();
            store->clipboardOperations().copySelectedAnnotations();
        };
        // This handler also replaces the one from the loop and records nothing in seen. A delete
        // shows in its run count and in the store.
        commands["delete_selected_annotations"]->onExecute
            = [this] { store->deleteSelectedAnnotations(); };
        // The clipboard belongs to the whole application, so it is emptied before and after each
        // test to keep one test's content from enabling paste in another.
        QGuiApplication::clipboard()->clear();
    }
    ~ContextMenuFixture() override { QGuiApplication::clipboard()->clear(); }

    UnifiedContextMenuModifier modifier(std::optional<Annotation> hovered = std::nullopt)
    {
        return UnifiedContextMenuModifier(
            *store, registry, store->selectedAnnotations(), std::move(hovered), steps);
    }
    // The modifier is a temporary that is gone when this returns. The actions in the entries run
    // later and so must not depend on it.
    Entries menu(std::optional<Annotation> hovered = std::nullopt)
    {
        return modifier(std::move(hovered)).contextMenu();
    }
    // Replaces the selection with exactly these items. Ending the event closes the undo step, so
    // undoing a later command comes back to this selection and not to the one before it.
    void select(std::initializer_list<Annotation> items)
    {
        QSet<QUuid> ids;
        for (const Annotation& item : items)
            ids.insert(item.id);
        store->setSelectedAnnotations(ids);
        endEvent();
    }
    // at() throws for an id that was never added, where operator[] would insert a null command and
    // crash on it.
    int runs(const char* id) { return commands.at(QString::fromLatin1(id))->runs; }
    // Compared with 0 or 1 to show that no command ran besides the expected one.
    int totalRuns() const
    {
        int total = 0;
        for (const auto& [id, command] : commands)
            total += command->runs;
        return total;
    }

    InMemoryKeybindingsSource keybindings;
    // Takes a reference to keybindings, as steps does to clock, so each of those two must stay
    // declared before its user.
    CommandRegistry registry { CommandRegistryPeers { keybindings, nullptr } };
    std::map<QString, std::shared_ptr<TestCommand>> commands;
    std::map<QString, QSet<QUuid>> seen; // the selection each command saw when it ran
    ManualClock clock;
    DelayedSteps steps { clock };
};
