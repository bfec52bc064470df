/*
 * Spells out the command ids as compile-time Latin-1 constants that the declaration table and
 * other code share. Each constant is a view of a string literal: it owns nothing, needs no
 * start-up code and converts to QString where an id is wanted as one. Ids that differ only in a
 * number are not listed; numbered() makes them from a prefix constant. A constant can be renamed
 * freely along with its uses, while a changed text would no longer match the ids already stored.
 */
#pragma once

#include <QLatin1StringView>
#include <QString>

// The ids of the program's commands. They are stored in the user's keybindings file, combos and
// recent commands, so each text stays exactly as it is; code names a command by its constant,
// never by a literal, so that a misspelt id does not compile.
namespace CommandId {
// The align ids without "text" in them have the rule twoSelected in the declaration table, and
// their default keys are on Option+Shift. The align_text ids need a selected text instead and are
// on Command+Option.
inline constexpr QLatin1StringView alignBottom { "align_bottom" };
inline constexpr QLatin1StringView alignHorizontally { "align_horizontally" };
inline constexpr QLatin1StringView alignLeft { "align_left" };
inline constexpr QLatin1StringView alignRight { "align_right" };
inline constexpr QLatin1StringView alignTextCenter { "align_text_center" };
inline constexpr QLatin1StringView alignTextLeft { "align_text_left" };
inline constexpr QLatin1StringView alignTextRight { "align_text_right" };
inline constexpr QLatin1StringView alignTop { "align_top" };
inline constexpr QLatin1StringView alignVertically { "align_vertically" };
// Has a row in the declaration table for its rule but no default shortcut. The rule also holds
// while the text tool is current, whereas toggleBold needs a selected text.
inline constexpr QLatin1StringView applyFontFamily { "apply_font_family" };
// This, autoSizeText and fixedSizeText are three separate commands for a selected text, none with
// a default shortcut.
inline constexpr QLatin1StringView autoHeightText { "auto_height_text" };
inline constexpr QLatin1StringView autoSizeText { "auto_size_text" };
// Shares its key with bringToFront: "]" with Command is this command, "]" alone is the other. The
// "[" key is split in the same way between sendBackward and sendToBack.
inline constexpr QLatin1StringView bringForward { "bring_forward" };
inline constexpr QLatin1StringView bringToFront { "bring_to_front" };
// Centring applies to a single selected item, while aligning needs two. The default keys differ by
// Shift: Option+H centres horizontally, Option+Shift+H aligns.
inline constexpr QLatin1StringView centerHorizontally { "center_horizontally" };
inline constexpr QLatin1StringView centerOnSelection { "center_on_selection" };
inline constexpr QLatin1StringView centerVertically { "center_vertically" };
// The default colour keys are Control with the first letter, except for black, which is on K
// because B is blue's; the gradients use D for dark and L for light. A new colour needs a letter
// that is still free with Control.
inline constexpr QLatin1StringView changeColorRed { "change_color_red" };
inline constexpr QLatin1StringView changeColorGreen { "change_color_green" };
inline constexpr QLatin1StringView changeColorBlue { "change_color_blue" };
inline constexpr QLatin1StringView changeColorYellow { "change_color_yellow" };
inline constexpr QLatin1StringView changeColorOrange { "change_color_orange" };
inline constexpr QLatin1StringView changeColorPurple { "change_color_purple" };
inline constexpr QLatin1StringView changeColorWhite { "change_color_white" };
inline constexpr QLatin1StringView changeColorBlack { "change_color_black" };
inline constexpr QLatin1StringView changeColorGradientDark { "change_color_gradient_dark" };
inline constexpr QLatin1StringView changeColorGradientLight { "change_color_gradient_light" };
// On Shift+L, next to the line tool's plain L, just as the filled tools add Shift to the key of
// the plain shape.
inline constexpr QLatin1StringView changeToolArrow { "change_tool_arrow" };
inline constexpr QLatin1StringView changeToolCircle { "change_tool_circle" };
inline constexpr QLatin1StringView changeToolCircleFilled { "change_tool_circle_filled" };
inline constexpr QLatin1StringView changeToolEraser { "change_tool_eraser" };
inline constexpr QLatin1StringView changeToolHand { "change_tool_hand" };
inline constexpr QLatin1StringView changeToolLine { "change_tool_line" };
inline constexpr QLatin1StringView changeToolMove { "change_tool_move" };
inline constexpr QLatin1StringView changeToolPen { "change_tool_pen" };
inline constexpr QLatin1StringView changeToolRectangle { "change_tool_rectangle" };
inline constexpr QLatin1StringView changeToolRectangleFilled { "change_tool_rectangle_filled" };
inline constexpr QLatin1StringView changeToolSnip { "change_tool_snip" };
inline constexpr QLatin1StringView changeToolText { "change_tool_text" };
// A constant here does not imply a declaration: buildTable() writes no row for this id itself. For
// an id without a row find() returns null and applicability() answers always.
inline constexpr QLatin1StringView checkForUpdates { "check_for_updates" };
inline constexpr QLatin1StringView clearAnnotations { "clear_annotations" };
// A combo's command id is "combo_" followed by the combo's own id, so this one runs the combo
// "blue_highlighter". Changing either part alone would cut the shortcut's command off from its
// combo.
inline constexpr QLatin1StringView comboBlueHighlighter { "combo_blue_highlighter" };
inline constexpr QLatin1StringView comboGreenHighlighter { "combo_green_highlighter" };
inline constexpr QLatin1StringView comboRedHighlighter { "combo_red_highlighter" };
inline constexpr QLatin1StringView comboYellowHighlighter { "combo_yellow_highlighter" };
inline constexpr QLatin1StringView convertToGradient { "convert_to_gradient" };
inline constexpr QLatin1StringView convertToSolid { "convert_to_solid" };
inline constexpr QLatin1StringView copyExplorerItem { "copy_explorer_item" };
inline constexpr QLatin1StringView copySelectedAnnotations { "copy_selected_annotations" };
inline constexpr QLatin1StringView createBoard { "create_board" };
inline constexpr QLatin1StringView createFolder { "create_folder" };
inline constexpr QLatin1StringView cutSelectedAnnotations { "cut_selected_annotations" };
// Where a decrease and increase pair has default keys, they are "-" and Shift with "=", under the
// same other modifiers: corner radius goes down on Command+Option with "-" and up on
// Command+Option+Shift with "=".
inline constexpr QLatin1StringView decreaseCornerRadius { "decrease_corner_radius" };
inline constexpr QLatin1StringView decreaseLineHeight { "decrease_line_height" };
inline constexpr QLatin1StringView decreaseRotation { "decrease_rotation" };
inline constexpr QLatin1StringView decreaseSize { "decrease_size" };
inline constexpr QLatin1StringView decreaseStrokeWidth { "decrease_stroke_width" };
inline constexpr QLatin1StringView decreaseTextSize { "decrease_text_size" };
inline constexpr QLatin1StringView decreaseTransparency { "decrease_transparency" };
inline constexpr QLatin1StringView decreaseZoom { "decrease_zoom" };
// Its rule is twoBoards, so the command does not apply to the last board left.
inline constexpr QLatin1StringView deleteActiveBoard { "delete_active_board" };
inline constexpr QLatin1StringView deleteFolder { "delete_folder" };
inline constexpr QLatin1StringView deleteSelectedAnnotations { "delete_selected_annotations" };
inline constexpr QLatin1StringView disableZoomOut { "disable_zoom_out" };
inline constexpr QLatin1StringView distributeHorizontally { "distribute_horizontally" };
inline constexpr QLatin1StringView distributeVertically { "distribute_vertically" };
inline constexpr QLatin1StringView duplicateBoard { "duplicate_board" };
inline constexpr QLatin1StringView duplicateSelection { "duplicate_selection" };
// Ranked in the declaration table, so its key wins over a text field, but only after the lower
// ranks have been tried.
inline constexpr QLatin1StringView escape { "escape" };
// Sits on plain Return, with a rule that holds only while a text is being edited. Option+Return
// belongs to renameBoard.
inline constexpr QLatin1StringView exitTextInputMode { "exit_text_input_mode" };
inline constexpr QLatin1StringView exportToPng { "export_to_png" };
inline constexpr QLatin1StringView fitToScreen { "fit_to_screen" };
inline constexpr QLatin1StringView fixedSizeText { "fixed_size_text" };
inline constexpr QLatin1StringView flipHorizontally { "flip_horizontally" };
inline constexpr QLatin1StringView flipVertically { "flip_vertically" };
inline constexpr QLatin1StringView focusActiveBoard { "focus_active_board" };
inline constexpr QLatin1StringView focusBoardExplorer { "focus_board_explorer" };
inline constexpr QLatin1StringView focusLayersExplorer { "focus_layers_explorer" };
inline constexpr QLatin1StringView generateAiAnnotations { "generate_ai_annotations" };
inline constexpr QLatin1StringView hideApp { "hide_app" };
inline constexpr QLatin1StringView hideOthers { "hide_others" };
// A different command from insertImage: this one is declared with Command+K, while buildTable()
// writes no row for the other.
inline constexpr QLatin1StringView importImage { "import_image" };
inline constexpr QLatin1StringView increaseCornerRadius { "increase_corner_radius" };
inline constexpr QLatin1StringView increaseLineHeight { "increase_line_height" };
inline constexpr QLatin1StringView increaseRotation { "increase_rotation" };
inline constexpr QLatin1StringView increaseSize { "increase_size" };
inline constexpr QLatin1StringView increaseStrokeWidth { "increase_stroke_width" };
inline constexpr QLatin1StringView increaseTextSize { "increase_text_size" };
inline constexpr QLatin1StringView increaseTransparency { "increase_transparency" };
inline constexpr QLatin1StringView increaseZoom { "increase_zoom" };
inline constexpr QLatin1StringView insertImage { "insert_image" };
inline constexpr QLatin1StringView launchOnboarding { "launch_onboarding" };
inline constexpr QLatin1StringView moveBoard { "move_board" };
// The four plain move ids are on the bare arrow keys and the Fast ones on the same arrows with
// Shift; all eight need a selection.
inline constexpr QLatin1StringView moveSelectedAnnotationsDown { "move_selected_annotations_down" };
inline constexpr QLatin1StringView moveSelectedAnnotationsDownFast {
    "move_selected_annotations_down_fast"
};
inline constexpr QLatin1StringView moveSelectedAnnotationsLeft { "move_selected_annotations_left" };
inline constexpr QLatin1StringView moveSelectedAnnotationsLeftFast {
    "move_selected_annotations_left_fast"
};
inline constexpr QLatin1StringView moveSelectedAnnotationsRight {
    "move_selected_annotations_right"
};
inline constexpr QLatin1StringView moveSelectedAnnotationsRightFast {
    "move_selected_annotations_right_fast"
};
inline constexpr QLatin1StringView moveSelectedAnnotationsUp { "move_selected_annotations_up" };
inline constexpr QLatin1StringView moveSelectedAnnotationsUpFast {
    "move_selected_annotations_up_fast"
};
inline constexpr QLatin1StringView openBoardOrFolder { "open_board_or_folder" };
// Its rule looks at whether there is something to paste, not at the selection, unlike those of
// copy and cut.
inline constexpr QLatin1StringView paste { "paste" };
inline constexpr QLatin1StringView quitApp { "quit_app" };
// Undo's key with Shift added. The two have separate rules, so redo can apply when there is
// nothing to undo.
inline constexpr QLatin1StringView redo { "redo" };
inline constexpr QLatin1StringView renameBoard { "rename_board" };
inline constexpr QLatin1StringView renameFolder { "rename_folder" };
inline constexpr QLatin1StringView renameLayer { "rename_layer" };
inline constexpr QLatin1StringView resetLineHeight { "reset_line_height" };
inline constexpr QLatin1StringView resetZoom { "reset_zoom" };
inline constexpr QLatin1StringView saveAs { "save_as" };
inline constexpr QLatin1StringView saveAsSketch { "save_as_sketch" };
inline constexpr QLatin1StringView saveWorkspaceAs { "save_workspace_as" };
// Scaling steps use Option, as the scale levels do: Option with "-" goes down, Option+Shift with
// "=" goes up.
inline constexpr QLatin1StringView scaleDownSelectedAnnotations {
    "scale_down_selected_annotations"
};
inline constexpr QLatin1StringView scaleUpSelectedAnnotations { "scale_up_selected_annotations" };
inline constexpr QLatin1StringView selectAllAnnotations { "select_all_annotations" };
inline constexpr QLatin1StringView selectBoard { "select_board" };
inline constexpr QLatin1StringView selectNextAnnotation { "select_next_annotation" };
inline constexpr QLatin1StringView selectPreviousAnnotation { "select_previous_annotation" };
inline constexpr QLatin1StringView sendBackward { "send_backward" };
inline constexpr QLatin1StringView sendToBack { "send_to_back" };
// The absolute setters, setWidth, setHeight and setRelativeScale are separate commands with the
// same rule and no default key. Mixing them up still compiles, so check which one a caller means.
inline constexpr QLatin1StringView setAbsoluteHeight { "set_absolute_height" };
inline constexpr QLatin1StringView setAbsoluteWidth { "set_absolute_width" };
inline constexpr QLatin1StringView setBackgroundColor { "set_background_color" };
// Separate from updateIndividualCornerRadius and from the ten numbered corner radius levels,
// though all of them are declared with the rule cornerRadius.
inline constexpr QLatin1StringView setCornerRadius { "set_corner_radius" };
inline constexpr QLatin1StringView setHeight { "set_height" };
inline constexpr QLatin1StringView setLineHeight { "set_line_height" };
inline constexpr QLatin1StringView setRelativeScale { "set_relative_scale" };
// A command of its own, not a member of the rotation family, whose ids run from
// "set_rotation_level_0" to "set_rotation_level_9".
inline constexpr QLatin1StringView setRotation { "set_rotation" };
inline constexpr QLatin1StringView setStrokeWidth { "set_stroke_width" };
inline constexpr QLatin1StringView setTextSize { "set_text_size" };
inline constexpr QLatin1StringView setWidth { "set_width" };
// Differs from setZoomLevelPrefix by the last underscore alone. Passing this one to numbered()
// would compile, but with 300 it gives "set_zoom_level300", which is not the declared
// "set_zoom_level_300".
inline constexpr QLatin1StringView setZoomLevel { "set_zoom_level" };
inline constexpr QLatin1StringView setZoomScale { "set_zoom_scale" };
inline constexpr QLatin1StringView switchToNextBoard { "switch_to_next_board" };
// Easily confused with switchToPreviouslyActiveBoard: this one is on Option+Left and needs two
// boards, the other adds Control and needs two boards that were opened.
inline constexpr QLatin1StringView switchToPreviousBoard { "switch_to_previous_board" };
inline constexpr QLatin1StringView switchToPreviouslyActiveBoard {
    "switch_to_previously_active_board"
};
// buildTable() writes no row for this id itself. The toggle of a palette page gets its shortcut
// and rank from that page's row in PalettePages, so those are changed there.
inline constexpr QLatin1StringView toggleAi { "toggle_ai" };
inline constexpr QLatin1StringView toggleBackground { "toggle_background" };
inline constexpr QLatin1StringView toggleBlackboard { "toggle_blackboard" };
inline constexpr QLatin1StringView toggleBoardSearch { "toggle_board_search" };
inline constexpr QLatin1StringView toggleBold { "toggle_bold" };
// One of three ranked toolbar toggles on Command+Shift with an arrow; the bottom one is on the
// down arrow and is tried after the right and left ones.
inline constexpr QLatin1StringView toggleBottomToolbar { "toggle_bottom_toolbar" };
inline constexpr QLatin1StringView toggleColorPickMode { "toggle_color_pick_mode" };
inline constexpr QLatin1StringView toggleColorSelector { "toggle_color_selector" };
inline constexpr QLatin1StringView toggleCombos { "toggle_combos" };
inline constexpr QLatin1StringView toggleCommandPalette { "toggle_command_palette" };
inline constexpr QLatin1StringView toggleCornerRadiusEditor { "toggle_corner_radius_editor" };
inline constexpr QLatin1StringView toggleDesktopIcons { "toggle_desktop_icons" };
inline constexpr QLatin1StringView toggleDimensionLabels { "toggle_dimension_labels" };
inline constexpr QLatin1StringView toggleFolders { "toggle_folders" };
inline constexpr QLatin1StringView toggleFontFamily { "toggle_font_family" };
inline constexpr QLatin1StringView toggleIndicator { "toggle_indicator" };
inline constexpr QLatin1StringView toggleItalic { "toggle_italic" };
inline constexpr QLatin1StringView toggleKeyboardShortcuts { "toggle_keyboard_shortcuts" };
inline constexpr QLatin1StringView toggleLayerSearch { "toggle_layer_search" };
inline constexpr QLatin1StringView toggleLeftToolbar { "toggle_left_toolbar" };
inline constexpr QLatin1StringView togglePassThrough { "toggle_pass_through" };
inline constexpr QLatin1StringView togglePresentationMode { "toggle_presentation_mode" };
inline constexpr QLatin1StringView toggleRightToolbar { "toggle_right_toolbar" };
inline constexpr QLatin1StringView toggleSections { "toggle_sections" };
inline constexpr QLatin1StringView toggleSettings { "toggle_settings" };
inline constexpr QLatin1StringView toggleSnapGuides { "toggle_snap_guides" };
// Ranked 140, so its Command+"\\" shortcut works over a text field too, just ahead of Escape among
// the rows written in buildTable().
inline constexpr QLatin1StringView toggleUi { "toggle_ui" };
inline constexpr QLatin1StringView toggleUnderline { "toggle_underline" };
inline constexpr QLatin1StringView toggleWhiteboard { "toggle_whiteboard" };
inline constexpr QLatin1StringView toggleWindowVisibility { "toggle_window_visibility" };
// Takes Command+0, the digit that the zoom family leaves free; toggleZoomEffect is on the same key
// with Shift.
inline constexpr QLatin1StringView toggleZoom { "toggle_zoom" };
inline constexpr QLatin1StringView toggleZoomEffect { "toggle_zoom_effect" };
inline constexpr QLatin1StringView undo { "undo" };
inline constexpr QLatin1StringView updateColor { "update_color" };
inline constexpr QLatin1StringView updateImageOpacity { "update_image_opacity" };
// Declared for its rule only, without a shortcut, like setCornerRadius.
inline constexpr QLatin1StringView updateIndividualCornerRadius {
    "update_individual_corner_radius"
};
inline constexpr QLatin1StringView updatePosition { "update_position" };
inline constexpr QLatin1StringView updateZoomOffset { "update_zoom_offset" };
inline constexpr QLatin1StringView zoomFitAllContent { "zoom_fit_all_content" };
inline constexpr QLatin1StringView zoomToSelection { "zoom_to_selection" };

// Families whose ids are made from a prefix and a number: "set_size_level_" with 0 to 9,
// "set_zoom_level_" with 100 to 900.
inline constexpr QLatin1StringView setSizeLevelPrefix { "set_size_level_" };
// Levels 0 to 9, on Function with the digit, and only for a selection.
inline constexpr QLatin1StringView setTransparencyLevelPrefix { "set_transparency_level_" };
// Levels 0 to 9, on Command+Option with the digit. The rule cornerRadius can hold without a
// selection, when the rectangle tool is current.
inline constexpr QLatin1StringView setCornerRadiusLevelPrefix { "set_corner_radius_level_" };
// Levels 0 to 9, on Option with the digit, for a selection.
inline constexpr QLatin1StringView setScaleLevelPrefix { "set_scale_level_" };
// Levels 0 to 9, on Command+Control with the digit, for a selection.
inline constexpr QLatin1StringView setRotationLevelPrefix { "set_rotation_level_" };
// The number is a hundred times the digit on the key: Command+3 is "set_zoom_level_300". There is
// no declared member for 0, and these ids have no rule, so they always apply.
inline constexpr QLatin1StringView setZoomLevelPrefix { "set_zoom_level_" };

// The id of a family's member: the prefix with the number ("set_size_level_" and 3 give
// "set_size_level_3").
inline QString numbered(QLatin1StringView prefix, int number)
{
    // QString::number() writes plain decimal digits without padding or grouping, whatever the
    // locale, so the same number gives the same id on every system. Neither argument is checked:
    // level 12 of the size family would give "set_size_level_12", an id that buildTable() does not
    // declare. Callers have to keep to the family's range.
    return prefix + QString::number(number);
}

} // namespace CommandId
