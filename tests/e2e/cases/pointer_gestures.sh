# End-to-end cases of pointer gestures on the canvas and the bottom toolbar, with real input on a
# 1280 × 800 display: the hand tool's drag pans the zoomed canvas and Ctrl with the wheel turned
# towards you zooms out; Shift held while the ring turns the selection turns it in steps of 15
# degrees; a moved selection snaps onto another item's edge, and with Ctrl held it does not; the
# right-click menus of a selected item and of the selection act on the selection; the toolbar's
# gear opens the settings page and its bin clears the board. Each reads the board's stored state
# or the program's log.

pointer_count_is() { e2e_json "$CANVAS_STATE" '.annotations | length' && [ "$E2E_JSON" = "$1" ]; }
pointer_items() {
  jq -c '[.annotations[] | {type, bounds, rotation, isFlippedHorizontally}]' "$CANVAS_STATE" 2>/dev/null
}

# ---- The hand tool and the wheel

# pointer_zoom_is_about X Y: the last zoom the log names kept the canvas point under (X, Y) there:
# zoomed in from the unzoomed canvas, its offset is (X, Y) × (1 - scale), within a point.
pointer_zoom_is_about() {
  local scale x y
  read -r scale x y <<<"$(gestures_zoom)"
  [ -n "$y" ] && awk -v s="$scale" -v x="$x" -v y="$y" -v px="$1" -v py="$2" \
    'BEGIN { dx = x - px * (1 - s); dy = y - py * (1 - s); exit !(s > 1 && dx * dx + dy * dy < 1) }'
}
pointer_zoom_level_below() {
  awk -v l="$(gestures_zoom | cut -d' ' -f1)" -v m="$1" 'BEGIN { exit !(l != "" && l < m) }'
}
# pointer_offset_moved X Y DX DY: the log's last offset is (X + DX, Y + DY), within 2 points.
pointer_offset_moved() {
  local x y
  read -r _ x y <<<"$(gestures_zoom)"
  [ -n "$y" ] && awk -v x="$x" -v y="$y" -v ex="$(($1 + $3))" -v ey="$(($2 + $4))" \
    'BEGIN { exit !((x - ex) ^ 2 < 4 && (y - ey) ^ 2 < 4) }'
}

# H chooses the hand: its drag pans the zoomed canvas by the drag, and the board keeps the pan;
# Ctrl with the wheel turned towards you zooms out by 3 % a notch, below the window's own size.
e2e_case_pointer_the_hand_tool_pans_and_ctrl_with_the_wheel_zooms_out() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  xdotool mousemove 400 300 keydown ctrl click 4 click 4 click 4 click 4 click 4 keyup ctrl
  e2e_check "five notches of Ctrl with the wheel turned away zoom in by 3 % each" \
    e2e_wait_until 10 gestures_zoom_level_above 1.15 || return
  e2e_check "about the pointer: the canvas point under it stays there" pointer_zoom_is_about 400 300
  local scale x y
  read -r scale x y <<<"$(gestures_zoom)"
  e2e_log "  zoom: $scale ($x, $y)"
  x=$(printf '%.0f' "$x") y=$(printf '%.0f' "$y")
  xdotool key h
  handles_drag 500 400 420 350
  e2e_check "a drag with the hand tool 80 points left and 50 up pans the canvas by as much" \
    e2e_wait_until 10 pointer_offset_moved "$x" "$y" -80 -50 || return
  e2e_log "  zoom: $(gestures_zoom)"
  # The pan asks for no save of its own: a stroke drawn after it is saved with it.
  xdotool key p
  canvas_drag 300 500 350 530 400 560
  e2e_check "a stroke drawn after the pan is stored" \
    e2e_wait_until 10 canvas_stored_kinds_are "pen" || return
  e2e_check "and the board stored with it keeps the zoom and the pan" \
    jq -e --argjson s "$scale" --argjson x "$((x - 80))" --argjson y "$((y - 50))" \
    '((.zoomScale - $s) | fabs) < 0.0001
      and ((.zoomOffset[0] - $x) | fabs) < 2 and ((.zoomOffset[1] - $y) | fabs) < 2' "$CANVAS_STATE"
  e2e_log "  stored: $(jq -c '{zoomScale, zoomOffset}' "$CANVAS_STATE")"
  xdotool mousemove 640 400 keydown ctrl click 5 click 5 click 5 click 5 click 5 click 5 click 5 \
    click 5 keyup ctrl
  local expected
  expected=$(awk -v s="$scale" 'BEGIN { printf "%.6f", s * 0.97 ^ 8 }')
  e2e_check "eight notches towards you zoom out by 3 % each, below the window's size ($expected)" \
    e2e_wait_until 10 pointer_zoom_level_below "$(awk -v e="$expected" 'BEGIN { print e + 0.001 }')" \
    || return
  e2e_log "  zoom: $(gestures_zoom)"
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-pointer-zoomed-out"
  keys_stop_lumivo
  e2e_check "the board keeps the zoom when the program is stopped" \
    jq -e --argjson e "$expected" '((.zoomScale - $e) | fabs) < 0.001 and .zoomScale < 1' \
    "$CANVAS_STATE"
  e2e_log "  stored: $(jq -c '{zoomScale, zoomOffset}' "$CANVAS_STATE")"
}

# ---- The ring with Shift

# pointer_ring_points FROM BY: the way of the pointer along the ring of the rectangle drawn from
# (400, 250) to (600, 350), turned by FROM degrees, from just outside its top-right corner on by
# BY degrees more (clockwise on the screen), in steps of 5 degrees: "X Y X Y …".
pointer_ring_points() {
  awk -v from="$1" -v by="$2" 'BEGIN {
    r = sqrt(108 * 108 + 58 * 58); d = 3.14159265 / 180
    steps = int((by < 0 ? -by : by) / 5) + 1
    for (i = 0; i <= steps; i++) {
      a = atan2(-58, 108) + (from + by * i / steps) * d
      printf " %d %d", 500 + r * cos(a) + (cos(a) < 0 ? -0.5 : 0.5), 300 + r * sin(a) + (sin(a) < 0 ? -0.5 : 0.5)
    }
    print "" }'
}

# pointer_turn FROM BY: a drag along the ring (see pointer_ring_points).
pointer_turn() {
  local points
  read -r -a points <<<"$(pointer_ring_points "$1" "$2")"
  e2e_pointer drag "${points[@]}"
}

# The ring turns freely; with Shift held the turn ends on a multiple of 15 degrees, from an odd
# angle too, either way.
e2e_case_pointer_shift_on_the_ring_turns_in_steps_of_15_degrees() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  handles_rectangle 400 250 600 350
  e2e_check "the rectangle is stored" e2e_wait_until 10 canvas_stored_kinds_are "rectangle" || return
  xdotool key v
  xdotool mousemove 400 300 click 1
  pointer_turn 0 37
  e2e_check "without Shift the ring turns it by about 37 degrees" \
    e2e_wait_until 10 handles_item_is 0 '($a.rotation - 37 | fabs) < 1' || return
  local turned
  turned=$(jq '.annotations[0].rotation' "$CANVAS_STATE")
  e2e_log "  stored: $(handles_item 0)"
  xdotool keydown shift
  pointer_turn "$turned" 10
  xdotool keyup shift
  e2e_check "with Shift held, 10 degrees more end on 45" \
    e2e_wait_until 10 handles_item_is 0 '($a.rotation - 45 | fabs) < 0.01' || return
  e2e_log "  stored: $(handles_item 0)"
  xdotool keydown shift
  pointer_turn 45 -22
  xdotool keyup shift
  e2e_check "with Shift held, 22 degrees back end on 30" \
    e2e_wait_until 10 handles_item_is 0 '($a.rotation - 30 | fabs) < 0.01'
  # Its turned box's opposite corners, halfway: the centre of the rectangle as drawn.
  e2e_check "it turned about its centre" handles_item_is 0 '$a.obbPoints as $o
    | ((($o[0][0] + $o[2][0]) / 2 - 500) | fabs) < 0.5 and ((($o[0][1] + $o[2][1]) / 2 - 300) | fabs) < 0.5'
  e2e_log "  stored: $(handles_item 0)"
  e2e_screenshot "$E2E_MODE-pointer-turned-in-steps"
  keys_stop_lumivo
}
e2e_shares_program pointer_shift_on_the_ring_turns_in_steps_of_15_degrees

# ---- Moves that snap

# pointer_line X1 Y1 X2 Y2: the points from the first to the second in steps of at most 10
# points, without the first: "X Y X Y …".
pointer_line() {
  local dx=$(($3 - $1)) dy=$(($4 - $2)) i steps
  steps=$(((${dx#-} > ${dy#-} ? ${dx#-} : ${dy#-}) / 10 + 1))
  for ((i = 1; i <= steps; i++)); do
    printf ' %d %d' $(($1 + dx * i / steps)) $(($2 + dy * i / steps))
  done
}

# A rectangle dragged so that its left edge stops 3 points short of another's lands on it, with
# a guide shown; the same drag with Ctrl pressed once it has begun leaves it where it was dropped.
e2e_case_pointer_a_moved_selection_snaps_to_an_edge_and_not_with_ctrl() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  # Far from each other's lines and from the window's centre (640, 400).
  handles_rectangle 700 150 850 260
  handles_rectangle 300 420 400 520
  e2e_check "two rectangles are stored" \
    e2e_wait_until 10 canvas_stored_kinds_are "rectangle rectangle" || return
  e2e_check "the second where it was drawn" handles_item_is 1 '$a.bounds == [[300, 420], [100, 100]]' \
    || return
  xdotool key v
  xdotool mousemove 300 470 click 1
  local way
  way=$(pointer_line 300 470 697 333)
  # shellcheck disable=SC2086
  e2e_pointer hold 300 470 $way
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-pointer-move-snap-guide"
  xdotool mouseup 1
  e2e_check "dropped 3 points short, its left edge lands on the other's at 700" \
    e2e_wait_until 10 handles_item_is 1 '$a.bounds == [[700, 283], [100, 100]]' || return
  e2e_log "  stored: $(pointer_items)"
  xdotool key ctrl+z
  e2e_check "Ctrl+Z puts it back" \
    e2e_wait_until 10 handles_item_is 1 '$a.bounds == [[300, 420], [100, 100]]' || return
  xdotool mousemove 300 470 click 1
  # Ctrl pressed with the button would draw a selection rectangle: it comes once the move began.
  e2e_pointer hold 300 470 310 460
  xdotool keydown ctrl
  # shellcheck disable=SC2086
  xdotool $(printf 'mousemove %d %d ' $(pointer_line 310 460 697 333))
  xdotool mouseup 1 keyup ctrl
  e2e_check "with Ctrl held it stays where it was dropped, 3 points short" \
    e2e_wait_until 10 handles_item_is 1 '$a.bounds == [[697, 283], [100, 100]]'
  e2e_check "the other rectangle did not move" handles_item_is 0 '$a.bounds == [[700, 150], [150, 110]]'
  e2e_log "  stored: $(pointer_items)"
  keys_stop_lumivo
}
e2e_shares_program pointer_a_moved_selection_snaps_to_an_edge_and_not_with_ctrl

# ---- The right-click menus of the selection

# The context menu's windows, "ID X Y" a line: the menu and its open submenus.
pointer_menus() {
  local id X Y WIDTH HEIGHT SCREEN WINDOW
  for id in $(xdotool search --onlyvisible --name '^Lumivo context menu$' 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$id")"
    echo "$id $X $Y"
  done
}
pointer_menu_count_is() { [ "$(pointer_menus | wc -l)" = "$1" ]; }

# The rows of the menus, 22 points high below a margin of 10 points, each separator 2 points
# more: pointer_menu_row DY clicks the row whose middle is DY points below the top of the menu
# window ID, 40 points in.
pointer_menu_row() {
  local id=$1 dy=$2 x y
  read -r _ x y < <(pointer_menus | awk -v id="$id" '$1 == id')
  [ -n "$y" ] || return 1
  xdotool mousemove $((x + 40)) $((y + dy)) click 1
}

# The middle of the selection's Align & Transform row below its menu's top: the fourth row, after
# one separator.
POINTER_SELECTION_ALIGN_ROW=$((10 + 3 * 22 + 2))

# pointer_flipped_are JSON: the stored items' mirrored flags, in paint order, are as given.
pointer_flipped_are() {
  e2e_json "$CANVAS_STATE" -c '[.annotations[] | .isFlippedHorizontally == true]' \
    && [ "$E2E_JSON" = "$1" ]
}

# Two rectangles picked with a marquee; a right click on one of them opens the menu of a selected
# item (no rows to select it), whose Duplicate copies the whole selection; a right click on the
# empty canvas opens the selection's menu, whose Align & Transform > Flip Horizontally mirrors the
# selection.
e2e_case_pointer_the_right_click_menus_of_the_selection_act_on_it() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  handles_rectangle 300 200 500 350
  handles_rectangle 700 200 900 350
  e2e_check "two rectangles are stored" \
    e2e_wait_until 10 canvas_stored_kinds_are "rectangle rectangle" || return
  xdotool key v
  handles_drag 280 160 950 400
  xdotool mousemove 300 280 click 3
  e2e_check "a right click on a selected rectangle opens the menu" \
    e2e_wait_until 5 pointer_menu_count_is 1 || return
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-pointer-menu-of-a-selected-item"
  local menu
  read -r menu _ <<<"$(pointer_menus)"
  # Copy, Cut, Delete, Duplicate: no rows to select the item, it is selected (with them, the
  # fourth row would be Cut).
  pointer_menu_row "$menu" $((10 + 3 * 22))
  e2e_check "its Duplicate closes it" e2e_wait_until 5 pointer_menu_count_is 0
  e2e_check "and copies both selected rectangles in place" \
    e2e_wait_until 10 pointer_count_is 4 || return
  e2e_check "the copies lie on the rectangles" \
    jq -e '[.annotations[].bounds] | .[0:2] == .[2:4]' "$CANVAS_STATE"
  e2e_log "  stored: $(pointer_items)"
  xdotool mousemove 640 560 click 3
  e2e_check "a right click on the empty canvas opens the selection's menu" \
    e2e_wait_until 5 pointer_menu_count_is 1 || return
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-pointer-menu-of-the-selection"
  read -r menu _ <<<"$(pointer_menus)"
  # "2 items selected", Paste Here, then Arrange and Align & Transform.
  pointer_menu_row "$menu" "$POINTER_SELECTION_ALIGN_ROW"
  e2e_check "a click on Align & Transform opens its submenu" \
    e2e_wait_until 5 pointer_menu_count_is 2 || return
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-pointer-menu-align-and-transform"
  local submenu
  submenu=$(pointer_menus | awk -v id="$menu" '$1 != id { print $1 }')
  # Align Horizontally, Align Vertically, Center Horizontally, Center Vertically, Flip
  # Horizontally, with two separators.
  pointer_menu_row "$submenu" $((10 + 4 * 22 + 2 * 2))
  e2e_check "its Flip Horizontally closes the menus" e2e_wait_until 5 pointer_menu_count_is 0
  e2e_check "and mirrors the two selected copies, not the rectangles below them" \
    e2e_wait_until 10 pointer_flipped_are '[false,false,true,true]'
  e2e_log "  stored: $(pointer_items)"
  keys_stop_lumivo
}
e2e_shares_program pointer_the_right_click_menus_of_the_selection_act_on_it

# ---- The toolbar's gear and bin

# The bin (Clear All Annotations) and the gear (Settings) left of the eye, at the toolbar's
# default place.
POINTER_BIN_X=$((GESTURES_EYE_X - 56))
POINTER_GEAR_X=$((GESTURES_EYE_X - 28))

e2e_case_pointer_the_toolbars_gear_opens_the_settings_and_its_bin_clears_the_board() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  handles_rectangle 300 200 500 350
  handles_rectangle 700 200 900 350
  e2e_check "two rectangles are stored" \
    e2e_wait_until 10 canvas_stored_kinds_are "rectangle rectangle" || return
  e2e_check "the toolbar shows" e2e_wait_until 10 gestures_toolbar_shown_at "$TOOLBAR_PLATE_ROW" || return
  local mark
  mark=$(e2e_log_mark)
  xdotool mousemove "$POINTER_GEAR_X" "$TOOLBAR_ROW" click 1
  e2e_check "the gear opens the settings page" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "Showing command palette with content: settings" || return
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-pointer-settings-from-the-gear"
  mark=$(e2e_log_mark)
  xdotool key Escape
  e2e_check "Escape closes it" e2e_wait_until 10 e2e_log_has_since "$mark" "Hiding command palette" \
    || return
  local before
  before=$(jq -c '[.annotations[].bounds]' "$CANVAS_STATE")
  xdotool mousemove "$POINTER_BIN_X" "$TOOLBAR_ROW" click 1
  e2e_check "the bin clears the board" e2e_wait_until 10 pointer_count_is 0 || return
  xdotool mousemove 640 400 key ctrl+z
  e2e_check "Ctrl+Z brings both rectangles back" e2e_wait_until 10 pointer_count_is 2 || return
  e2e_check "where they were" test "$(jq -c '[.annotations[].bounds]' "$CANVAS_STATE")" = "$before"
  keys_stop_lumivo
}
e2e_shares_program pointer_the_toolbars_gear_opens_the_settings_and_its_bin_clears_the_board
