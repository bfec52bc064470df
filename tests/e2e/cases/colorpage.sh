# End-to-end cases of the palette's colour page and corner radius page with real pointer input:
# a colour previewed from the square and kept when the palette closes, a board swatch and its
# undo, a gradient stop dragged past its neighbour, a typed corner radius, and the colour-pick
# loupe over the desktop; read back from the stored board and global state and from
# screenshots.

colorpage_global_state() { printf '%s/global_state.json' "$E2E_CONFIG"; }
colorpage_check() { jq -e "$1" "$2" >/dev/null 2>&1; }
colorpage_item() { colorpage_check ".annotations[$1] | $2" "$CANVAS_STATE"; }

# The palette on the colour page: 300 × 700 at the top of the 1280 × 800 display, centred; its
# page begins below the 44-point search row and its divider. The page's column of controls is
# 288 wide, centred; the square is 280 wide, 12 below the page's top.
colorpage_left=496
colorpage_square_top=57
colorpage_bar_centre_y=437
colorpage_blue_swatch_x=536
colorpage_swatch_y=522
# x of a stop at position p on the 280-point gradient bar (264 between its 8-point insets).
colorpage_stop_x() { awk -v p="$1" -v l="$colorpage_left" 'BEGIN { printf "%d", l + 8 + p * 264 }'; }

# The stored border of item N as "r,g,b" bytes.
colorpage_border_bytes() {
  jq -r ".annotations[$1].borderStyle.color | [.red, .green, .blue] | map(. * 255 | round) | join(\",\")" \
    "$CANVAS_STATE" 2>/dev/null
}
colorpage_border_is() { [ "$(colorpage_border_bytes "$1")" = "$2" ]; }
# The table's red at half saturation and three quarters brightness, as the square gives it.
colorpage_previewed="191,101,96"
colorpage_first_recent_bytes() {
  jq -r '.recentColors[0].color | [.red, .green, .blue] | map(. * 255 | round) | join(",")' \
    "$(colorpage_global_state)" 2>/dev/null
}
# colorpage_first_recent_near R,G,B: the first recent colour is that one within a byte (the
# recorded colour may have been read back through its hex text).
colorpage_first_recent_near() {
  local first
  first=$(colorpage_first_recent_bytes)
  [ -n "$first" ] && awk -v a="$first" -v b="$1" 'BEGIN {
    split(a, x, ","); split(b, y, ",")
    for (i = 1; i <= 3; i++) if (x[i] - y[i] > 1 || y[i] - x[i] > 1) exit 1
  }'
}

e2e_case_colour_page_previews_commits_and_sorts_stops() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  xdotool key super+alt+r r
  canvas_drag 300 300 360 340 420 380
  xdotool key Escape super+alt+b
  canvas_drag 300 500 360 540 420 580
  e2e_check "a red and a blue rectangle are stored" e2e_wait_until 10 bash -c \
    "jq -e '(.annotations | length) == 2 and (.annotations[0].borderStyle.color.red == 1) and (.annotations[1].borderStyle.color.blue == 1)' '$CANVAS_STATE'"

  # The red one, by a click on its edge with the move tool.
  xdotool key v mousemove 300 340 click 1
  xdotool key super+alt+c
  e2e_check "Super+Alt+C shows the colour page" \
    e2e_wait_until 10 e2e_log_has "ColorSelectorView appeared"
  # Half saturation, three quarters brightness, at the red's hue.
  local x=$((colorpage_left + 140)) y=$((colorpage_square_top + 70))
  "$E2E_HELPER" drag "$((x - 30)),$((y + 30))" "$((x - 20)),$((y + 20))" "$((x - 10)),$((y + 10))" "$x,$y"
  e2e_check "the red rectangle shows the previewed colour" \
    e2e_wait_until 10 colorpage_border_is 0 "$colorpage_previewed"
  e2e_screenshot "$E2E_MODE-colourpage-previewed"
  xdotool key Escape
  e2e_check "closing the palette ends the edit: the colour is first among the recents" \
    e2e_wait_until 10 colorpage_first_recent_near "$colorpage_previewed"
  e2e_check "and stays on the rectangle" colorpage_border_is 0 "$colorpage_previewed"

  xdotool key super+alt+c
  e2e_wait_until 10 e2e_log_has "ColorSelectorView appeared"
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-colourpage-swatches"
  # The board swatches, in hue order: the previewed colour, then the blue.
  xdotool mousemove "$colorpage_blue_swatch_x" "$colorpage_swatch_y" click 1
  e2e_check "a click on the blue board swatch makes the rectangle blue" \
    e2e_wait_until 10 colorpage_border_is 0 "0,122,255"
  xdotool key ctrl+z
  e2e_check "Ctrl+Z brings the previewed colour back" \
    e2e_wait_until 10 colorpage_border_is 0 "$colorpage_previewed"
  xdotool key super+alt+c

  xdotool key super+alt+l super+alt+c
  e2e_check "Super+Alt+L gives the rectangle a gradient of two stops" \
    e2e_wait_until 10 colorpage_item 0 '.borderStyle.colors | length == 2'
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-colourpage-gradient"
  local from to
  from=$(colorpage_stop_x 0.1)
  to=$(colorpage_stop_x 0.95)
  "$E2E_HELPER" drag "$from,$colorpage_bar_centre_y" "$((from + 20)),$colorpage_bar_centre_y" \
    "$((from + 120)),$colorpage_bar_centre_y" "$to,$colorpage_bar_centre_y"
  e2e_check "stop 0 dragged past stop 1: the stored stops are sorted" e2e_wait_until 10 \
    colorpage_item 0 '(.borderStyle.positions[0] - 0.9 | fabs) < 1e-6 and (.borderStyle.positions[1] - 0.95 | fabs) < 0.01'
  xdotool key ctrl+z
  e2e_check "Ctrl+Z puts the stops back" e2e_wait_until 10 \
    colorpage_item 0 '(.borderStyle.positions[0] - 0.1 | fabs) < 1e-6 and (.borderStyle.positions[1] - 0.9 | fabs) < 1e-6'
  xdotool key super+alt+c
  keys_stop_lumivo
}

colorpage_validations_over() { [ "$(e2e_log_count "State validation complete")" -gt "$1" ]; }
# colorpage_undo: Ctrl+Z, once the program has handled it.
colorpage_undo() {
  local count
  count=$(e2e_log_count "State validation complete")
  xdotool key ctrl+z
  e2e_wait_until 10 colorpage_validations_over "$count"
}

# A colour previewed on the page, from the square, is one undo step once the page closes: Ctrl+Z
# gives the rectangle its red back, Ctrl+Shift+Z the colour previewed; and a preview left by a
# click on another item stays on the rectangle it was made for.
e2e_case_colour_page_previews_are_one_undo_step() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  xdotool key super+alt+r r
  canvas_drag 300 300 360 340 420 380
  xdotool key Escape super+alt+b
  canvas_drag 850 300 910 340 970 380
  e2e_check "a red and a blue rectangle are stored" e2e_wait_until 10 bash -c \
    "jq -e '(.annotations | length) == 2 and (.annotations[0].borderStyle.color.red == 1) and (.annotations[1].borderStyle.color.blue == 1)' '$CANVAS_STATE'"
  local red blue
  red=$(colorpage_border_bytes 0) blue=$(colorpage_border_bytes 1)
  xdotool key v mousemove 300 340 click 1
  xdotool key super+alt+c
  e2e_check "Super+Alt+C shows the colour page" \
    e2e_wait_until 10 e2e_log_has "ColorSelectorView appeared"
  local x=$((colorpage_left + 140)) y=$((colorpage_square_top + 70))
  "$E2E_HELPER" drag "$((x - 30)),$((y + 30))" "$((x - 20)),$((y + 20))" "$((x - 10)),$((y + 10))" "$x,$y"
  e2e_check "the red rectangle shows the previewed colour" \
    e2e_wait_until 10 colorpage_border_is 0 "$colorpage_previewed"
  # A click on the blue rectangle's edge, right of the palette, closes the page.
  xdotool mousemove 970 340 click 1
  e2e_check "the page closes" e2e_wait_until 10 e2e_log_has "Hiding command palette"
  e2e_check "the blue rectangle keeps its blue" colorpage_border_is 1 "$blue"
  # The click on the blue rectangle is a selection step of its own, undone first.
  colorpage_undo
  colorpage_undo
  e2e_check "Ctrl+Z gives the rectangle its red back ($red, was $(colorpage_border_bytes 0))" \
    e2e_wait_until 10 colorpage_border_is 0 "$red"
  xdotool key ctrl+shift+z
  e2e_check "Ctrl+Shift+Z gives it the previewed colour again" \
    e2e_wait_until 10 colorpage_border_is 0 "$colorpage_previewed"
  keys_stop_lumivo
}

e2e_case_corner_radius_page_sets_a_typed_corner() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  xdotool key r
  canvas_drag 400 300 500 360 600 420
  e2e_check "the rectangle is stored" e2e_wait_until 10 canvas_stored_kinds_are "rectangle"
  xdotool key ctrl+shift+i
  e2e_check "Ctrl+Shift+I shows the corner radius page" \
    e2e_wait_until 10 e2e_log_has "Showing command palette with content: cornerRadius"
  # The top-left field takes the focus a tenth of a second later.
  e2e_check "the top-left corner takes the focus" \
    e2e_wait_until 10 e2e_log_has "The top-left corner has the focus" || return
  xdotool key ctrl+a
  xdotool type --delay 40 "12"
  xdotool key Return
  e2e_check "Return sets the top-left radius to 12" \
    e2e_wait_until 10 colorpage_item 0 '.topLeftRadius == 12'
  e2e_screenshot "$E2E_MODE-cornerpage-12"
  keys_stop_lumivo
}

# The keys the corner radius page lets through: Ctrl+Shift+Z redoes what Ctrl+Z undid there,
# Escape takes back a number typed and not ended, and Escape again closes the page.
e2e_case_corner_radius_page_redoes_and_escape_backs_out() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  xdotool key r
  canvas_drag 400 300 500 360 600 420
  e2e_check "the rectangle is stored" e2e_wait_until 10 canvas_stored_kinds_are "rectangle"
  xdotool key ctrl+shift+i
  e2e_check "the top-left corner takes the focus" \
    e2e_wait_until 10 e2e_log_has "The top-left corner has the focus" || return
  xdotool key ctrl+a
  xdotool type --delay 40 "40"
  xdotool key Return
  e2e_check "Return sets the top-left radius to 40" \
    e2e_wait_until 10 colorpage_item 0 '.topLeftRadius == 40'
  xdotool key ctrl+z
  e2e_check "Ctrl+Z on the page takes the 40 back" \
    e2e_wait_until 10 colorpage_item 0 '.topLeftRadius == null'
  local mark
  mark=$(e2e_log_mark)
  xdotool key ctrl+shift+z
  e2e_check "Ctrl+Shift+Z on the page runs Redo" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "executing Redo"
  e2e_check "and the radius is 40 again" e2e_wait_until 10 colorpage_item 0 '.topLeftRadius == 40'
  # A number typed and not ended shows on the rectangle until Escape takes it back.
  xdotool mousemove 560 574 click 1
  xdotool key ctrl+a
  xdotool type --delay 40 "12"
  e2e_check "a typed 12 shows on the rectangle" \
    e2e_wait_until 10 colorpage_item 0 '.topLeftRadius == 12'
  mark=$(e2e_log_mark)
  xdotool key Escape
  e2e_check "Escape takes the typed 12 back" \
    e2e_wait_until 10 colorpage_item 0 '.topLeftRadius == 40'
  e2e_check "  and leaves the page open" e2e_log_lacks_since "$mark" "Hiding command palette"
  xdotool key Escape
  e2e_check "Escape again closes the page" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "Hiding command palette"
  e2e_check "  with the radius kept at 40" colorpage_item 0 '.topLeftRadius == 40'
  keys_stop_lumivo
}
e2e_shares_program corner_radius_page_redoes_and_escape_backs_out

# Tab and Shift+Tab on the corner radius page go round the corners in reading order, each number
# typed landing on the corner reached, each one undo step. Before, the keys typed after Tab went
# to no field.
e2e_case_corner_radius_page_tab_goes_round_the_corners() {
  colorpage_corner_page_on_a_new_rectangle tab || return
  local radius
  for radius in 10 20 30; do
    xdotool key ctrl+a
    xdotool type --delay 40 "$radius"
    xdotool key Tab
  done
  xdotool key ctrl+a
  xdotool type --delay 40 40
  xdotool key shift+Tab ctrl+a
  xdotool type --delay 40 35
  xdotool key Return
  local radii='.annotations[0] | [.topLeftRadius,.topRightRadius,.bottomLeftRadius,.bottomRightRadius]'
  e2e_check "Tab takes 10, 20, 30, 40 to the corners in turn, Shift+Tab 35 back to the bottom left" \
    e2e_wait_until 10 colorpage_item 0 '[.topLeftRadius,.topRightRadius,.bottomLeftRadius,.bottomRightRadius] == [10,20,35,40]'
  e2e_log "  radii: $(jq -c "$radii" "$CANVAS_STATE")"
  xdotool key ctrl+z
  e2e_check "Ctrl+Z takes the 35 back" \
    e2e_wait_until 10 colorpage_item 0 '.bottomLeftRadius == 30 and .bottomRightRadius == 40'
  xdotool key ctrl+shift+z
  e2e_check "Ctrl+Shift+Z brings it again" e2e_wait_until 10 colorpage_item 0 '.bottomLeftRadius == 35'
  keys_stop_lumivo
}

# A new board with a rectangle drawn and selected, and the corner radius page opened on it, its
# top-left field holding the focus ($1 names the case's row).
colorpage_corner_page_on_a_new_rectangle() {
  rm -rf "$E2E_CONFIG/boards" "$E2E_CONFIG/boards.json"
  e2e_check "$1: the overlay appears with the focus" canvas_start || return 1
  KEYS_OVERLAY=$E2E_OVERLAY
  xdotool key r
  canvas_drag 400 150 500 200 600 250
  e2e_check "$1: a rectangle is stored" e2e_wait_until 10 canvas_stored_kinds_are "rectangle" || return 1
  xdotool key v mousemove 400 200 click 1
  local mark
  mark=$(e2e_log_mark)
  xdotool key ctrl+shift+i
  e2e_check "$1: the corner radius page gives the top-left corner the focus" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "The top-left corner has the focus"
}

# colorpage_cut_the_overlay hide|passthrough: the overlay hidden and shown at once (lumivo
# --toggle twice), or passthrough turned on and off (Super+Alt+A twice).
colorpage_cut_the_overlay() {
  local mark
  if [ "$1" = hide ]; then
    keys_later_start --toggle
    e2e_check "hide: the overlay hides" e2e_wait_until 10 keys_own_overlay_hidden
    keys_later_start --toggle
    e2e_check "hide: and shows again at once" e2e_wait_until 10 keys_is_active "$KEYS_OVERLAY"
    return
  fi
  mark=$(e2e_log_mark)
  xdotool key super+alt+a
  e2e_check "passthrough: turns on" e2e_wait_until 10 e2e_log_has_since "$mark" "Passthrough on" || return 1
  mark=$(e2e_log_mark)
  xdotool key super+alt+a
  e2e_check "passthrough: and off" e2e_wait_until 10 e2e_log_has_since "$mark" "Passthrough off"
}

# colorpage_radii_are JSON: the rectangle's corner radii, [top left, top right, bottom left,
# bottom right], null where none was set.
colorpage_radii_are() {
  colorpage_item 0 "[.topLeftRadius, .topRightRadius, .bottomLeftRadius, .bottomRightRadius] == $1"
}

# On the corner radius page a preset of the bottom-left field's menu, hovered and not picked,
# then the page going with a hide, passthrough or the program's end (SIGTERM): the previewed
# radius is taken back, and the 8 picked before stays, its own undo step. Before, the preview
# stayed on the rectangle without a step, and the next undo took it with the 8.
e2e_case_corner_radius_page_a_hovered_preset_goes_with_the_page() {
  local cut mark
  for cut in hide passthrough quit; do
    colorpage_corner_page_on_a_new_rectangle "$cut" || return
    e2e_wait_screen_settled
    # The top-right field's presets: 8, the third.
    xdotool mousemove 765 578 click 1
    e2e_wait_screen_settled
    xdotool mousemove 800 655 mousemove 800 661 click 1
    e2e_check "$cut: 8 picked for the top right" e2e_wait_until 10 colorpage_radii_are "[null,8,null,null]" || return
    # The bottom-left field's presets: 16 hovered.
    xdotool mousemove 624 612 click 1
    e2e_wait_screen_settled
    xdotool mousemove 660 740 mousemove 660 749
    e2e_check "$cut: 16 hovered shows on the bottom left" \
      e2e_wait_until 10 colorpage_radii_are "[null,8,16,null]" || return
    if [ "$cut" = quit ]; then
      keys_stop_lumivo
    else
      colorpage_cut_the_overlay "$cut" || return
    fi
    e2e_check "$cut: the hovered 16 is taken back (now $(jq -c '.annotations[0] | [.topLeftRadius, .topRightRadius, .bottomLeftRadius, .bottomRightRadius]' "$CANVAS_STATE"))" \
      e2e_wait_until 10 colorpage_radii_are "[null,8,null,null]"
    if [ "$cut" = quit ]; then
      continue
    fi
    e2e_wait_screen_settled
    xdotool mousemove 700 450
    colorpage_undo
    e2e_check "$cut: Ctrl+Z takes the 8 back" e2e_wait_until 10 colorpage_radii_are "[null,null,null,null]"
    xdotool key ctrl+shift+z
    e2e_check "$cut: Ctrl+Shift+Z brings it again" e2e_wait_until 10 colorpage_radii_are "[null,8,null,null]"
    keys_stop_lumivo
  done
}

# A radius typed on the corner radius page and not ended, then the overlay hidden and shown at
# once, or passthrough turned on and off: the typed radius is kept as its own step, the page goes,
# and opened again it takes the next radius typed. Before, the page came back with its fields
# deaf to the keys (after the quick hide and show the overlay was never activated again, and the
# fields heard no focus), and passthrough left the typed radius without an undo step.
e2e_case_corner_radius_page_through_a_hide_or_passthrough() {
  local cut mark hidden
  for cut in hide passthrough; do
    colorpage_corner_page_on_a_new_rectangle "$cut" || return
    xdotool key ctrl+a
    xdotool type --delay 40 25
    e2e_check "$cut: a typed 25 shows on the rectangle" \
      e2e_wait_until 10 colorpage_item 0 '.topLeftRadius == 25' || return
    hidden=$(e2e_log_count "Hiding command palette")
    colorpage_cut_the_overlay "$cut" || return
    e2e_check "$cut: the page went" colorpage_log_count_over "Hiding command palette" "$hidden"
    e2e_wait_screen_settled
    xdotool key v mousemove 400 200 click 1
    mark=$(e2e_log_mark)
    xdotool key ctrl+shift+i
    e2e_check "$cut: the page opened again gives the top-left corner the focus" \
      e2e_wait_until 10 e2e_log_has_since "$mark" "The top-left corner has the focus" || return
    e2e_wait_screen_settled
    xdotool key ctrl+a
    xdotool type --delay 40 45
    xdotool key Return
    e2e_check "$cut: the 45 typed then reaches the rectangle" \
      e2e_wait_until 10 colorpage_item 0 '.topLeftRadius == 45'
    xdotool key Escape
    colorpage_undo
    e2e_check "$cut: Ctrl+Z takes the 45 back to the 25 kept" \
      e2e_wait_until 10 colorpage_item 0 '.topLeftRadius == 25'
    keys_stop_lumivo
  done
}

# colorpage_pixel_is X Y #RRGGBB: the display's pixel there has that colour.
colorpage_pixel_is() {
  [ "$(e2e_pixel "$1" "$2")" = "$3" ]
}

# The desktop shows through the overlay only with a compositor; without one the overlay is
# opaque and the loupe reads its own ground. The test display's root window keeps no colour of
# its own, so a window of #3366CC over the whole display stands for the desktop.
e2e_case_colour_pick_loupe_reads_the_desktop() {
  [ "$E2E_MODE" = compositor ] || return 0
  xlogo -bg '#3366CC' -fg '#3366CC' -geometry 1280x800+0+0 >/dev/null 2>&1 &
  local desktop=$!
  e2e_track "$desktop"
  e2e_wait_until 10 colorpage_pixel_is 600 300 '#3366CC'
  e2e_check "the overlay appears with the focus" canvas_start || return
  xdotool key super+alt+shift+c
  e2e_check "Super+Alt+Shift+C turns colour picking on" \
    e2e_wait_until 10 e2e_log_has "executing Toggle Color Picking Mode"
  xdotool mousemove 700 500 mousemove 702 502
  # The loupe's centre, 100 points in from the left and bottom edges, lies over the sidebar,
  # which is grey: only the loupe shows the desktop's colour there.
  local height=800
  e2e_check "the loupe's middle cell shows the desktop's #3366CC" \
    e2e_wait_until 10 colorpage_pixel_is 100 "$((height - 100))" '#3366CC'
  e2e_screenshot "$E2E_MODE-colourpick-loupe"
  xdotool key super+alt+shift+c
  keys_stop_lumivo
  e2e_stop "$desktop" || true
}

# The text row of the colour page, on a solid colour: its format menu, and the red field of the
# RGB format.
colorpage_text_row_y=453
colorpage_format_x=$((colorpage_left + 30))
colorpage_red_x=$((colorpage_left + 85))

# Up in the red field steps the number, and the stored colour follows it.
e2e_case_colour_page_up_in_the_red_field_steps_the_stored_colour() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  xdotool key super+alt+b r
  canvas_drag 300 300 360 340 420 380
  e2e_check "a blue rectangle is stored" e2e_wait_until 10 colorpage_border_is 0 "0,122,255"
  xdotool key v mousemove 300 340 click 1
  xdotool key super+alt+c
  e2e_check "Super+Alt+C shows the colour page" \
    e2e_wait_until 10 e2e_log_has "ColorSelectorView appeared"
  e2e_wait_screen_settled
  xdotool mousemove "$colorpage_format_x" "$colorpage_text_row_y" click 1
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-colourpage-format-menu"
  xdotool key Down Down Return
  e2e_wait_screen_settled
  xdotool mousemove "$colorpage_red_x" "$colorpage_text_row_y" click 1
  xdotool key Up
  e2e_check "Up in the red field makes the stored red 1" \
    e2e_wait_until 10 colorpage_border_is 0 "1,122,255"
  xdotool key shift+Up
  e2e_check "Shift+Up adds 10" e2e_wait_until 10 colorpage_border_is 0 "11,122,255"
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-colourpage-red-stepped"
  keys_stop_lumivo
}

# The format menu below the button: its plate right of the item names, and the column of the
# names (the first four rows).
colorpage_menu_plate() { looks_luminance 30 76 578 470; }
colorpage_menu_darkest_name() {
  import -window root -crop "36x76+520+470" +repage -colorspace Gray \
    -format '%[fx:int(255*minima)]' info: 2>/dev/null
}

# In the light appearance the format menu's names are dark: its plate must be light to read
# them, not the near-black of a faint grey over nothing.
e2e_case_colour_page_format_menu_reads_in_the_light_appearance() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  xdotool key r
  canvas_drag 300 300 360 340 420 380
  e2e_check "a rectangle is stored" e2e_wait_until 10 canvas_stored_kinds_are "rectangle"
  xdotool key v mousemove 300 340 click 1
  xdotool key super+alt+c
  e2e_check "Super+Alt+C shows the colour page" \
    e2e_wait_until 10 e2e_log_has "ColorSelectorView appeared"
  e2e_wait_screen_settled
  xdotool mousemove "$colorpage_format_x" "$colorpage_text_row_y" click 1
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-colourpage-format-menu-light"
  local plate names
  plate=$(colorpage_menu_plate)
  names=$(colorpage_menu_darkest_name)
  e2e_log "  menu plate luminance $plate, darkest of its names $names"
  e2e_check "the menu's names stand out from its plate" \
    test "$((${plate:-0} - ${names:-0}))" -ge 128
  xdotool key Escape
  keys_stop_lumivo
}
e2e_shares_program colour_page_format_menu_reads_in_the_light_appearance

# Numbers typed into the RGB fields one after the other, the second field reached by a click and
# the third by Tab, without Return between them: each field keeps the keys once it has the
# focus, and the stored colour takes all three numbers. Before, the field left took the focus
# off the one reached, and what was typed next went nowhere.
e2e_case_colour_page_fields_reached_by_a_click_or_tab_take_the_keys() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  xdotool key super+alt+b r
  canvas_drag 300 300 360 340 420 380
  e2e_check "a blue rectangle is stored" e2e_wait_until 10 colorpage_border_is 0 "0,122,255"
  xdotool key v mousemove 300 340 click 1
  xdotool key super+alt+c
  e2e_check "Super+Alt+C shows the colour page" \
    e2e_wait_until 10 e2e_log_has "ColorSelectorView appeared"
  e2e_wait_screen_settled
  xdotool mousemove "$colorpage_format_x" "$colorpage_text_row_y" click 1
  e2e_wait_screen_settled
  xdotool key Down Down Return
  e2e_wait_screen_settled
  xdotool mousemove "$colorpage_red_x" "$colorpage_text_row_y" click 1
  xdotool key ctrl+a
  xdotool type --delay 40 10
  e2e_check "the red field takes 10" e2e_wait_until 10 colorpage_border_is 0 "10,122,255"
  xdotool mousemove $((colorpage_red_x + 34)) "$colorpage_text_row_y" click 1
  xdotool key ctrl+a
  xdotool type --delay 40 20
  e2e_check "the green field, clicked, takes 20" \
    e2e_wait_until 10 colorpage_border_is 0 "10,20,255"
  xdotool key Tab ctrl+a
  xdotool type --delay 40 30
  xdotool key Return
  e2e_check "the blue field, reached by Tab, takes 30" \
    e2e_wait_until 10 colorpage_border_is 0 "10,20,30"
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-colourpage-fields-typed-in-turn"
  xdotool key Escape
  keys_stop_lumivo
}
e2e_shares_program colour_page_fields_reached_by_a_click_or_tab_take_the_keys

# colorpage_log_count_over TEXT N: more than N lines of the log hold the text.
colorpage_log_count_over() { [ "$(e2e_log_count "$1")" -gt "$2" ]; }

# Two boards, the first open: a red rectangle drawn there, selected, and a colour previewed on it
# from the colour page's square, the page left open.
colorpage_preview_a_colour_on_the_first_of_two_boards() {
  e2e_check "two boards" boards_start_with_two || return 1
  xdotool key alt+Left
  CANVAS_STATE=$(boards_state "$BOARDS_MAIN")
  xdotool key super+alt+r r
  canvas_drag 300 300 360 340 420 380
  e2e_check "a red rectangle is stored on the first board" \
    e2e_wait_until 10 colorpage_item 0 '.borderStyle.color.red == 1'
  xdotool key v mousemove 300 340 click 1
  xdotool key super+alt+c
  e2e_check "Super+Alt+C shows the colour page" \
    e2e_wait_until 10 e2e_log_has "ColorSelectorView appeared"
  local x=$((colorpage_left + 140)) y=$((colorpage_square_top + 70))
  "$E2E_HELPER" drag "$((x - 30)),$((y + 30))" "$((x - 20)),$((y + 20))" "$((x - 10)),$((y + 10))" "$x,$y"
  e2e_check "the red rectangle shows the previewed colour" \
    e2e_wait_until 10 colorpage_border_is 0 "$colorpage_previewed"
  return 0
}

# A colour chosen on the page for an item, then another board opened by a click on its row while
# the page is still open: the page closes with the board it was opened on, which ends the edit
# there (the colour is first among the recents), and the page opened again on the new board
# colours what that board's edits colour. Before, the page stayed open on the old board's item,
# and a colour typed into it then went nowhere while the page showed it.
e2e_case_colour_page_closes_with_the_board_its_colour_was_chosen_on() {
  colorpage_preview_a_colour_on_the_first_of_two_boards || return

  local hidden
  hidden=$(e2e_log_count "Hiding command palette")
  # The board rows: "Main Board" first, "Untitled …" second.
  xdotool mousemove 165 86 click 1
  e2e_check "the click on the other board's row opens it" \
    e2e_wait_until 10 e2e_log_has "Handled a click on the board row 1"
  e2e_check "the page closes with the board it was opened on" \
    e2e_wait_until 10 colorpage_log_count_over "Hiding command palette" "$hidden"
  e2e_check "the colour chosen there is first among the recents" \
    e2e_wait_until 10 colorpage_first_recent_near "$colorpage_previewed"
  e2e_check "and stays on the rectangle" colorpage_border_is 0 "$colorpage_previewed"

  xdotool key super+alt+c
  e2e_wait_until 10 e2e_log_has_at_least 2 "ColorSelectorView appeared"
  e2e_wait_screen_settled
  xdotool mousemove $((colorpage_left + 109)) "$colorpage_text_row_y" click 1
  xdotool key ctrl+a
  xdotool type --delay 40 00ff00
  e2e_check "a colour typed on the page opened again becomes the current colour" \
    e2e_wait_until 10 jq -e '.currentStyle.color | .red == 0 and .green == 1 and .blue == 0' \
    "$(colorpage_global_state)"
  e2e_screenshot "$E2E_MODE-colourpage-after-a-board-switch"
  xdotool key Escape
  keys_stop_lumivo
}

# A colour chosen on the page, then the palette turned to its board page by typing in its search
# field and another board opened from there: turning from the colour page ends its edit on the
# board it was opened on, so the colour is first among the recents. Before, the edit stayed open
# until the palette closed, after the switch, and the colour never reached the recents.
e2e_case_colour_page_turned_to_the_board_page_ends_its_edit() {
  colorpage_preview_a_colour_on_the_first_of_two_boards || return

  local hidden
  hidden=$(e2e_log_count "Hiding command palette")
  # The palette's search field, above the page: a name typed there turns it to the board page.
  xdotool mousemove 640 21 click 1
  xdotool type --delay 40 Untitled
  e2e_check "the palette turns to its board page" \
    e2e_wait_until 10 e2e_log_has "Showing command palette with content: boardSelection"
  e2e_wait_screen_settled
  xdotool key Return
  e2e_check "Return opens the other board" e2e_wait_until 10 e2e_log_has "executing Select Board"
  e2e_check "and closes the palette" \
    e2e_wait_until 10 colorpage_log_count_over "Hiding command palette" "$hidden"
  e2e_check "the colour chosen on the first board is first among the recents" \
    e2e_wait_until 10 colorpage_first_recent_near "$colorpage_previewed"
  e2e_check "and stays on the rectangle" colorpage_border_is 0 "$colorpage_previewed"
  keys_stop_lumivo
}

# The stored fill of item N, as its JSON.
colorpage_fill() { jq -c ".annotations[$1].fillStyle" "$CANVAS_STATE" 2>/dev/null; }

# A colour typed on the page, taken back by Ctrl+Z there and brought back by Ctrl+Shift+Z there:
# the rectangle is the typed colour again, and its fill stays as it was. Before, the page showing
# the colour the undo put back sent it to the rectangle as a new edit, which dropped the redo
# ("No more redo actions available") and gave the unfilled rectangle a fill.
e2e_case_colour_page_redoes_a_colour_its_undo_took_back() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  xdotool key super+alt+r r
  canvas_drag 300 300 360 340 420 380
  e2e_check "a red rectangle is stored" \
    e2e_wait_until 10 colorpage_item 0 '.borderStyle.color.red == 1' || return
  local red fill
  red=$(colorpage_border_bytes 0) fill=$(colorpage_fill 0)
  xdotool key v mousemove 300 340 click 1
  xdotool key super+alt+c
  e2e_check "Super+Alt+C shows the colour page" \
    e2e_wait_until 10 e2e_log_has "ColorSelectorView appeared" || return
  e2e_wait_screen_settled
  xdotool mousemove $((colorpage_left + 109)) "$colorpage_text_row_y" click 1
  xdotool key ctrl+a
  xdotool type --delay 40 00ff00
  e2e_check "the typed 00FF00 shows on the rectangle" \
    e2e_wait_until 10 colorpage_border_is 0 "0,255,0" || return
  # Off the text row, so that Ctrl+Z is the page's and not the field's.
  xdotool mousemove 640 200
  colorpage_undo
  e2e_check "Ctrl+Z on the page gives the red back" \
    e2e_wait_until 10 colorpage_border_is 0 "$red" || return
  e2e_check "  and leaves the fill as it was ($fill, now $(colorpage_fill 0))" \
    test "$(colorpage_fill 0)" = "$fill"
  local mark
  mark=$(e2e_log_mark)
  xdotool key ctrl+shift+z
  e2e_check "Ctrl+Shift+Z on the page runs Redo" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "Attempting to perform redo"
  e2e_check "  which has a step to redo" e2e_log_lacks_since "$mark" "No more redo actions available"
  e2e_check "and the rectangle is 00FF00 again (was $(colorpage_border_bytes 0))" \
    e2e_wait_until 10 colorpage_border_is 0 "0,255,0"
  xdotool key Escape
  keys_stop_lumivo
}

# A red rectangle drawn and selected, the colour page opened on it and its square dragged: the
# rectangle shows the previewed colour. The red it had is in COLORPAGE_RED.
colorpage_preview_on_a_red_rectangle() {
  xdotool key super+alt+r r
  canvas_drag 300 300 360 340 420 380
  e2e_check "a red rectangle is stored" \
    e2e_wait_until 10 colorpage_item 0 '.borderStyle.color.red == 1' || return
  COLORPAGE_RED=$(colorpage_border_bytes 0)
  xdotool key v mousemove 300 340 click 1
  xdotool key super+alt+c
  e2e_check "Super+Alt+C shows the colour page" \
    e2e_wait_until 10 e2e_log_has "ColorSelectorView appeared" || return
  local x=$((colorpage_left + 140)) y=$((colorpage_square_top + 70))
  "$E2E_HELPER" drag "$((x - 30)),$((y + 30))" "$((x - 20)),$((y + 20))" "$((x - 10)),$((y + 10))" "$x,$y"
  e2e_check "the red rectangle shows the previewed colour" \
    e2e_wait_until 10 colorpage_border_is 0 "$colorpage_previewed"
}
# The colour page opened a second time, and 00ff00 typed into its hex field: the rectangle takes
# it. SHOT names the screenshot.
colorpage_reopened_colours_the_rectangle() { colorpage_reopened_colours_item 0 "$1"; }
# colorpage_reopened_colours_item INDEX SHOT: the same for the item at INDEX.
colorpage_reopened_colours_item() {
  xdotool key super+alt+c
  e2e_check "Super+Alt+C shows the colour page again" \
    e2e_wait_until 10 e2e_log_has_at_least 2 "ColorSelectorView appeared" || return
  e2e_wait_screen_settled
  xdotool mousemove $((colorpage_left + 109)) "$colorpage_text_row_y" click 1
  xdotool key ctrl+a
  xdotool type --delay 40 00ff00
  e2e_check "a colour typed on it colours the rectangle" \
    e2e_wait_until 10 colorpage_border_is "$1" "0,255,0"
  e2e_screenshot "$E2E_MODE-colourpage-$2"
}

# A colour chosen on the page, then the overlay hidden and shown again (lumivo --toggle twice):
# the page closes as the overlay hides, which ends its edit there (the colour is first among the
# recents, and one Ctrl+Z takes it back), and the page opened again colours the rectangle.
# Before, the edit ended at the hide but the page came back with the overlay, and what was
# chosen on it next went nowhere.
e2e_case_colour_page_closes_when_the_overlay_hides() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  KEYS_OVERLAY=$E2E_OVERLAY
  colorpage_preview_on_a_red_rectangle || return
  local red=$COLORPAGE_RED

  local hidden
  hidden=$(e2e_log_count "Hiding command palette")
  keys_later_start --toggle
  e2e_check "the overlay hides" e2e_wait_until 10 keys_own_overlay_hidden || return
  e2e_check "the page closes with it" \
    e2e_wait_until 10 colorpage_log_count_over "Hiding command palette" "$hidden"
  e2e_check "the colour chosen is first among the recents" \
    e2e_wait_until 10 colorpage_first_recent_near "$colorpage_previewed"
  keys_later_start --toggle
  e2e_check "and shows again" e2e_wait_until 10 keys_is_active "$KEYS_OVERLAY" || return
  e2e_wait_screen_settled
  e2e_check "the rectangle keeps the colour chosen" colorpage_border_is 0 "$colorpage_previewed"
  colorpage_undo
  e2e_check "one Ctrl+Z gives the rectangle its red back" \
    e2e_wait_until 10 colorpage_border_is 0 "$red"

  colorpage_reopened_colours_the_rectangle after-a-hide
  xdotool key Escape
  keys_stop_lumivo
}

# A stop of the page's gradient bar dragged, the drag cut short with the button still down: by an
# overlay hide (lumivo --toggle), by passthrough (Super+Alt+A), by Escape, which closes the page.
# The stop stays where the drag left it, as one undo step that one Ctrl+Z takes back. Before, the
# hide left the drag open, and passthrough and Escape ended the colour edit before the drag: no
# Ctrl+Z brought the stop back.
e2e_case_colour_page_stop_drag_cut_short_is_one_undo_step() {
  local cut
  for cut in hide passthrough escape; do
    rm -rf "$E2E_CONFIG/boards" "$E2E_CONFIG/boards.json"
    e2e_check "$cut: the overlay appears with the focus" canvas_start || return
    KEYS_OVERLAY=$E2E_OVERLAY
    colorpage_hold_a_stop_at_half "$cut" || return
    colorpage_cut_the_stop_drag "$cut" || return
    e2e_check "$cut: the stop stays where the drag left it" gestures_stops_are "[50,90]"
    colorpage_undo
    e2e_check "$cut: one Ctrl+Z takes the drag back (now $(jq -c '.annotations[0].borderStyle | .positions // .color' "$CANVAS_STATE"))" \
      e2e_wait_until 10 gestures_stops_are "[10,90]"
    keys_stop_lumivo
  done
}

# A rectangle with the stops 10 and 90 %, the colour page open, and the first stop held on the bar
# at 50 %, the button still down.
colorpage_hold_a_stop_at_half() {
  xdotool key r
  canvas_drag 300 300 360 340 420 380
  e2e_check "$1: a rectangle is stored" e2e_wait_until 10 canvas_stored_kinds_are "rectangle" || return 1
  xdotool key v mousemove 300 340 click 1
  xdotool key super+alt+l
  e2e_check "$1: Super+Alt+L gives it stops at 10 and 90 %" \
    e2e_wait_until 10 gestures_stops_are "[10,90]" || return 1
  xdotool key super+alt+c
  e2e_check "$1: Super+Alt+C shows the colour page" \
    e2e_wait_until 10 e2e_log_has "ColorSelectorView appeared" || return 1
  e2e_wait_screen_settled
  local from to
  from=$(colorpage_stop_x 0.1)
  to=$(colorpage_stop_x 0.5)
  xdotool mousemove "$from" "$colorpage_bar_centre_y"
  e2e_pointer hold "$from" "$colorpage_bar_centre_y" "$((from + 30))" "$colorpage_bar_centre_y" \
    "$((from + 70))" "$colorpage_bar_centre_y" "$to" "$colorpage_bar_centre_y"
  e2e_check "$1: the stop follows the pointer to 50 %" \
    e2e_wait_until 10 gestures_stops_are "[50,90]"
}

# Cuts the drag short ($1: hide, passthrough or escape), releases the button, and comes back to
# the canvas.
colorpage_cut_the_stop_drag() {
  local mark hidden
  case $1 in
  hide)
    keys_later_start --toggle
    e2e_check "hide: the overlay hides during the stop's drag" e2e_wait_until 10 keys_own_overlay_hidden
    xdotool mouseup 1
    keys_later_start --toggle
    e2e_check "hide: and shows again" e2e_wait_until 10 keys_is_active "$KEYS_OVERLAY" || return 1
    ;;
  passthrough)
    mark=$(e2e_log_mark)
    xdotool key super+alt+a
    e2e_check "passthrough: turns on during the stop's drag" \
      e2e_wait_until 10 e2e_log_has_since "$mark" "Passthrough on" || return 1
    xdotool mouseup 1
    mark=$(e2e_log_mark)
    xdotool key super+alt+a
    e2e_check "passthrough: and off again" \
      e2e_wait_until 10 e2e_log_has_since "$mark" "Passthrough off" || return 1
    ;;
  escape)
    hidden=$(e2e_log_count "Hiding command palette")
    xdotool key Escape
    e2e_check "escape: closes the page during the stop's drag" \
      e2e_wait_until 10 colorpage_log_count_over "Hiding command palette" "$hidden" || return 1
    xdotool mouseup 1
    ;;
  esac
  e2e_wait_screen_settled
}

# A colour chosen on the page, then passthrough turned on and off (Super+Alt+A twice): the page
# goes with passthrough, which ends its edit, and the page opened again colours the rectangle.
# Before, the page came back when passthrough ended, and a colour typed on it went nowhere.
e2e_case_colour_page_closes_when_passthrough_turns_on() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  colorpage_preview_on_a_red_rectangle || return
  local hidden mark
  hidden=$(e2e_log_count "Hiding command palette")
  mark=$(e2e_log_mark)
  xdotool key super+alt+a
  e2e_check "Super+Alt+A turns passthrough on" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "Passthrough on" || return
  e2e_check "the page closes with it" \
    e2e_wait_until 10 colorpage_log_count_over "Hiding command palette" "$hidden"
  e2e_check "the colour chosen is first among the recents" \
    e2e_wait_until 10 colorpage_first_recent_near "$colorpage_previewed"
  mark=$(e2e_log_mark)
  xdotool key super+alt+a
  e2e_check "Super+Alt+A turns it off" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "Passthrough off" || return
  e2e_wait_screen_settled
  colorpage_reopened_colours_the_rectangle after-passthrough
  xdotool key Escape
  keys_stop_lumivo
}

# A red and a blue rectangle; the colour page opened on the red one, then the blue one's row
# clicked in the layers list: the page closes, as a click on the canvas closes it, and opened
# again it colours the blue rectangle, while the red one keeps its red. Before, the page stayed
# open on the red rectangle and coloured it though it was no longer selected.
e2e_case_colour_page_closes_when_a_layers_row_is_clicked() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  xdotool key super+alt+r r
  canvas_drag 300 300 360 340 420 380
  xdotool key Escape super+alt+b
  canvas_drag 850 300 910 340 970 380
  e2e_check "a red and a blue rectangle are stored" \
    e2e_wait_until 10 e2e_json "$CANVAS_STATE" -e '(.annotations | length) == 2' || return
  local red hidden
  red=$(colorpage_border_bytes 0)
  xdotool key v mousemove 300 340 click 1
  xdotool key super+alt+c
  e2e_check "Super+Alt+C shows the colour page" \
    e2e_wait_until 10 e2e_log_has "ColorSelectorView appeared" || return
  e2e_wait_screen_settled
  hidden=$(e2e_log_count "Hiding command palette")
  # The layers list's first row: the blue rectangle, drawn last.
  xdotool mousemove 140 575 click 1
  e2e_check "the row click closes the page" \
    e2e_wait_until 10 colorpage_log_count_over "Hiding command palette" "$hidden"
  colorpage_reopened_colours_item 1 after-a-layers-row
  e2e_check "the red rectangle keeps its red" colorpage_border_is 0 "$red"
  xdotool key Escape
  keys_stop_lumivo
}

# A corner field of the corner radius page dragged, Escape pressed with the button still down,
# the drag moved on and released: Escape took the drag back and the rest of the press changes
# nothing. Before, the moves after Escape began the drag again from the press, and the release
# stored the whole drag as a step.
e2e_case_corner_radius_page_escape_during_a_field_drag_takes_it_back() {
  colorpage_corner_page_on_a_new_rectangle escape || return
  e2e_wait_screen_settled
  local x mark
  xdotool mousemove 700 574 mousedown 1
  for x in 710 730 760; do xdotool mousemove $x 574; done
  e2e_check "the drag previews a top-right radius" \
    e2e_wait_until 10 colorpage_item 0 '.topRightRadius != null' || return
  mark=$(e2e_log_mark)
  xdotool key Escape
  e2e_check "Escape takes the drag back" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "Cancelling edit" || return
  for x in 780 800 850; do xdotool mousemove $x 574; done
  xdotool mouseup 1
  e2e_wait_screen_settled
  e2e_check "the top-right radius stays unset (was $(jq -c '.annotations[0].topRightRadius' "$CANVAS_STATE"))" \
    e2e_wait_until 2 colorpage_item 0 '.topRightRadius == null'
  e2e_check "and no drag was committed" e2e_log_lacks_since "$mark" "Finalizing drag with total offset"
  keys_stop_lumivo
}

# A stop of the page's gradient bar held at 50 %, then Ctrl+Z with the button still down: the
# drag ends there as its own step, which the undo takes back (the stop at 10 % again), and the
# release changes nothing; the gradient itself stays. Before, the undo took back the gradient
# made before the drag, and the release wrote the drag over that undo.
e2e_case_colour_page_an_undo_during_a_stop_drag_takes_back_the_drag() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  KEYS_OVERLAY=$E2E_OVERLAY
  colorpage_hold_a_stop_at_half undo || return
  colorpage_undo
  local from
  from=$(colorpage_stop_x 0.1)
  xdotool mousemove "$((from + 140))" "$colorpage_bar_centre_y" mouseup 1
  e2e_wait_screen_settled
  e2e_check "Ctrl+Z takes the drag back, the gradient kept (now $(jq -c '.annotations[0].borderStyle | .positions // .color' "$CANVAS_STATE"))" \
    e2e_wait_until 10 gestures_stops_are "[10,90]"
  keys_stop_lumivo
}
