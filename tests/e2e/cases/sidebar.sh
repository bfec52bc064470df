# End-to-end cases of the left sidebar and its layers list, with real pointer input on a
# 1280 × 800 display: the sidebar stands 20 points in and 30 down, 230 wide and 720 high, its
# header on top, the (empty) board pane, the divider, then the layers list, whose first row's
# centre lies at SIDEBAR_ROW0_Y and each next row SIDEBAR_ROW_HEIGHT lower. Each reads the
# stored state.

SIDEBAR_PIN_X=48
SIDEBAR_HEADER_Y=42
SIDEBAR_ROW_X=140
SIDEBAR_ROW0_Y=575
SIDEBAR_ROW_HEIGHT=27
SIDEBAR_FREE_X=140 # in the board pane, which is empty: the sidebar's free area
SIDEBAR_FREE_Y=300

sidebar_row_y() { printf '%d' $((SIDEBAR_ROW0_Y + $1 * SIDEBAR_ROW_HEIGHT)); }
# The stored names in paint order, one line: "a b c".
sidebar_names() { jq -r '[.annotations[].name] | join(" ")' "$CANVAS_STATE" 2>/dev/null; }
sidebar_names_are() { [ "$(sidebar_names)" = "$1" ]; }
sidebar_names_are_not() { [ "$(sidebar_names)" != "$1" ]; }
sidebar_pinned_is() {
  [ "$(jq -r '.isLeftToolbarPinned' "$(e2e_config)/global_state.json" 2>/dev/null)" = "$1" ]
}

# The sidebar's free area shows the plate, not the blue of a drop target: its blue stands no
# more than 25 above its red.
sidebar_no_highlight() {
  local pixel
  pixel=$(canvas_pixel "$SIDEBAR_FREE_X" "$SIDEBAR_FREE_Y")
  e2e_log "  the free area's pixel: $pixel"
  # "#RRGGBB", or "#RRRRGGGGBBBB" at 16 bits: the first two digits of each colour.
  local step=$(((${#pixel} - 1) / 3))
  [ $((16#${pixel:$((1 + 2 * step)):2} - 16#${pixel:1:2})) -le 25 ]
}

# Starts the program with three rectangles drawn right of the sidebar.
sidebar_start_with_three_rectangles() {
  canvas_start || return 1
  local x
  for x in 400 600 800; do
    xdotool key r
    canvas_drag "$x" 200 $((x + 50)) 250 $((x + 100)) 300
  done
  e2e_wait_until 10 canvas_stored_kinds_are "rectangle rectangle rectangle"
}

# sidebar_drag X1 Y1 X2 Y2: presses, moves in steps of 4 points, releases.
sidebar_drag() {
  local x1=$1 y1=$2 x2=$3 y2=$4 i steps=12
  xdotool mousemove "$x1" "$y1" mousedown 1
  for ((i = 1; i <= steps; i++)); do
    xdotool mousemove $((x1 + (x2 - x1) * i / steps)) $((y1 + (y2 - y1) * i / steps))
    sleep 0.03
  done
  sleep 0.2
  xdotool mouseup 1
}

e2e_case_sidebar_layers_list_reorders_renames_and_drags() {
  e2e_check "three rectangles are drawn" sidebar_start_with_three_rectangles || return
  local before
  before=$(sidebar_names)
  e2e_log "  stored names: $before"
  # The bottom row is the first item drawn; Alt+Up raises it above the one drawn next.
  xdotool mousemove "$SIDEBAR_ROW_X" "$(sidebar_row_y 2)" click 1
  sleep 0.3
  xdotool key alt+Up
  e2e_check "Alt+Up on the bottom row swaps the two lowest items" \
    e2e_wait_until 10 sidebar_names_are_not "$before"
  e2e_log "  stored names: $(sidebar_names)"

  xdotool mousemove "$SIDEBAR_ROW_X" "$(sidebar_row_y 0)" click --repeat 2 --delay 60 1
  sleep 0.4
  e2e_screenshot "$E2E_MODE-sidebar-rename-field"
  xdotool key ctrl+a type "Header"
  xdotool key Return
  e2e_check "the top row's item is stored as Header" \
    e2e_wait_until 10 jq -e '.annotations[-1].name == "Header"' "$CANVAS_STATE"

  local order
  order=$(sidebar_names)
  sidebar_drag "$SIDEBAR_ROW_X" "$(sidebar_row_y 2)" "$SIDEBAR_ROW_X" "$(sidebar_row_y 0)"
  e2e_check "dragging the bottom row onto the top row changes the order" \
    e2e_wait_until 10 sidebar_names_are_not "$order"
  e2e_log "  stored names: $(sidebar_names)"
  sleep 0.3
  e2e_screenshot "$E2E_MODE-sidebar-after-row-drag"
  keys_stop_lumivo
}

e2e_case_sidebar_pin_button_is_saved() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  xdotool mousemove "$SIDEBAR_PIN_X" "$SIDEBAR_HEADER_Y" click 1
  e2e_check "the pin button unpins the sidebar in the saved state" \
    e2e_wait_until 10 sidebar_pinned_is false
  xdotool mousemove "$SIDEBAR_PIN_X" "$SIDEBAR_HEADER_Y" click 1
  e2e_check "a second click pins it again" e2e_wait_until 10 sidebar_pinned_is true
  keys_stop_lumivo
}

# sidebar_drop_from_source KIND VALUE: drags from another program's window onto the sidebar's
# free area.
sidebar_drop_from_source() {
  local helper
  helper="$(dirname "$E2E_HELPER")/e2e_drag_source"
  "$helper" "$1" "$2" 600 500 >>"$E2E_WORK/drag-source.log" 2>&1 &
  local pid=$!
  e2e_track "$pid"
  e2e_wait_until 10 test -n "$(xdotool search --onlyvisible --name '^e2e drag source$' 2>/dev/null)" ||
    return 1
  sleep 0.3
  sidebar_drag 640 540 "$SIDEBAR_FREE_X" "$SIDEBAR_FREE_Y"
  e2e_wait_until 10 e2e_has_ended "$pid" || { e2e_stop "$pid"; return 1; }
}

e2e_case_sidebar_takes_a_layer_id_but_not_a_file() {
  e2e_check "three rectangles are drawn" sidebar_start_with_three_rectangles || return
  local before bottom
  before=$(sidebar_names)
  bottom=$(jq -r '.annotations[0].id' "$CANVAS_STATE")
  printf 'x' >"$E2E_WORK/dropped.txt"
  e2e_check "a file is dragged onto the sidebar" sidebar_drop_from_source file "$E2E_WORK/dropped.txt"
  sleep 1
  e2e_check "the file changes nothing" sidebar_names_are "$before"
  e2e_screenshot "$E2E_MODE-sidebar-after-file-drag"
  e2e_check "the file leaves no highlight on the sidebar" sidebar_no_highlight
  e2e_check "the bottom item's id is dragged onto the sidebar" \
    sidebar_drop_from_source text "$bottom"
  e2e_check "that item goes on top" \
    e2e_wait_until 10 jq -e --arg id "$bottom" '.annotations[-1].id == $id' "$CANVAS_STATE"
  keys_stop_lumivo
}
