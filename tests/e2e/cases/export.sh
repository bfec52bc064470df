# End-to-end cases of a picture of the selection: two items drawn, picked with the move tool,
# exported with Ctrl+E through the save dialog, and the PNG read back; then the overlay takes the
# keys again, as the dialog closed. The inspector's export button opens the same dialog.

export_dialog_shown() { xdotool search --onlyvisible --name '^Export Selection to PNG$' >/dev/null 2>&1; }

# The pixel size of a PNG, "WIDTHxHEIGHT".
export_png_size() { identify -format '%wx%h' "$1" 2>/dev/null; }

e2e_case_exporting_the_selection_to_png() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  xdotool key r
  canvas_drag 300 300 400 350 500 400
  xdotool key p
  canvas_drag 600 300 650 340 700 380
  e2e_check "the board holds a rectangle and a pen stroke" \
    e2e_wait_until 10 canvas_stored_kinds_are "rectangle pen"
  xdotool key v
  xdotool mousemove 300 350 click 1
  xdotool mousemove 650 340 keydown shift click 1 keyup shift
  xdotool key ctrl+e
  e2e_check "the save dialog opens" e2e_wait_until 10 export_dialog_shown || return
  local target="$E2E_HOME/exported.png"
  xdotool key ctrl+a
  xdotool type --delay 20 "$target"
  xdotool key Return
  e2e_check "the picture is written" e2e_wait_until 10 test -s "$target"
  e2e_screenshot "$E2E_MODE-exported-selection"
  # The selection's 400 × 100 box with the margin of 40 on every side.
  e2e_check "the PNG decodes at the selection's size ($(export_png_size "$target"))" \
    test "$(export_png_size "$target")" = "480x180"
  cp "$target" "$E2E_OUTPUT/$E2E_MODE-exported.png" 2>/dev/null || true
  # The window manager may leave the focus with no window once the dialog goes.
  e2e_check "the overlay has the keyboard again once the dialog closed" \
    e2e_wait_until 5 keys_is_active "$KEYS_OVERLAY"
  xdotool key Escape r
  canvas_drag 300 500 400 550 500 600
  e2e_check "a key after the dialog reaches the overlay (R draws a rectangle)" \
    e2e_wait_until 10 canvas_stored_kinds_are "rectangle pen rectangle"
  keys_stop_lumivo
}

# The inspector scrolled to its end (ten wheel steps) with a rectangle picked: the Export
# section's title, and once it is open and the panel five steps further, its export button.
EXPORT_TITLE_X=1120
EXPORT_TITLE_Y=738
EXPORT_BUTTON_X=1141
EXPORT_BUTTON_Y=738
export_dialog_gone() { ! export_dialog_shown; }

# The inspector's Export section, opened by a click on its title, exports the selection with its
# button, through the same save dialog as Ctrl+E.
e2e_case_exporting_from_the_inspectors_export_button() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  xdotool key r
  canvas_drag 300 300 400 350 500 400
  e2e_check "the board holds a rectangle" e2e_wait_until 10 canvas_stored_kinds_are "rectangle" \
    || return
  xdotool key v mousemove 300 350 click 1
  xdotool mousemove 1150 600 click 5 click 5 click 5 click 5 click 5 click 5 click 5 click 5 \
    click 5 click 5
  e2e_wait_screen_settled
  xdotool mousemove "$EXPORT_TITLE_X" "$EXPORT_TITLE_Y" click 1
  xdotool mousemove 1150 600 click 5 click 5 click 5 click 5 click 5
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-export-inspector-section"
  xdotool mousemove "$EXPORT_BUTTON_X" "$EXPORT_BUTTON_Y" click 1
  e2e_check "the Export section's button opens the save dialog" \
    e2e_wait_until 10 export_dialog_shown || return
  xdotool key Escape
  e2e_check "Esc closes it" e2e_wait_until 10 export_dialog_gone
  keys_stop_lumivo
}
