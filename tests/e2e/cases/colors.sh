# End-to-end case of the colour commands by their default shortcuts (Super+Alt is ⌃ control): a
# swatch on the selection and its undo, a gradient swatch, a conversion bound by the user, and a
# swatch with nothing selected for the next item, read back from the stored board and global
# state.

colors_global_state() { printf '%s/global_state.json' "$E2E_CONFIG"; }

# colors_check JQ FILE: the JSON file passes the jq test.
colors_check() { jq -e "$1" "$2" >/dev/null 2>&1; }

# A solid style is the table's blue (0, 122/255, 1).
colors_blue='(.color.red == 0 and (.color.green * 255 | round) == 122 and .color.blue == 1)'
# A gradient from green (52, 199, 89) at 0.1 to yellow (255, 204, 0) at 0.9, top to bottom.
colors_light='(.colors[0] | (.red * 255 | round) == 52 and (.green * 255 | round) == 199)
  and (.colors[1] | .red == 1 and (.green * 255 | round) == 204)
  and (.positions[0] - 0.1 | fabs) < 1e-9 and (.positions[1] - 0.9 | fabs) < 1e-9
  and .startPoint.y == 0 and .endPoint.y == 1'
# A solid green (52, 199, 89).
colors_green='((.color.red * 255 | round) == 52 and (.color.green * 255 | round) == 199)'

colors_item_is() {
  colors_check ".annotations[0] | (.borderStyle | $1) and (.fillStyle | $1)" "$CANVAS_STATE"
}

e2e_case_colour_commands_by_their_shortcuts() {
  mkdir -p "$E2E_CONFIG"
  printf '{"convert_to_solid": {"key": "S", "modifiers": ["command", "option"]}}\n' \
    >"$E2E_CONFIG/keybindings.json"
  e2e_check "the overlay appears with the focus" canvas_start || return
  xdotool key r
  canvas_drag 400 250 500 320 640 420
  e2e_check "the rectangle is stored" e2e_wait_until 10 canvas_stored_kinds_are "rectangle"
  # Selected with the move tool, by a click on its edge.
  xdotool key v mousemove 400 330 click 1
  xdotool key super+alt+b
  e2e_check "Super+Alt+B makes the rectangle's border and fill the table's blue" \
    e2e_wait_until 10 colors_item_is "$colors_blue"
  e2e_check "the current style and first recent colour are that blue" \
    e2e_wait_until 10 colors_check "(.currentStyle | $colors_blue) and (.recentColors[0] | $colors_blue)" \
    "$(colors_global_state)"
  e2e_screenshot "$E2E_MODE-colours-blue"
  xdotool key ctrl+z
  e2e_check "Ctrl+Z gives the rectangle and the current style their colour back" \
    e2e_wait_until 10 bash -c "jq -e '(.annotations[0].borderStyle | $colors_blue | not)' '$CANVAS_STATE' &&
      jq -e '(.currentStyle | $colors_blue | not)' '$(colors_global_state)'"
  xdotool key super+alt+l
  e2e_check "Super+Alt+L gives it green at 0.1 to yellow at 0.9, top to bottom" \
    e2e_wait_until 10 colors_item_is "$colors_light"
  e2e_screenshot "$E2E_MODE-colours-light-gradient"
  xdotool key ctrl+alt+s
  e2e_check "the user's Ctrl+Alt+S converts it to solid green" \
    e2e_wait_until 10 colors_item_is "$colors_green"
  keys_stop_lumivo
}

e2e_case_super_alt_b_colours_the_next_item_blue() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  xdotool key super+alt+b
  e2e_check "the current style is the table's blue" \
    e2e_wait_until 10 colors_check "(.currentStyle | $colors_blue)" "$(colors_global_state)"
  xdotool key r
  canvas_drag 400 250 500 320 640 420
  e2e_check "the rectangle is stored" e2e_wait_until 10 canvas_stored_kinds_are "rectangle"
  e2e_check "the new rectangle is blue" \
    colors_check ".annotations[0].borderStyle | $colors_blue" "$CANVAS_STATE"
  e2e_screenshot "$E2E_MODE-super-alt-b-blue-rectangle"
  keys_stop_lumivo
}
