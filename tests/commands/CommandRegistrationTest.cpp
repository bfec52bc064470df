/*
 * Fills a real command registry from the registration table, then checks what was registered and
 * what the commands do when run. The fixture builds the managers and fakes first and hands them
 * over as pointers, and registerCommands enters the commands. Tests look a command up by id, run
 * it through a runner on the store, and read the effect from the store, the UI manager or a fake.
 * Each run ends its event, which lets undo and redo be followed step by step. Tests that need
 * other shortcuts or the left toolbar build a second registry.
 */
#include "commands/CommandRegistration.h"

#include "commands/CommandRegistry.h"
#include "commands/CommandRunner.h"
#include "commands/Commands_Canvas.h"
#include "commands/Commands_Tools.h"
#include "commands/DraggableValueCommand.h"
#include "commands/FocusLeftToolbarContentCommand.h"
#include "commands/InMemoryKeybindingsSource.h"
#include "commands/ToggleViewCommand.h"
#include "commands/WindowControl.h"
#include "models/CommandDeclarations.h"
#include "models/CommandIds.h"
#include "models/DefaultKeybindings.h"
#include "platform/KeyCodes.h"
#include "platform/ManualClock.h"
#include "platform/SerialQueue.h"
#include "services/KeybindingsManager.h"
#include "store/AnnotationManagerTestSupport.h"
#include "store/BoardBackdrop.h"
#include "store/BoardManagerTestSupport.h"
#include "store/InteractionState.h"
#include "store/UIManager.h"
#include "store/ZoomManager.h"
#include "support/CategoryLog.h"
#include "support/FakeGlobalHotKeys.h"
#include "support/FakeZoomWindow.h"
#include "support/PollUntil.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QClipboard>
#include <QLoggingCategory>
#include <QMimeData>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string_view>

namespace {

// Stands in for the window: it counts toggle requests and remembers the pass-through flag, so a
// test can read what a command asked for without a window on screen.
class FakeWindowControl final : public WindowControl {
public:
    void toggleWindow() override { ++toggles; }
    bool isPassthroughMode() const override { return passthrough; }
    void setIsPassthroughMode(bool mode) override { passthrough = mode; }

    int toggles = 0;
    bool passthrough = false;
};

// A registry filled by the registration table, around a store on an open board.
class CommandRegistrationTest : public AnnotationManagerTest {
protected:
    // Registration happens in the constructor's body, when the members below are already built.
    // The managers' addresses would exist earlier, but the objects behind them, and the registry
    // itself, would not yet be usable in an initialiser placed before them.
    CommandRegistrationTest() { registerCommands(registry, managers()); }

    // Leaves the left toolbar manager unset. Commands that depend on it are therefore absent from
    // the fixture's registry, and tests that want them set that field on a copy and fill another
    // registry.
    CommandManagers managers()
    {
        CommandManagers managers { store.get(), &uiManager, &windowControl, &keybindings, &zoom };
        managers.boardManager = &boardManager;
        managers.clock = &clock;
        return managers;
    }

    // A test that names an unregistered id fails with the exception.
    BaseCommand& command(const QString& id)
    {
        // The lookup gives an empty pointer for an unknown id. The reference returned below stays
        // valid after this local pointer is gone because the registry still holds the command, so
        // it must not be kept beyond an unregistration.
        const CommandRegistry::CommandPointer found = registry.getCommand(id);
        if (!found)
            throw std::logic_error("no command is registered as " + id.toStdString());
        return *found;
    }

    // Builds a runner on the store for this one call, separate from the registry's own runner, so
    // listeners on that one hear nothing. Ending the event afterwards closes the undo step;
    // without it, changes of successive commands could fall into one step and the undo counts in
    // the tests would no longer hold.
    void run(const QString& id)
    {
        CommandRunner(store.get()).run(command(id));
        endEvent();
    }

    // The order of these members matters, since they are initialised from top to bottom and
    // destroyed in reverse. The keybindings need the hot keys and the queue, the UI, zoom and
    // board managers need the clock, and the defaults file is placed under the temporary home,
    // which must exist by then.
    TempHome home;
    FakeGlobalHotKeys hotKeys;
    SerialQueue queue { QStringLiteral("registration test writes") };
    KeybindingsManager keybindings { hotKeys, queue };
    ManualClock clock;
    UIManager uiManager { clock };
    FakeWindowControl windowControl;
    FakeZoomWindow zoomWindow;
    ZoomManager zoom { zoomWindow, clock };
    UndoManager boardUndo;
    Defaults defaults { home.path() + QStringLiteral("/defaults.conf") };
    // Board lists are kept in memory here, while the defaults go to a file in the temporary home,
    // so a test neither reads nor changes the user's own boards or settings.
    BoardManager boardManager { boardUndo, std::make_shared<MemoryBoardLists>(), defaults, clock };
    // Stays last, so that it is destroyed first: the commands in it were registered with pointers
    // to the managers above, and those must outlive them.
    CommandRegistry registry { CommandRegistryPeers { keybindings, store.get() } };
};

TEST_F(CommandRegistrationTest, EveryBuiltCommandIsRegisteredWithItsNameGroupAndShortcut)
{
    // One expected command. The group holds the raw bits, not a category name, so commands that
    // belong to several categories fit in the same field.
    struct Row {
        const char* id;
        const char* name;
        qint64 group;
    };
    // Groups are sums of category bits, some written in hex and some in decimal: 4096 is the same
    // group as 0x1000. The 0x10000 bit marks a command as invisible to the user, so 0x10008 is a
    // size command (8) with that mark. A new command needs a row here, or the count check after
    // the table fails. The rows say nothing about registration order.
    const Row rows[] = {
        { "quit_app", "Quit", 0x800 },
        { "hide_app", "Hide Application", 0x800 },
        { "hide_others", "Hide Others", 0x800 },
        { "change_color_red", "Change Color to Red", 4 },
        { "change_color_green", "Change Color to Green", 4 },
        { "change_color_blue", "Change Color to Blue", 4 },
        { "change_color_yellow", "Change Color to Yellow", 4 },
        { "change_color_orange", "Change Color to Orange", 4 },
        { "change_color_purple", "Change Color to Purple", 4 },
        { "change_color_white", "Change Color to White", 4 },
        { "change_color_black", "Change Color to Black", 4 },
        { "change_color_gradient_dark", "Change Color to Gradient (dark colors)", 4 },
        { "change_color_gradient_light", "Change Color to Gradient (light colors)", 4 },
        { "convert_to_gradient", "Convert to Gradient", 4 },
        { "convert_to_solid", "Convert to Solid", 4 },
        { "change_tool_eraser", "Change Tool to Eraser", 1 },
        { "change_tool_pen", "Change Tool to Pen", 1 },
        { "change_tool_rectangle", "Change Tool to Rectangle", 1 },
        { "change_tool_rectangle_filled", "Change Tool to Filled Rectangle", 1 },
        { "change_tool_circle", "Change Tool to Circle", 1 },
        { "change_tool_circle_filled", "Change Tool to Filled Circle", 1 },
        { "change_tool_line", "Change Tool to Line", 1 },
        { "change_tool_arrow", "Change Tool to Arrow", 1 },
        { "change_tool_text", "Change Tool to Text", 1 },
        { "change_tool_snip", "Change Tool to Snip", 1 },
        { "change_tool_move", "Change Tool to Move", 1 },
        { "change_tool_hand", "Change Tool to Hand", 1 },
        { "increase_rotation", "Rotate Clockwise", 0x80 },
        { "decrease_rotation", "Rotate Counter-Clockwise", 0x80 },
        { "toggle_dimension_labels", "Enable/Disable Dimension Labels", 0x40000 },
        { "toggle_snap_guides", "Enable/Disable Snap Guides", 0x40000 },
        { "select_previous_annotation", "Select Previous Annotation", 256 },
        { "select_next_annotation", "Select Next Annotation", 256 },
        { "import_image", "Import Image", 0x20000 },
        { "update_image_opacity", "Update Image Opacity", 0x30000 },
        { "export_to_png", "Export Selection to PNG", 0x20000 },
        { "insert_image", "Insert Image", 0x30000 },
        { "toggle_sections", "Expand/Collapse All Sections", 0x1000 },
        { "send_backward", "Send Backward", 64 },
        { "bring_forward", "Bring Forward", 64 },
        { "increase_stroke_width", "Increase Stroke Width", 0x10008 },
        { "decrease_stroke_width", "Decrease Stroke Width", 0x10008 },
        { "update_color", "Update Color", 0x10004 },
        { "increase_transparency", "Increase Transparency", 2 },
        { "decrease_transparency", "Decrease Transparency", 2 },
        { "clear_annotations", "Clear All Annotations", 0x200 },
        { "launch_onboarding", "Launch Onboarding", 0x1000 },
        { "undo", "Undo", 0x400 },
        { "redo", "Redo", 0x400 },
        { "increase_size", "Increase Size", 8 },
        { "decrease_size", "Decrease Size", 8 },
        { "bring_to_front", "Bring to Front", 64 },
        { "send_to_back", "Send to Back", 64 },
        { "toggle_color_pick_mode", "Toggle Color Picking Mode", 4 },
        { "delete_selected_annotations", "Delete Selected Annotations", 256 },
        { "exit_text_input_mode", "Exit Text Input Mode", 0x4000 },
        { "increase_corner_radius", "Increase Corner Radius", 16 },
        { "decrease_corner_radius", "Decrease Corner Radius", 16 },
        { "paste", "Paste", 256 },
        { "select_all_annotations", "Select All Annotations", 256 },
        { "copy_selected_annotations", "Copy Selected Annotations", 256 },
        { "cut_selected_annotations", "Cut Selected Annotations", 256 },
        { "duplicate_selection", "Duplicate Selection", 256 },
        { "escape", "Escape", 0x2000 },
        { "check_for_updates", "Check for Updates", 4096 },
        { "toggle_corner_radius_editor", "Show/Hide Corner Radius Editor", 4096 },
        { "toggle_layer_search", "Show/Hide Layer Search", 4096 },
        { "toggle_keyboard_shortcuts", "Show/Hide Keyboard Shortcuts", 4096 },
        { "toggle_combos", "Show/Hide Combos", 4096 },
        { "toggle_command_palette", "Show/Hide Command Palette", 4096 },
        { "toggle_font_family", "Show/Hide Font Selector", 4096 },
        { "toggle_board_search", "Show/Hide Board Search", 4096 },
        { "toggle_settings", "Show/Hide Settings", 4096 },
        { "toggle_color_selector", "Show/Hide Color Selector", 4096 },
        { "toggle_ai", "Show/Hide AI Prompt", 4096 },
        { "generate_ai_annotations", "Generate Annotations with AI", 0x2000 },
        { "set_size_level_0", "Set size - Level 0", 8 },
        { "set_size_level_1", "Set size - Level 1", 8 },
        { "set_size_level_2", "Set size - Level 2", 8 },
        { "set_size_level_3", "Set size - Level 3", 8 },
        { "set_size_level_4", "Set size - Level 4", 8 },
        { "set_size_level_5", "Set size - Level 5", 8 },
        { "set_size_level_6", "Set size - Level 6", 8 },
        { "set_size_level_7", "Set size - Level 7", 8 },
        { "set_size_level_8", "Set size - Level 8", 8 },
        { "set_size_level_9", "Set size - Level 9", 8 },
        { "set_transparency_level_0", "Set Transparency to 0%", 2 },
        { "set_corner_radius_level_0", "Set Corner Radius - Level 0 (set corner radius to 0.0)",
            16 },
        { "set_transparency_level_1", "Set Transparency to 10%", 2 },
        { "set_corner_radius_level_1", "Set Corner Radius - Level 1 (set corner radius to 8.0)",
            16 },
        { "set_transparency_level_2", "Set Transparency to 20%", 2 },
        { "set_corner_radius_level_2", "Set Corner Radius - Level 2 (set corner radius to 16.0)",
            16 },
        { "set_transparency_level_3", "Set Transparency to 30%", 2 },
        { "set_corner_radius_level_3", "Set Corner Radius - Level 3 (set corner radius to 24.0)",
            16 },
        { "set_transparency_level_4", "Set Transparency to 40%", 2 },
        { "set_corner_radius_level_4", "Set Corner Radius - Level 4 (set corner radius to 32.0)",
            16 },
        { "set_transparency_level_5", "Set Transparency to 50%", 2 },
        { "set_corner_radius_level_5", "Set Corner Radius - Level 5 (set corner radius to 40.0)",
            16 },
        { "set_transparency_level_6", "Set Transparency to 60%", 2 },
        { "set_corner_radius_level_6", "Set Corner Radius - Level 6 (set corner radius to 48.0)",
            16 },
        { "set_transparency_level_7", "Set Transparency to 70%", 2 },
        { "set_corner_radius_level_7", "Set Corner Radius - Level 7 (set corner radius to 56.0)",
            16 },
        { "set_transparency_level_8", "Set Transparency to 80%", 2 },
        { "set_corner_radius_level_8", "Set Corner Radius - Level 8 (set corner radius to 64.0)",
            16 },
        { "set_transparency_level_9", "Set Transparency to 90%", 2 },
        { "set_corner_radius_level_9", "Set Corner Radius - Level 9 (set corner radius to 72.0)",
            16 },
        { "move_selected_annotations_left", "Move left", 64 },
        { "move_selected_annotations_right", "Move right", 64 },
        { "move_selected_annotations_up", "Move up", 64 },
        { "move_selected_annotations_down", "Move down", 64 },
        { "move_selected_annotations_left_fast", "Move left x 10", 64 },
        { "move_selected_annotations_right_fast", "Move right x 10", 64 },
        { "move_selected_annotations_up_fast", "Move up x 10", 64 },
        { "move_selected_annotations_down_fast", "Move down x 10", 64 },
        { "auto_size_text", "Auto Size Text", 0x4000 },
        { "auto_height_text", "Auto Height Text", 0x4000 },
        { "fixed_size_text", "Fixed Size Text", 0x4000 },
        { "apply_font_family", "Apply Font Family", 0x14000 },
        { "toggle_bold", "Toggle Bold", 0x4000 },
        { "increase_text_size", "Increase Text Size", 0x14000 },
        { "decrease_text_size", "Decrease Text Size", 0x14000 },
        { "align_text_left", "Align Text Left", 0x4000 },
        { "align_text_center", "Align Text Center", 0x4000 },
        { "align_text_right", "Align Text Right", 0x4000 },
        { "toggle_underline", "Toggle Underline", 0x4000 },
        { "toggle_italic", "Toggle Italic", 0x4000 },
        { "reset_line_height", "Auto Line Height", 0x4000 },
        { "increase_line_height", "Increase Line Height", 0x4000 },
        { "decrease_line_height", "Decrease Line Height", 0x4000 },
        { "set_rotation_level_0", "Rotate to 12 o'clock", 0x80 },
        { "set_rotation_level_1", "Rotate to 1 o'clock", 0x80 },
        { "set_rotation_level_2", "Rotate to 2 o'clock", 0x80 },
        { "set_rotation_level_3", "Rotate to 3 o'clock", 0x80 },
        { "set_rotation_level_4", "Rotate to 4 o'clock", 0x80 },
        { "set_rotation_level_5", "Rotate to 5 o'clock", 0x80 },
        { "set_rotation_level_6", "Rotate to 6 o'clock", 0x80 },
        { "set_rotation_level_7", "Rotate to 7 o'clock", 0x80 },
        { "set_rotation_level_8", "Rotate to 8 o'clock", 0x80 },
        { "set_rotation_level_9", "Rotate to 9 o'clock", 0x80 },
        { "set_stroke_width", "Set Stroke Width", 0x10008 },
        { "set_text_size", "Set Text Size", 0x14000 },
        { "set_absolute_width", "Set Absolute Width", 0x10020 },
        { "set_absolute_height", "Set Absolute Height", 0x10020 },
        { "set_relative_scale", "Set Relative Scale", 0x10020 },
        { "update_position", "Update Position", 0x10080 },
        { "set_rotation", "Set Rotation", 0x10080 },
        { "set_corner_radius", "Set Corner Radius", 0x10010 },
        { "update_individual_corner_radius", "Update Individual Corner Radius", 0x10010 },
        { "set_width", "Set Width", 0x110000 },
        { "set_height", "Set Height", 0x110000 },
        { "set_line_height", "Set Line Height", 0x14000 },
        { "set_zoom_scale", "Set Zoom Scale", 0x50000 },
        { "update_zoom_offset", "Update Zoom Offset", 0x50000 },
        { "scale_up_selected_annotations",
            "Scale Up Selected Annotations (resize keeping aspect ratio)", 0x20 },
        { "scale_down_selected_annotations",
            "Scale Down Selected Annotations (resize keeping aspect ratio)", 0x20 },
        { "set_scale_level_0", "Set Scale - Level 0 (set height 18.0 while keeping aspect ratio)",
            0x20 },
        { "set_scale_level_5", "Set Scale - Level 5 (set height 180.0 while keeping aspect ratio)",
            0x20 },
        { "center_vertically", "Center Vertically", 0x80 },
        { "center_horizontally", "Center Horizontally", 0x80 },
        { "align_vertically", "Align Vertically", 0x80 },
        { "align_horizontally", "Align Horizontally", 0x80 },
        { "align_left", "Align Left", 0x80 },
        { "align_right", "Align Right", 0x80 },
        { "align_top", "Align Top", 0x80 },
        { "align_bottom", "Align Bottom", 0x80 },
        { "flip_vertically", "Flip Vertically", 0x80 },
        { "flip_horizontally", "Flip Horizontally", 0x80 },
        { "fit_to_screen", "Fit to Screen", 0x80 },
        { "distribute_horizontally", "Distribute Horizontally", 0x80 },
        { "distribute_vertically", "Distribute Vertically", 0x80 },
        { "toggle_presentation_mode", "Enable/Disable Presentation Mode", 0x40000 },
        { "toggle_indicator", "Show/Hide Top Left Indicator", 0x40000 },
        { "toggle_window_visibility", "Global Hotkey", 0x800 },
        { "toggle_desktop_icons", "Show/Hide Desktop Icons", 0x40000 },
        { "toggle_pass_through", "Enable/Disable Passthrough Mode", 0x800 },
        { "toggle_background", "Show/Hide Background", 0x40000 },
        { "set_background_color", "Set Background Color", 0x50000 },
        { "toggle_blackboard", "Show/Hide Blackboard", 0x200 },
        { "toggle_whiteboard", "Show/Hide Whiteboard", 0x200 },
        { "toggle_ui", "Show/Hide UI", 0x1000 },
        { "toggle_left_toolbar", "Expand/Collapse Left Toolbar", 0x1000 },
        { "toggle_right_toolbar", "Expand/Collapse Right Toolbar", 0x1000 },
        { "toggle_bottom_toolbar", "Expand/Collapse Bottom Toolbar", 0x1000 },
        { "disable_zoom_out", "Disable Zoom Out Below 100%", 0x40000 },
        { "increase_zoom", "Increase Zoom", 0x40000 },
        { "decrease_zoom", "Decrease Zoom", 0x40000 },
        { "toggle_zoom", "Toggle Zoom", 0x40000 },
        { "toggle_zoom_effect", "Enable/Disable Zoom Animation", 0x40000 },
        { "set_zoom_level", "Set Zoom Level", 0x50000 },
        { "zoom_to_selection", "Zoom to Selection", 0x40000 },
        { "center_on_selection", "Center on Selection", 0x40000 },
        { "zoom_fit_all_content", "Zoom Fit All Content", 0x40000 },
        { "reset_zoom", "Reset Zoom", 0x40000 },
        { "set_zoom_level_100", "Zoom 100%", 0x40000 },
        { "set_zoom_level_200", "Zoom 200%", 0x40000 },
        { "set_zoom_level_300", "Zoom 300%", 0x40000 },
        { "set_zoom_level_400", "Zoom 400%", 0x40000 },
        { "set_zoom_level_500", "Zoom 500%", 0x40000 },
        { "set_zoom_level_600", "Zoom 600%", 0x40000 },
        { "set_zoom_level_700", "Zoom 700%", 0x40000 },
        { "set_zoom_level_800", "Zoom 800%", 0x40000 },
        { "set_zoom_level_900", "Zoom 900%", 0x40000 },
        { "focus_active_board", "Focus Active Board", 0x1000 },
        { "create_board", "Create New Board", 0x80000 },
        { "delete_active_board", "Delete Active Board", 0x80000 },
        { "create_folder", "Create New Folder", 0x80000 },
        { "toggle_folders", "Expand/Collapse All Folders", 0x1000 },
        { "delete_folder", "Delete Folder", 0x90000 },
        { "rename_folder", "Rename Folder", 0x90000 },
        { "rename_board", "Rename Board", 0x80000 },
        { "select_board", "Select Board", 0x90000 },
        { "move_board", "Move Board", 0x90000 },
        { "duplicate_board", "Duplicate Board", 0x80000 },
        { "switch_to_next_board", "Switch to Next Board", 0x80000 },
        { "switch_to_previous_board", "Switch to Previous Board", 0x80000 },
        { "switch_to_previously_active_board", "Switch to Previously Active Board", 0x80000 },
        { "copy_explorer_item", "Copy Explorer Item", 0x90000 },
        { "open_board_or_folder", "Open lumidoc File", 0x80000 },
        { "save_as", "Save As lumidoc File", 0x80000 },
        { "save_as_sketch", "Save as Sketch File", 0x80000 },
        { "save_workspace_as", "Save Workspace As lumidoc File", 0x80000 },
    };
    // The eight scale levels not listed are checked with their command file.
    EXPECT_EQ(registry.commands().size(), qsizetype(std::size(rows)) + 8);
    // The count and this loop complement each other: the lookups catch a row whose command is
    // missing or different, and the count catches a registered command that has no row. The first
    // missing command ends the test, because the lines after the lookup use the pointer.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        const CommandRegistry::CommandPointer registered = registry.getCommand(row.id);
        ASSERT_TRUE(registered);
        EXPECT_EQ(registered->id(), QString::fromLatin1(row.id));
        EXPECT_EQ(registered->name(), QString::fromLatin1(row.name));
        EXPECT_EQ(registered->commandGroup().rawValue(), row.group);
        // Commands driven only by a value, or doing nothing, have no glyph, but for two.
        const std::string_view id(row.id);
        // Decides which commands must lack a glyph. Draggable value commands are recognised by
        // their class, except set_rotation and set_line_height, which do have one; the ids named
        // first are value-driven commands outside that rule. A new command without a glyph has to
        // be named here unless it is a draggable value command.
        const bool isValueCommand = id == "set_zoom_level" || id == "update_color"
            || id == "copy_explorer_item" || id == "set_background_color"
            || id == "update_image_opacity" || id == "delete_folder" || id == "rename_folder"
            || id == "select_board" || id == "move_board"
            || (dynamic_cast<const DraggableValueCommand*>(registered.get()) && id != "set_rotation"
                && id != "set_line_height");
        // The comparison works both ways: a value command that gains a glyph fails just as an
        // ordinary command that loses its glyph does.
        EXPECT_EQ(registered->visualAid().has_value(), !isValueCommand);
        // Looking the shortcut up must lead back to the same command. When two commands share a
        // shortcut the later one holds it, so this fails for the earlier one and thereby shows
        // that no two defaults collide. Commands without a shortcut are skipped, as an empty one
        // identifies nobody.
        const Keybinding shortcut = registered->keybinding();
        if (!shortcut.isEmpty()) {
            EXPECT_EQ(registry.getCommand(shortcut), registered);
        }
    }
}

TEST_F(CommandRegistrationTest, ApplicationCommandsCarryTheirOwnShortcuts)
{
    const ModifierFlags ctrl(ModifierFlags::command);
    const ModifierFlags ctrlAlt(ModifierFlags::command | ModifierFlags::option);
    // Each case gives the key twice, as a key code and as the letter shown for it, because the
    // shortcut built by the command carries both.
    const struct {
        const char* id;
        quint16 keyCode;
        const char* text;
        ModifierFlags modifiers;
    } cases[] = {
        { "quit_app", 12, "Q", ctrl },
        { "hide_app", 4, "H", ctrl },
        { "hide_others", 4, "H", ctrlAlt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // The default table must not list these ids. It shows that the shortcut compared below was
        // built by the command itself and did not come from a table row.
        EXPECT_FALSE(DefaultKeybindings::keybindings().contains(c.id));
        const Keybinding shortcut = command(c.id).keybinding();
        // Two ways of building the same shortcut must agree. For quit_app, code 12 with the letter
        // Q spelled out equals what fromKeyCode derives from 12 alone, so the letter for a code is
        // checked as well.
        EXPECT_EQ(shortcut, Keybinding(c.keyCode, c.modifiers, { c.text, c.modifiers }));
        EXPECT_EQ(shortcut, Keybinding::fromKeyCode(c.keyCode, c.modifiers));
    }
    EXPECT_TRUE(command("toggle_indicator").keybinding().isEmpty());
    // The counterpart of the cases above: undo has no shortcut of its own making and reports the
    // one the default table builds in.
    EXPECT_EQ(command("undo").keybinding(), DefaultKeybindings::builtInKeybinding("undo"));
}

TEST_F(CommandRegistrationTest, BoardCommandsTakeTheirShortcutsFromTheDefaultTable)
{
    // The local names differ from the flags they hold: ctrl is the command flag, alt is option,
    // and the Super part of altSuper and ctrlSuper is the control flag. Read the flags, not the
    // names, when adding a case.
    const ModifierFlags ctrl(ModifierFlags::command);
    const ModifierFlags ctrlShift(ModifierFlags::command | ModifierFlags::shift);
    const ModifierFlags alt(ModifierFlags::option);
    const ModifierFlags altSuper(ModifierFlags::option | ModifierFlags::control);
    const ModifierFlags ctrlSuper(ModifierFlags::command | ModifierFlags::control);
    // Some shortcuts are given by character and others by key code, following the way each key is
    // identified. The last four cases expect an empty shortcut: those commands act on a particular
    // board or folder, and a default key appearing on them would fail here.
    const struct {
        const char* id;
        Keybinding shortcut;
    } cases[] = {
        { "create_board", Keybinding(QStringLiteral("N"), ctrl) },
        { "create_folder", Keybinding(QStringLiteral("N"), ctrlShift) },
        { "duplicate_board", Keybinding(QStringLiteral("N"), ctrlSuper) },
        { "focus_active_board", Keybinding(QStringLiteral("K"), ctrlShift) },
        { "rename_board", Keybinding::fromKeyCode(36, alt) },
        { "delete_active_board", Keybinding::fromKeyCode(51, ctrlShift) },
        { "switch_to_next_board", Keybinding::fromKeyCode(124, alt) },
        { "switch_to_previous_board", Keybinding::fromKeyCode(123, alt) },
        { "switch_to_previously_active_board", Keybinding::fromKeyCode(123, altSuper) },
        { "select_board", Keybinding() },
        { "rename_folder", Keybinding() },
        { "delete_folder", Keybinding() },
        { "move_board", Keybinding() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(command(c.id).keybinding(), c.shortcut);
    }
}

TEST_F(CommandRegistrationTest, PanelAndPageTogglesAreRegisteredInTheirPlaces)
{
    // Of two commands the user gave one shortcut, the one registered later holds it.
    const struct {
        const char* earlier;
        const char* later;
    } pairs[] = {
        { "escape", "check_for_updates" },
        { "check_for_updates", "toggle_corner_radius_editor" },
        { "toggle_corner_radius_editor", "update_individual_corner_radius" },
        { "update_individual_corner_radius", "toggle_layer_search" },
        { "toggle_layer_search", "toggle_keyboard_shortcuts" },
        { "toggle_keyboard_shortcuts", "toggle_combos" },
        { "toggle_combos", "toggle_command_palette" },
        { "toggle_command_palette", "toggle_font_family" },
        { "toggle_font_family", "toggle_board_search" },
        { "toggle_board_search", "toggle_settings" },
        { "toggle_settings", "toggle_color_selector" },
        { "toggle_color_selector", "toggle_ai" },
        { "toggle_ai", "generate_ai_annotations" },
        { "insert_image", "toggle_sections" },
        { "toggle_sections", "send_backward" },
        { "toggle_whiteboard", "toggle_ui" },
        { "toggle_ui", "toggle_left_toolbar" },
        { "toggle_left_toolbar", "toggle_right_toolbar" },
        { "toggle_right_toolbar", "toggle_bottom_toolbar" },
        { "toggle_bottom_toolbar", "disable_zoom_out" },
        { "create_folder", "toggle_folders" },
        { "toggle_folders", "delete_folder" },
    };
    // A key without modifiers, given to both commands of a pair. Whatever key is used here must
    // not be a default of another command, or a third command could take the lookup.
    const Keybinding shared(QStringLiteral("F13"), {});
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.later);
        // Every pair gets its own overrides and its own registry, so the shared key belongs to two
        // commands only. Left over from an earlier pair, it would also belong to commands
        // registered later and the lookup could name one of those.
        InMemoryKeybindingsSource overrides;
        overrides.updateKeybinding(QString::fromLatin1(pair.earlier), shared);
        overrides.updateKeybinding(QString::fromLatin1(pair.later), shared);
        // The overrides are filled before the registry is built on them and before the commands
        // are entered. The managers passed next are the fixture's own; the shared key reaches the
        // commands through the registry's peers.
        CommandRegistry fresh { CommandRegistryPeers { overrides, store.get() } };
        registerCommands(fresh, managers());
        ASSERT_TRUE(fresh.getCommand(shared));
        // The lookup by shortcut makes the order visible. If toggle_settings and
        // toggle_color_selector were swapped in the table, the key would lead to toggle_settings
        // and the pair would fail.
        EXPECT_EQ(fresh.getCommand(shared)->id(), QString::fromLatin1(pair.later));
    }
}

TEST_F(CommandRegistrationTest, EveryPalettePageRegistersItsToggleFromItsRow)
{
    // The expectations come from the page rows themselves, so a new page is covered without a
    // change here. What is tested is that registration carries the row's fields over unchanged.
    for (const PalettePage& page : PalettePages::rows()) {
        SCOPED_TRACE(page.toggleId.data());
        // Casting the address gives null for a command of another class, which the assertion below
        // reports for this page alone. An id that is not registered at all throws earlier, in
        // command().
        const auto* toggle
            = dynamic_cast<const ToggleViewCommand*>(&command(QString(page.toggleId)));
        ASSERT_TRUE(toggle);
        EXPECT_EQ(toggle->content(), page.content);
        EXPECT_EQ(toggle->name(), QString::fromUtf8(page.toggleName));
        EXPECT_EQ(toggle->description(), QString::fromUtf8(page.toggleDescription));
        EXPECT_EQ(toggle->order(), page.toggleOrder);
        EXPECT_EQ(toggle->commandGroup().rawValue(), CommandGroup::Views);
        // A row without a key name stands for a toggle without a shortcut. The null has to be
        // tested first, because a key built from a row's name and modifiers is meant only for rows
        // that name a key.
        const Keybinding key = page.keyName
            ? Keybinding(QString::fromLatin1(page.keyName), ModifierFlags(page.keyModifiers))
            : Keybinding();
        EXPECT_EQ(toggle->keybinding(), key);
        // Besides carrying the key, the toggle must be the command that holds it. A command
        // registered later with the same key would take it over, and the comparison above alone
        // would not notice.
        if (!key.isEmpty()) {
            ASSERT_TRUE(registry.getCommand(key));
            EXPECT_EQ(registry.getCommand(key)->id(), QString(page.toggleId));
        }
    }
}

TEST_F(CommandRegistrationTest, TheExplorerFocusCommandsNeedTheSidebar)
{
    // The fixture's managers have no left toolbar, so registration leaves these three out instead
    // of entering commands that would have nothing to act on.
    EXPECT_FALSE(registry.getCommand(QStringLiteral("focus_board_explorer")));
    EXPECT_FALSE(registry.getCommand(QStringLiteral("focus_layers_explorer")));
    EXPECT_FALSE(registry.getCommand(QStringLiteral("rename_layer")));

    // Declared before the registry that is filled with it, so the toolbar manager is destroyed
    // after the commands that were given its address.
    LeftToolbarManager left(uiManager);
    CommandManagers managers { store.get(), &uiManager, &windowControl, &keybindings, &zoom };
    managers.boardManager = &boardManager;
    managers.clock = &clock;
    managers.leftToolbarManager = &left;
    // A second registry is needed because the fixture's one was already filled without the toolbar
    // in the constructor.
    CommandRegistry withSidebar(CommandRegistryPeers { keybindings, store.get() });
    registerCommands(withSidebar, managers);
    const ModifierFlags ctrlShift(ModifierFlags::command | ModifierFlags::shift);
    const struct {
        const char* id;
        const char* name;
        const char* icon;
        Keybinding shortcut;
    } cases[] = {
        { "focus_board_explorer", "Focus Board Explorer", "sidebar.left",
            Keybinding(QStringLiteral("E"), ctrlShift) },
        { "focus_layers_explorer", "Focus Layers Explorer", "square.on.square",
            Keybinding(QStringLiteral("R"), ctrlShift) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const CommandRegistry::CommandPointer found = withSidebar.getCommand(c.id);
        // Covers two failures at once: casting a null pointer gives null, so a command that is
        // missing and one of the wrong class both stop the test before the pointer is used.
        ASSERT_TRUE(dynamic_cast<FocusLeftToolbarContentCommand*>(found.get()));
        EXPECT_EQ(found->name(), QString::fromLatin1(c.name));
        EXPECT_EQ(found->commandGroup().rawValue(), CommandGroup::Views);
        EXPECT_EQ(found->visualAid(), VisualAid::icon(QString::fromLatin1(c.icon)));
        EXPECT_EQ(found->keybinding(), c.shortcut);
    }
    // Renaming a layer depends on the toolbar like the two focus commands, but belongs to the
    // editing group and is no focus command, so it is checked apart from the loop.
    const CommandRegistry::CommandPointer rename
        = withSidebar.getCommand(QStringLiteral("rename_layer"));
    ASSERT_TRUE(rename);
    EXPECT_EQ(rename->name(), QStringLiteral("Rename Layer"));
    EXPECT_EQ(rename->commandGroup().rawValue(), CommandGroup::SelectionAndEditing);
    EXPECT_EQ(rename->visualAid(), VisualAid::icon(QStringLiteral("pencil.and.outline")));
    EXPECT_EQ(rename->keybinding(),
        Keybinding(QStringLiteral("R"), ModifierFlags(ModifierFlags::command)));
}

TEST_F(CommandRegistrationTest, EveryToolCommandLeavesTheStoreOnItsToolAndFill)
{
    // The order of the cases matters. A filled tool comes before an unfilled one, so that the fill
    // has to be switched off and is not merely still off: rectangle_filled is followed by eraser,
    // circle_filled by pen. The second rectangle_filled is followed by the plain rectangle, where
    // the tool stays the same and only the fill changes.
    const struct {
        const char* id;
        AnnotationType tool;
        bool isFilled;
    } cases[] = {
        { "change_tool_rectangle_filled", AnnotationType::rectangle, true },
        { "change_tool_eraser", AnnotationType::eraser, false },
        { "change_tool_circle_filled", AnnotationType::circle, true },
        { "change_tool_pen", AnnotationType::pen, false },
        { "change_tool_rectangle_filled", AnnotationType::rectangle, true },
        { "change_tool_rectangle", AnnotationType::rectangle, false },
        { "change_tool_circle", AnnotationType::circle, false },
        { "change_tool_line", AnnotationType::line, false },
        { "change_tool_arrow", AnnotationType::arrow, false },
        { "change_tool_text", AnnotationType::text, false },
        { "change_tool_snip", AnnotationType::snip, false },
        { "change_tool_move", AnnotationType::move, false },
        { "change_tool_hand", AnnotationType::hand, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        run(c.id);
        EXPECT_EQ(store->currentTool(), c.tool);
        EXPECT_EQ(store->isFilled(), c.isFilled);
        // The cast to a reference throws if the command is of another class, which fails the test.
        // The command's own tool and fill are compared too, so they cannot drift from what running
        // it does to the store.
        const auto& tool = dynamic_cast<const ChangeToolCommand&>(command(c.id));
        EXPECT_EQ(tool.tool(), c.tool);
        EXPECT_EQ(tool.isFilled(), c.isFilled);
        // The description is put together from the whole name, so the pen's reads "Set tool to
        // Change Tool to Pen".
        EXPECT_EQ(command(c.id).description(), "Set tool to " + command(c.id).name());
    }
}

TEST_F(CommandRegistrationTest, LeavingTextInputReturnsToThePen)
{
    // Starts from a filled shape with no text being edited. The command must then still switch to
    // the pen and also clear the fill, which a mere change of tool type would leave on.
    run("change_tool_circle_filled");
    run("exit_text_input_mode");
    EXPECT_EQ(store->currentTool(), AnnotationType::pen);
    EXPECT_FALSE(store->isFilled());

    run("change_tool_text");
    // The id belongs to no annotation on the board. Leaving text input has to clear the editing
    // mark all the same, and not depend on finding the text.
    const QUuid edited = QUuid::createUuid();
    store->setCurrentlyEditingTextAnnotation(edited);
    run("exit_text_input_mode");
    EXPECT_FALSE(store->currentlyEditingTextAnnotation().has_value());
    EXPECT_EQ(store->currentTool(), AnnotationType::pen);
}

TEST_F(CommandRegistrationTest, ClearUndoAndRedoWorkOnTheBoard)
{
    // Three steps go into the history: two drawings and the clearing. Undoing the clearing gives
    // back both items in one step, and redoing it empties the board again.
    draw(makeRectangle(0, 0));
    draw(makeRectangle(20, 20));
    run("clear_annotations");
    EXPECT_TRUE(store->annotations().empty());
    run("undo");
    EXPECT_EQ(store->annotations().size(), 2u);
    run("redo");
    EXPECT_TRUE(store->annotations().empty());
    run("undo");
    // The first of these two undoes the redone clearing, which gives two items; the second takes
    // back the later drawing and leaves one.
    run("undo");
    EXPECT_EQ(store->annotations().size(), 1u);
}

TEST_F(CommandRegistrationTest, TheViewSwitchesFlipAndLeaveTheHistoryAlone)
{
    // Drawn first so that the history has one known step on top, which the undo at the end can be
    // measured against.
    draw(makeRectangle(0, 0));
    // The starting values are read and not assumed, so the test holds whatever the defaults are,
    // as long as a run flips them.
    const bool labels = store->areDimensionLabelsEnabled();
    const bool guides = store->areSnapGuidesEnabled();
    const bool presenting = store->isPresentationModeEnabled();
    const size_t savesBefore = saveRequests();

    for (const char* id : { "toggle_dimension_labels", "toggle_snap_guides",
             "toggle_presentation_mode", "toggle_indicator" })
        run(id);
    EXPECT_EQ(store->areDimensionLabelsEnabled(), !labels);
    EXPECT_EQ(store->areSnapGuidesEnabled(), !guides);
    EXPECT_EQ(store->isPresentationModeEnabled(), !presenting);
    // Compared with a fixed value, unlike the others: the indicator starts out visible, so one
    // toggle hides it.
    EXPECT_FALSE(uiManager.isIndicatorVisible());
    // The switches are saved although they are not undoable, so requests for saving must have
    // grown while the history did not.
    EXPECT_GT(saveRequests(), savesBefore);

    // Undo after them undoes the drawing before them.
    run("undo");
    EXPECT_TRUE(store->annotations().empty());
    EXPECT_EQ(store->areDimensionLabelsEnabled(), !labels);
}

TEST_F(CommandRegistrationTest, WindowCommandsGoToTheWindowManager)
{
    // Created before the first run so that it catches both messages. The list is compared as a
    // whole, which also fixes their order and rules out extra lines in that category.
    CategoryLog log("app.lumivo.TogglePassthroughCommand");
    run("toggle_pass_through");
    EXPECT_TRUE(windowControl.passthrough);
    run("toggle_pass_through");
    EXPECT_FALSE(windowControl.passthrough);
    EXPECT_EQ(
        log.lines(), (QStringList { "Pass-through mode enabled", "Pass-through mode disabled" }));

    // The fake only counts, so this shows that one run asks for exactly one toggle and does not
    // show whether the window ends up open or closed.
    run("toggle_window_visibility");
    EXPECT_EQ(windowControl.toggles, 1);
}

TEST_F(CommandRegistrationTest, HideHidesEveryWindowOfTheProgram)
{
    // Both widgets must be shown first; a widget that was never shown counts as not visible and
    // would pass the checks without the command doing anything. Two are used so that hiding just
    // one window fails.
    QWidget first;
    QWidget second;
    first.show();
    second.show();
    run("hide_app");
    EXPECT_FALSE(first.isVisible());
    EXPECT_FALSE(second.isVisible());
}

TEST_F(CommandRegistrationTest, HideOthersSaysSoWhereItCannotWork)
{
    // Turns the category's info messages on, since the expected message is logged at that level
    // and a filter that drops it would leave the log empty.
    QLoggingCategory::setFilterRules(QStringLiteral("app.lumivo.HideOthersCommand.info=true"));
    CategoryLog log("app.lumivo.HideOthersCommand");
    run("hide_others");
    // Stops the test when the count is wrong, because the next line reads the first entry and an
    // empty list has none.
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines()[0].startsWith("Hiding other programs is not possible"));
}

TEST_F(CommandRegistrationTest, NudgeCommandsMoveTheSelectionByTheirOffsets)
{
    const Annotation item = draw(makeRectangle(0, 0));
    store->setSelectedAnnotations({ item.id });
    // One case for each direction, alternating between the plain step of 1 and the fast step of
    // 10. Y grows downwards, so moving up is a negative y. Description and icon are compared as
    // well: the fast commands say "x 10" but share the arrow of the plain ones.
    const struct {
        const char* id;
        QPointF offset;
        const char* description;
        const char* icon;
    } cases[] = {
        { "move_selected_annotations_up", { 0, -1 }, "Move selected annotations up", "arrow.up" },
        { "move_selected_annotations_down_fast", { 0, 10 }, "Move selected annotations down x 10",
            "arrow.down" },
        { "move_selected_annotations_left", { -1, 0 }, "Move selected annotations left",
            "arrow.left" },
        { "move_selected_annotations_right_fast", { 10, 0 }, "Move selected annotations right x 10",
            "arrow.right" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // Read anew for each case because the moves add up: the corner goes from (0, 0) to (0,
        // -1), (0, 9), (-1, 9) and (9, 9). Comparing with the position just before keeps the cases
        // independent of their order.
        const QPointF before = store->getAnnotationById(item.id)->points.front();
        run(QString::fromLatin1(c.id));
        EXPECT_EQ(store->getAnnotationById(item.id)->points.front(), before + c.offset);
        EXPECT_EQ(command(c.id).description(), QString::fromLatin1(c.description));
        EXPECT_EQ(command(c.id).visualAid(), VisualAid::icon(QString::fromLatin1(c.icon)));
    }
    // The presses came close together: one step takes them all back.
    run("undo");
    EXPECT_EQ(store->getAnnotationById(item.id)->points.front(), QPointF(0, 0));
}

TEST_F(CommandRegistrationTest, ArrangementAndSelectionCommandsGoToTheStore)
{
    // The ids are listed from the bottom to the top, in drawing order. With a selected, the list
    // goes from a b c to b c a at the front, b a c one step back, a b c at the back and b a c one
    // step forward.
    const Annotation a = draw(makeRectangle(0, 0));
    const Annotation b = draw(makeRectangle(20, 0));
    const Annotation c = draw(makeRectangle(40, 0));
    store->setSelectedAnnotations({ a.id });
    run("bring_to_front");
    EXPECT_EQ(ids(), (std::vector<QUuid> { b.id, c.id, a.id }));
    run("send_backward");
    EXPECT_EQ(ids(), (std::vector<QUuid> { b.id, a.id, c.id }));
    run("send_to_back");
    EXPECT_EQ(ids(), (std::vector<QUuid> { a.id, b.id, c.id }));
    run("bring_forward");
    EXPECT_EQ(ids(), (std::vector<QUuid> { b.id, a.id, c.id }));
    // Takes back the last move only. Unlike the nudges, arrangement commands run one after another
    // stay separate steps in the history.
    run("undo");
    EXPECT_EQ(ids(), (std::vector<QUuid> { a.id, b.id, c.id }));

    // From the bottom, previous wraps to the top; from the top, next wraps to the bottom.
    run("select_previous_annotation");
    EXPECT_EQ(store->selectedAnnotations(), QSet<QUuid> { c.id });
    run("select_next_annotation");
    EXPECT_EQ(store->selectedAnnotations(), QSet<QUuid> { a.id });

    // Leaves the move tool, if it was active, so the check below shows that selecting everything
    // switches to it.
    run("change_tool_pen");
    run("select_all_annotations");
    EXPECT_EQ(store->currentTool(), AnnotationType::move);
    EXPECT_EQ(store->selectedAnnotations(), (QSet<QUuid> { a.id, b.id, c.id }));
}

} // namespace

// Adds a reading of the style's opacity, the reverse of the transparency the commands are named
// after: 30% transparency reads as 0.7.
class OpacityAndRadiusCommandsTest : public CommandRegistrationTest {
protected:
    double opacity() const { return store->currentStyle().leadingOpacity(); }
};

// Level n stands for n tenths of transparency, so the expected opacity is 1 - n / 10: level 0
// gives 1.0, level 9 gives 0.1 and level 3 gives 0.7. The store's current style and the selected
// item's fill must both follow, and the tolerance only absorbs rounding.
TEST_F(OpacityAndRadiusCommandsTest, TransparencyLevelsSetTheStyleAndTheSelectionAsOneStep)
{
    Annotation rectangle = makeRectangle(0, 0);
    draw(rectangle);
    store->setSelectedAnnotations({ rectangle.id });
    for (const auto& [id, expected] : { std::pair { "set_transparency_level_0", 1.0 },
             { "set_transparency_level_9", 0.1 }, { "set_transparency_level_3", 0.7 } }) {
        run(id);
        EXPECT_NEAR(opacity(), expected, 1e-12) << id;
        EXPECT_NEAR(store->annotations()[0].fillStyle.leadingOpacity(), expected, 1e-12);
    }
    // Undoes level 3, so the item returns to the 0.1 of level 9. The loop looked at the fill and
    // this looks at the border: both are changed by a run and both come back with a single undo.
    run("undo");
    EXPECT_NEAR(store->annotations()[0].borderStyle.leadingOpacity(), 0.1, 1e-12);
}

TEST_F(OpacityAndRadiusCommandsTest, TransparencyStepsStartFromTheCurrentStyleAndStopAtTheEnds)
{
    // A step is 0.05, and more transparency means less opacity: 0.5 becomes 0.45 or 0.55. The last
    // two cases sit at the ends, where a full step would reach 0 or 1; there the opacity stays at
    // 0.05 and 0.95.
    const struct {
        ColorStyle current;
        const char* id;
        double expected;
    } cases[] = {
        { ColorStyle(Color { 1, 0, 0, 0.5 }), "increase_transparency", 0.45 },
        { ColorStyle(Color { 1, 0, 0, 0.5 }), "decrease_transparency", 0.55 },
        { ColorStyle(Color { 1, 0, 0, 0.05 }), "increase_transparency", 0.05 },
        { ColorStyle(Color { 1, 0, 0, 0.95 }), "decrease_transparency", 0.95 },
    };
    for (const auto& c : cases) {
        // Sets the starting style for each case, so that a step never builds on the result of the
        // one before.
        store->setCurrentStyle(c.current);
        run(c.id);
        EXPECT_NEAR(opacity(), c.expected, 1e-12) << c.id;
    }
}

TEST_F(OpacityAndRadiusCommandsTest, CornerRadiusCommandsChangeTheSelection)
{
    Annotation rectangle = makeRectangle(0, 0);
    // The rectangle gets a radius for one corner on top of its common radius, to show which
    // commands keep that single corner and which reset it.
    rectangle.topLeftRadius = 3;
    draw(rectangle);
    Annotation circle
        = makeAnnotation(AnnotationType::circle, { { 50, 0 }, { 60, 0 }, { 60, 10 }, { 50, 10 } });
    draw(circle);
    // The rectangle is annotation 0 and the circle is annotation 1 in the checks below. Both are
    // selected, so any difference between them comes from the command and not from the selection.
    store->setSelectedAnnotations({ rectangle.id, circle.id });

    // A step adds 1 to the common radius of both items, and leaves the rectangle's own corner at
    // 3.
    run("increase_corner_radius");
    EXPECT_DOUBLE_EQ(store->annotations()[1].cornerRadius, 1); // every kind
    EXPECT_EQ(store->annotations()[0].topLeftRadius, 3.0);
    // A level is a multiple of 8, so level 5 gives 40. Setting a level makes all corners equal,
    // which is why the rectangle's single-corner value is dropped here, while a step kept it.
    run("set_corner_radius_level_5");
    EXPECT_DOUBLE_EQ(store->annotations()[0].cornerRadius, 40);
    EXPECT_FALSE(store->annotations()[0].topLeftRadius);
    EXPECT_DOUBLE_EQ(store->annotations()[1].cornerRadius, 1); // circles keep theirs
    // Goes back to the radius after the step, 1, and not to the start: step and level are separate
    // entries in the history.
    run("undo");
    EXPECT_DOUBLE_EQ(store->annotations()[0].cornerRadius, 1);
    // Run twice on purpose: the first takes the radius from 1 to 0, and the second must leave it
    // at 0 and not make it negative.
    run("decrease_corner_radius");
    run("decrease_corner_radius");
    EXPECT_DOUBLE_EQ(store->annotations()[0].cornerRadius, 0);
}

TEST_F(CommandRegistrationTest, BackdropCommandsSwitchWithUndo)
{
    // Called directly on the store, not through run(), so the event has to be ended by hand.
    // Otherwise the blackboard and the whiteboard could share one undo step, and the undo below
    // would not stop at black.
    BoardBackdrop(*store).toggleBlackboard();
    endEvent();
    run("toggle_whiteboard");
    // Blackboard and whiteboard share one colour. Switching on the whiteboard therefore replaces
    // the black, and undoing it brings the black back.
    EXPECT_EQ(store->blackboardColor(), Color::white());
    run("undo");
    EXPECT_EQ(store->blackboardColor(), Color::black());
    run("toggle_blackboard");
    // With black already showing, the same command switches the board off, which is an empty
    // colour and not another one.
    EXPECT_FALSE(store->blackboardColor());

    const bool shown = store->isBackgroundEnabled();
    run("toggle_background");
    EXPECT_EQ(store->isBackgroundEnabled(), !shown);

    const ColorStyle backdrop = store->backgroundColor();
    run("set_background_color"); // by id it does nothing
    EXPECT_EQ(store->backgroundColor(), backdrop);
    auto& setter = dynamic_cast<SetBackgroundColorCommand&>(command("set_background_color"));
    // Two colours are set within one event, the first with true and the second with false. The
    // undo below leads to the first colour, blue, and not to the backdrop before both, so only the
    // second call's change is taken back.
    setter.execute(Color { 0, 0, 1, 1 }, true);
    setter.execute(Color { 0, 1, 0, 1 }, false);
    endEvent();
    run("undo");
    EXPECT_EQ(store->backgroundColor(), ColorStyle(Color { 0, 0, 1, 1 }));
}

TEST_F(CommandRegistrationTest, EditCommandsWithNothingSelectedDeleteNothingAndEmptyTheCopy)
{
    const Annotation a = makeRectangle(0, 0);
    // Adding the item, registering its undo and ending the event makes the drawing exactly one
    // step, which the undo at the end of the test relies on.
    store->appendAnnotation(a);
    store->registerUndo(a.id);
    endEvent();
    store->setSelectedAnnotations({ a.id });
    // Fills the copy first, since a copy that was empty from the start would not show that cutting
    // empties it. The selection is cleared only afterwards.
    run("copy_selected_annotations");
    ASSERT_EQ(store->copiedAnnotations().size(), 1u);
    store->setSelectedAnnotations({});
    // The cut comes last, so the two commands before it run while there is still a copy. After
    // each one the board must hold the same single, unchanged item.
    for (const char* id :
        { "delete_selected_annotations", "duplicate_selection", "cut_selected_annotations" }) {
        SCOPED_TRACE(id);
        run(id);
        EXPECT_EQ(store->annotations(), std::vector<Annotation> { a });
    }
    EXPECT_TRUE(store->copiedAnnotations().empty()); // emptied by the cut
    run("undo"); // the drawing itself: none of them left a step
    EXPECT_TRUE(store->annotations().empty());
}

TEST_F(CommandRegistrationTest, CutThenUndoBringsTheItemsBackWithTheCopyAndTheirPicture)
{
    // The clipboard outlives a test. A picture left on it would satisfy the wait below at once,
    // and the size check would then look at the wrong image.
    QGuiApplication::clipboard()->clear();
    const Annotation a = makeRectangle(0, 0, 100, 50);
    const Annotation b = makeRectangle(200, 0, 100, 50);
    // Each item gets an event of its own, so both drawings are separate steps and the undo after
    // the cut cannot take a drawing back along with it.
    for (const Annotation& item : { a, b }) {
        store->appendAnnotation(item);
        store->registerUndo(item.id);
        endEvent();
    }
    store->setSelectedAnnotations({ a.id, b.id });
    run("cut_selected_annotations");
    EXPECT_TRUE(store->annotations().empty());
    // One undo brings both items back, equal to the originals and in the same order. The store's
    // copy is not part of that step and keeps both items, which the paste below depends on.
    run("undo");
    EXPECT_EQ(store->annotations(), (std::vector<Annotation> { a, b }));
    EXPECT_EQ(store->copiedAnnotations(), (std::vector<Annotation> { a, b }));
    // The picture, made from the items as they were when cut, reaches the clipboard.
    ASSERT_TRUE(pollUntil([] {
        // The picture arrives some time after the command has returned, so it is waited for. The
        // clipboard's data may be null, which is ruled out before its format is asked for.
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        return data && data->hasFormat(QStringLiteral("image/png"));
    }));
    // The items span x from 0 to 300 and y from 0 to 50. The expected picture is 4 larger each way
    // and scaled by 1.4, rounded up: 304 * 1.4 = 425.6 gives 426, and 54 * 1.4 = 75.6 gives 76.
    const QImage picture = QImage::fromData(
        QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("image/png")), "PNG");
    EXPECT_EQ(picture.size(), QSize(int(std::ceil(304 * 1.4)), int(std::ceil(54 * 1.4))));

    // The paste is placed at the recorded cursor position, far from the originals, so a pasted
    // item cannot be mistaken for a restored one.
    store->interaction().recordCursorPosition(QPointF(1000, 1000));
    run("paste");
    // Two restored items and two pasted ones. The clipboard also holds the picture by now, but the
    // paste gives back the copied items and not a single image.
    ASSERT_EQ(store->annotations().size(), 4u);
    // Pasted items go on top, so the last one is a pasted one. Only y is compared: both items have
    // the same height and row, so their centres share y 1000, while x depends on the place within
    // the pair.
    EXPECT_EQ(store->annotations().back().bounds.center().y(), 1000);
}

TEST_F(CommandRegistrationTest, DuplicateAndCutKeepTheirShortcuts)
{
    const ModifierFlags cmd(ModifierFlags::command);
    // This shortcut carries a key code as well as its letter, unlike the two below, which are
    // built from the character alone. Equality covers the way it was built, so the test keeps the
    // forms apart.
    EXPECT_EQ(command("duplicate_selection").keybinding(),
        Keybinding(quint16(2), cmd, { QStringLiteral("D"), cmd }));
    EXPECT_EQ(
        command("cut_selected_annotations").keybinding(), Keybinding(QStringLiteral("x"), cmd));
    EXPECT_EQ(command("paste").keybinding(), Keybinding(QStringLiteral("v"), cmd));
}

// A declaration whose id nothing registers would give its key or rule to no command, and hide a
// misspelt id. The built-in highlighter combos are registered through the user's combos.
TEST_F(CommandRegistrationTest, EveryDeclaredCommandIsRegisteredByTheFullRegistration)
{
    // The left toolbar is supplied here because some commands are registered only with it, and
    // their declarations would otherwise be reported as missing. It is declared before the
    // registry so that it outlives the commands.
    LeftToolbarManager left(uiManager);
    CommandManagers full = managers();
    full.leftToolbarManager = &left;
    CommandRegistry everything(CommandRegistryPeers { keybindings, store.get() });
    registerCommands(everything, full);
    const QStringList builtInCombos { QString(CommandId::comboRedHighlighter),
        QString(CommandId::comboYellowHighlighter), QString(CommandId::comboGreenHighlighter),
        QString(CommandId::comboBlueHighlighter) };
    // Goes from the declarations to the registry, so it finds a declaration without a command. A
    // registered command that has no declaration does not fail here.
    for (const CommandDeclaration& declaration : CommandDeclarations::all()) {
        SCOPED_TRACE(declaration.id.toStdString());
        if (builtInCombos.contains(declaration.id))
            continue;
        // Does not stop at the first failure, so a single run names all the declared ids that have
        // no command, each through its trace.
        EXPECT_TRUE(everything.getCommand(declaration.id));
    }
}
