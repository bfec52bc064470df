#include "models/DefaultKeybindings.h"

#include "models/PalettePages.h"

#include <utility>

namespace {

constexpr quint64 cmd = ModifierFlags::command;
constexpr quint64 opt = ModifierFlags::option;
constexpr quint64 ctrl = ModifierFlags::control;
constexpr quint64 shift = ModifierFlags::shift;
constexpr quint64 fn = ModifierFlags::function;

// Virtual key codes of the keys whose rows are given by code.
constexpr quint16 returnKey = 36;
constexpr quint16 tabKey = 48;
constexpr quint16 deleteKey = 51;
constexpr quint16 escapeKey = 53;
constexpr quint16 leftArrow = 123;
constexpr quint16 rightArrow = 124;
constexpr quint16 downArrow = 125;
constexpr quint16 upArrow = 126;

class Table {
public:
    // A row given by key name: "R", "=", "\\".
    void key(const QString& commandId, const QString& keyName, quint64 modifiers = 0)
    {
        rows_.insert(commandId, Keybinding(keyName, ModifierFlags(modifiers)));
    }
    // A row given by key code, for keys named by a symbol.
    void code(const QString& commandId, quint16 keyCode, quint64 modifiers = 0)
    {
        rows_.insert(commandId, Keybinding::fromKeyCode(keyCode, ModifierFlags(modifiers)));
    }
    // The ten rows "<prefix>0" … "<prefix>9" on the digit keys.
    void levels(const QString& prefix, quint64 modifiers)
    {
        for (int level = 0; level <= 9; ++level) {
            const QString digit = QString::number(level);
            key(prefix + digit, digit, modifiers);
        }
    }

    QHash<QString, Keybinding> take() { return std::move(rows_); }

private:
    QHash<QString, Keybinding> rows_;
};

QHash<QString, Keybinding> buildTable()
{
    Table t;

    // Level families.
    t.levels("set_size_level_", 0);
    t.levels("set_transparency_level_", fn);
    t.levels("set_corner_radius_level_", cmd | opt);
    t.levels("set_scale_level_", opt);
    t.levels("set_rotation_level_", cmd | ctrl);
    for (int hundreds = 1; hundreds <= 9; ++hundreds)
        t.key(QStringLiteral("set_zoom_level_%1").arg(hundreds * 100), QString::number(hundreds),
            cmd);

    // Window, passthrough and desktop.
    t.key("toggle_window_visibility", "F", ctrl);
    t.key("toggle_pass_through", "A", ctrl);
    t.key("toggle_desktop_icons", "I", ctrl);
    t.key("toggle_presentation_mode", "P", opt);

    // Tools.
    t.key("change_tool_pen", "P");
    t.key("change_tool_rectangle", "R");
    t.key("change_tool_rectangle_filled", "R", shift);
    t.key("change_tool_circle", "O");
    t.key("change_tool_circle_filled", "O", shift);
    t.key("change_tool_line", "L");
    t.key("change_tool_arrow", "L", shift);
    t.key("change_tool_text", "T");
    t.key("change_tool_snip", "S");
    t.key("change_tool_move", "V");
    t.key("change_tool_eraser", "E");
    t.key("change_tool_hand", "H");

    // Colours.
    t.key("change_color_red", "R", ctrl);
    t.key("change_color_green", "G", ctrl);
    t.key("change_color_blue", "B", ctrl);
    t.key("change_color_yellow", "Y", ctrl);
    t.key("change_color_orange", "O", ctrl);
    t.key("change_color_purple", "P", ctrl);
    t.key("change_color_white", "W", ctrl);
    t.key("change_color_black", "K", ctrl);
    t.key("change_color_gradient_dark", "D", ctrl);
    t.key("change_color_gradient_light", "L", ctrl);
    t.key("toggle_color_pick_mode", "C", ctrl | shift);

    // Steps: up is Shift with the "=" key (the plus sign), down the "-" key.
    t.key("increase_size", "=", shift);
    t.key("decrease_size", "-");
    t.key("increase_transparency", "=", shift | fn);
    t.key("decrease_transparency", "-", fn);
    t.key("increase_corner_radius", "=", cmd | opt | shift);
    t.key("decrease_corner_radius", "-", cmd | opt);
    t.key("scale_up_selected_annotations", "=", opt | shift);
    t.key("scale_down_selected_annotations", "-", opt);
    t.key("increase_rotation", "=", cmd | ctrl | shift);
    t.key("decrease_rotation", "-", cmd | ctrl);

    // Arrangement, selection and editing.
    t.key("bring_to_front", "]");
    t.key("send_to_back", "[");
    t.key("bring_forward", "]", cmd);
    t.key("send_backward", "[", cmd);
    t.code("select_next_annotation", tabKey, shift);
    t.code("select_previous_annotation", tabKey);
    t.key("select_all_annotations", "A", cmd);
    t.key("copy_selected_annotations", "C", cmd);
    t.key("cut_selected_annotations", "X", cmd);
    t.key("paste", "V", cmd);
    t.key("duplicate_selection", "D", cmd);
    t.code("delete_selected_annotations", deleteKey);
    t.key("rename_layer", "R", cmd);
    t.key("clear_annotations", "C");
    t.key("undo", "Z", cmd);
    t.key("redo", "Z", cmd | shift);
    t.code("escape", escapeKey);
    t.code("exit_text_input_mode", returnKey);

    // Moving the selection.
    t.code("move_selected_annotations_left", leftArrow);
    t.code("move_selected_annotations_right", rightArrow);
    t.code("move_selected_annotations_up", upArrow);
    t.code("move_selected_annotations_down", downArrow);
    t.code("move_selected_annotations_left_fast", leftArrow, shift);
    t.code("move_selected_annotations_right_fast", rightArrow, shift);
    t.code("move_selected_annotations_up_fast", upArrow, shift);
    t.code("move_selected_annotations_down_fast", downArrow, shift);

    // Alignment, distribution, flip and fit.
    t.key("center_vertically", "V", opt);
    t.key("center_horizontally", "H", opt);
    t.key("align_vertically", "V", opt | shift);
    t.key("align_horizontally", "H", opt | shift);
    t.key("align_left", "L", opt | shift);
    t.key("align_right", "R", opt | shift);
    t.key("align_top", "T", opt | shift);
    t.key("align_bottom", "B", opt | shift);
    t.key("distribute_horizontally", "H", opt | ctrl);
    t.key("distribute_vertically", "V", opt | ctrl);
    t.key("flip_vertically", "V", shift);
    t.key("flip_horizontally", "H", shift);
    t.key("fit_to_screen", "F", opt);

    // Text.
    t.key("toggle_bold", "B", cmd);
    t.key("toggle_italic", "I", cmd);
    t.key("toggle_underline", "U", cmd);
    t.key("align_text_left", "L", cmd | opt);
    t.key("align_text_center", "T", cmd | opt);
    t.key("align_text_right", "R", cmd | opt);

    // Zoom.
    t.key("toggle_zoom", "0", cmd);
    t.key("toggle_zoom_effect", "0", cmd | shift);
    t.key("increase_zoom", "=", cmd | shift);
    t.key("decrease_zoom", "-", cmd);
    t.key("zoom_to_selection", "F", cmd | ctrl);
    t.key("center_on_selection", "C", cmd | ctrl);
    t.key("zoom_fit_all_content", "A", cmd | ctrl);
    t.key("disable_zoom_out", "D", cmd | ctrl);
    t.key("reset_zoom", "R", cmd | ctrl);

    // Views and panels.
    t.key("toggle_ui", "\\", cmd);
    t.key("toggle_sections", "/", cmd);
    t.code("toggle_left_toolbar", leftArrow, cmd | shift);
    t.code("toggle_right_toolbar", rightArrow, cmd | shift);
    t.code("toggle_bottom_toolbar", downArrow, cmd | shift);
    t.key("toggle_background", "D", cmd | shift);
    t.key("toggle_blackboard", "B", cmd | shift);
    t.key("toggle_whiteboard", "W", cmd | shift);
    t.key("focus_board_explorer", "E", cmd | shift);
    t.key("focus_layers_explorer", "R", cmd | shift);
    t.key("focus_active_board", "K", cmd | shift);
    t.key("toggle_folders", "C", cmd | shift);
    t.key("launch_onboarding", "O", cmd | shift);

    // Boards, folders and documents.
    t.key("create_board", "N", cmd);
    t.key("duplicate_board", "N", cmd | ctrl);
    t.key("create_folder", "N", cmd | shift);
    t.code("rename_board", returnKey, opt);
    t.code("delete_active_board", deleteKey, cmd | shift);
    t.code("switch_to_next_board", rightArrow, opt);
    t.code("switch_to_previous_board", leftArrow, opt);
    t.code("switch_to_previously_active_board", leftArrow, opt | ctrl);
    t.key("open_board_or_folder", "O", cmd);
    t.key("save_as", "S", cmd | shift);
    t.key("save_workspace_as", "S", cmd | ctrl);

    // Images.
    t.key("import_image", "K", cmd);
    t.key("export_to_png", "E", cmd);

    // The toggles of the palette's pages, from their rows.
    for (const PalettePage& page : PalettePages::rows()) {
        if (page.keyName) {
            t.key(QString::fromLatin1(page.toggleId), QString::fromLatin1(page.keyName),
                page.keyModifiers);
        }
    }

    // The built-in highlighter combos.
    t.key("combo_red_highlighter", "R", ctrl | shift);
    t.key("combo_yellow_highlighter", "Y", ctrl | shift);
    t.key("combo_green_highlighter", "G", ctrl | shift);
    t.key("combo_blue_highlighter", "B", ctrl | shift);

    return t.take();
}

} // namespace

namespace DefaultKeybindings {

const QHash<QString, Keybinding>& keybindings()
{
    static const QHash<QString, Keybinding> table = buildTable();
    return table;
}

Keybinding builtInKeybinding(const QString& commandId)
{
    return keybindings().value(commandId);
}

} // namespace DefaultKeybindings
