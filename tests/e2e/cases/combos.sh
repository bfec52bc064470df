# End-to-end cases of combos: a built-in combo run by its default shortcut (Super is ⌃ control),
# and a combo made on the combos page with real input, stored in combos.json, given a shortcut
# in its row and run by it; read back from the stored files.

combos_file() { printf '%s/combos.json' "$E2E_CONFIG"; }
combos_check() { jq -e "$1" "$2" >/dev/null 2>&1; }

# The palette on the 1280 × 800 display: 600 wide, centred, its page below the search row.
COMBOS_LEFT=340
COMBOS_PAGE_TOP=45

# The first stored item is a pen stroke in red at opacity 0.4, 28 wide.
combos_red_highlight='.annotations[0] | .type == "pen" and .thickness == 28
  and (.borderStyle.color | .red == 1 and .green < 0.3 and (.opacity - 0.4 | fabs) < 1e-9)'

e2e_case_combos_red_highlighter_by_its_shortcut() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  xdotool key super+alt+shift+r
  e2e_check "Super+Alt+Shift+R runs the marker combo inside the red highlighter" \
    e2e_wait_until 10 e2e_log_has "executing Change Tool to Marker"
  e2e_check "the nested combo sets the size last" \
    e2e_wait_until 10 e2e_log_has "executing Set size - Level 7"
  canvas_drag 300 300 400 320 500 340 600 330
  e2e_check "the stroke is stored red, at 0.4 and 28 wide" \
    e2e_wait_until 10 combos_check "$combos_red_highlight" "$CANVAS_STATE"
  e2e_log "  stored: $(jq -c '.annotations[0] | {type, thickness, borderStyle}' "$CANVAS_STATE")"
  e2e_screenshot "$E2E_MODE-combos-red-highlight"
  keys_stop_lumivo
}

# Presses the keys in order and lets them go the last first, as a hand does ("xdotool key" lets
# the modifiers go first, and the recorder would take the key alone).
combos_press() {
  local down=() up=() key
  for key in "$@"; do
    down+=(keydown "$key")
    up=(keyup "$key" "${up[@]}")
  done
  xdotool "${down[@]}" "${up[@]}"
}

# combos_click X Y: a click at a point of the palette's page.
combos_click() { xdotool mousemove $((COMBOS_LEFT + $1)) $((COMBOS_PAGE_TOP + $2)) click 1; }

combos_first_is_box() {
  combos_check '.[0] | .name == "Box" and .commands == ["change_tool_rectangle"] and .iconName == "star"' \
    "$(combos_file)"
}
combos_box_command() { jq -r '"combo_" + .[0].id' "$(combos_file)"; }
combos_box_bound() {
  combos_check ".[\"$(combos_box_command)\"] == {\"key\":\"J\",\"modifiers\":[\"control\",\"shift\"]}" \
    "$E2E_CONFIG/keybindings.json"
}

e2e_case_combos_made_on_the_page_runs_by_its_shortcut() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  xdotool key ctrl+shift+m
  e2e_check "Ctrl+Shift+M shows the combos page" \
    e2e_wait_until 10 e2e_log_has "Showing command palette with content: combos"
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-combos-page"
  # The name field, then "Add Command" and the search it opens.
  combos_click 312 60
  xdotool type --delay 40 "Box"
  local mark
  mark=$(e2e_log_mark)
  combos_click 80 95
  e2e_check "Add Command opens the command search" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "Showing the command search" || return
  combos_click 200 95
  xdotool type --delay 40 "tool to rectangle"
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-combos-search"
  # The second result row (the first is the filled rectangle).
  combos_click 200 162
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-combos-added"
  # "Create".
  combos_click 529 60
  e2e_check "Create stores Box first in combos.json" e2e_wait_until 10 combos_first_is_box
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-combos-created"
  # "Assign Shortcut" in the row of Box, then the keys to record.
  mark=$(e2e_log_mark)
  combos_click 495 453
  e2e_check "Assign Shortcut starts recording" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "Recording a shortcut for" || return
  combos_press super alt shift j
  e2e_check "the shortcut recorded in the row is stored for Box's command" \
    e2e_wait_until 10 combos_box_bound
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-combos-bound"
  xdotool key Escape
  e2e_check "Escape hides the palette" e2e_wait_until 10 e2e_log_has "Hiding command palette"
  xdotool key super+alt+shift+j
  canvas_drag 300 300 400 360 500 420
  e2e_check "Box's shortcut chose the rectangle tool" \
    e2e_wait_until 10 canvas_stored_kinds_are "rectangle"
  keys_stop_lumivo
}

# A field of a page holds the keys it is typed into, yet the shortcuts that work with the palette
# open still run from it.
e2e_case_combos_name_field_leaves_ctrl_shift_p_to_the_palette() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  xdotool key ctrl+shift+m
  e2e_check "Ctrl+Shift+M shows the combos page" \
    e2e_wait_until 10 e2e_log_has "Showing command palette with content: combos"
  combos_click 312 60
  xdotool type --delay 40 "Box"
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-combos-name-typed"
  local mark
  mark=$(e2e_log_mark)
  xdotool key ctrl+shift+p
  e2e_check "Ctrl+Shift+P from the name field shows the command page" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "Showing command palette with content: commands"
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-combos-ctrl-shift-p"
  keys_stop_lumivo
}
