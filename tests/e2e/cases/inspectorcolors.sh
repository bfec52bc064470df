# End-to-end case of the inspector's colours on a 1280 × 800 display, the panel pinned open on a
# first start: with a red and a blue rectangle selected, the selection-colours section lists red
# first; typing a hex into its field recolours the red one only, and Ctrl+Z gives it back. Then
# the accessibility icon's contrast card. Read back from the stored board.

# The red line's hex field, and the accessibility icon.
INSPCOLORS_RED_HEX_X=1126
INSPCOLORS_RED_HEX_Y=462
INSPCOLORS_ICON_X=1222
INSPCOLORS_ICON_Y=658

# inspcolors_item_is INDEX JQ: the stored item's border style passes the test.
inspcolors_item_is() {
  jq -e ".annotations[$1].borderStyle | $2" "$CANVAS_STATE" >/dev/null 2>&1
}
# The table's red (255, 59, 48), blue (0, 122, 255) and a typed pure green.
inspcolors_red='((.color.red * 255 | round) == 255 and (.color.green * 255 | round) == 59)'
inspcolors_blue='((.color.red * 255 | round) == 0 and (.color.green * 255 | round) == 122)'
inspcolors_green='(.color.red == 0 and .color.green == 1 and .color.blue == 0)'

e2e_case_inspector_colours_typed_hex_and_contrast_card() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  xdotool key super+alt+r r
  canvas_drag 300 250 360 300 460 380
  e2e_check "the red rectangle is stored" e2e_wait_until 10 canvas_stored_kinds_are "rectangle"
  xdotool key super+alt+b
  canvas_drag 300 450 360 500 460 580
  e2e_check "the blue rectangle is stored" \
    e2e_wait_until 10 canvas_stored_kinds_are "rectangle rectangle"
  e2e_check "bottom red, top blue" \
    e2e_wait_until 10 bash -c "jq -e '(.annotations[0].borderStyle | $inspcolors_red) and (.annotations[1].borderStyle | $inspcolors_blue)' '$CANVAS_STATE'"
  xdotool key ctrl+a
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-inspector-colours-selected"

  xdotool mousemove "$INSPCOLORS_RED_HEX_X" "$INSPCOLORS_RED_HEX_Y" click 1
  xdotool key ctrl+a BackSpace
  xdotool type --delay 40 "00FF00"
  xdotool key Return
  e2e_check "the typed hex makes the red rectangle green" \
    e2e_wait_until 10 inspcolors_item_is 0 "$inspcolors_green"
  e2e_check "the blue rectangle keeps its colour" inspcolors_item_is 1 "$inspcolors_blue"
  e2e_screenshot "$E2E_MODE-inspector-colours-typed"
  xdotool key ctrl+z
  e2e_check "Ctrl+Z gives the rectangle its red back" \
    e2e_wait_until 10 inspcolors_item_is 0 "$inspcolors_red"

  # The accessibility section stands below the panel's fold: the wheel scrolls to the end.
  xdotool mousemove 1150 600 click --repeat 15 5
  e2e_wait_screen_settled
  xdotool mousemove "$INSPCOLORS_ICON_X" "$INSPCOLORS_ICON_Y"
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-inspector-colours-contrast-card"
  keys_stop_lumivo
}
