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

sidebar_row_y() { printf '%d' $((SIDEBAR_ROW0_Y + $1 * SIDEBAR_ROW_HEIGHT)); }
# The stored names in paint order, one line: "a b c".
sidebar_names() { jq -r '[.annotations[].name] | join(" ")' "$CANVAS_STATE" 2>/dev/null; }
sidebar_names_are() { [ "$(sidebar_names)" = "$1" ]; }
sidebar_names_are_not() { [ "$(sidebar_names)" != "$1" ]; }
sidebar_pinned_is() {
  [ "$(jq -r '.isLeftToolbarPinned' "$E2E_CONFIG/global_state.json" 2>/dev/null)" = "$1" ]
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

# The id of the item at paint position N, 0 the bottom-most, in the log's upper case.
sidebar_id_at() { jq -r ".annotations[$1].id" "$CANVAS_STATE" | tr '[:lower:]' '[:upper:]'; }
sidebar_top_id_is() {
  [ "$(jq -r '.annotations[-1].id' "$CANVAS_STATE" 2>/dev/null | tr '[:lower:]' '[:upper:]')" = "$1" ]
}

# sidebar_select_row ROW ITEM_ID: clicks the row and waits until its item is selected.
sidebar_select_row() {
  local mark
  mark=$(e2e_log_mark)
  xdotool mousemove "$SIDEBAR_ROW_X" "$(sidebar_row_y "$1")" click 1
  e2e_wait_until 10 e2e_log_has_since "$mark" "Adding selecting annotation $2"
}

# sidebar_drag_row FROM TO: drags a row onto another in steps of 3 points.
sidebar_drag_row() {
  local y from to points=()
  from=$(sidebar_row_y "$1")
  to=$(sidebar_row_y "$2")
  for ((y = from; y != to; y += (to > from ? 3 : -3))); do
    [ $(((to - y) * (to > from ? 1 : -1))) -lt 3 ] && break
    points+=("$SIDEBAR_ROW_X,$y")
  done
  "$E2E_HELPER" drag "${points[@]}" "$SIDEBAR_ROW_X,$to"
}

e2e_case_sidebar_layers_list_reorders_renames_and_drags() {
  e2e_check "three rectangles are drawn" sidebar_start_with_three_rectangles || return
  local before
  before=$(sidebar_names)
  e2e_log "  stored names: $before"
  # The bottom row is the first item drawn; Alt+Up raises it above the one drawn next.
  e2e_check "a click on the bottom row selects its item" \
    sidebar_select_row 2 "$(sidebar_id_at 0)" || return
  xdotool key alt+Up
  e2e_check "Alt+Up on the bottom row swaps the two lowest items" \
    e2e_wait_until 10 sidebar_names_are_not "$before"
  e2e_log "  stored names: $(sidebar_names)"

  local mark
  mark=$(e2e_log_mark)
  xdotool mousemove "$SIDEBAR_ROW_X" "$(sidebar_row_y 0)" click --repeat 2 --delay 60 1
  e2e_check "a double click on the top row opens its name field" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "The name field has the keyboard" || return
  e2e_screenshot "$E2E_MODE-sidebar-rename-field"
  xdotool key ctrl+a type "Header"
  xdotool key Return
  e2e_check "the top row's item is stored as Header" \
    e2e_wait_until 10 jq -e '.annotations[-1].name == "Header"' "$CANVAS_STATE"

  local order
  order=$(sidebar_names)
  sidebar_drag_row 2 0
  e2e_check "dragging the bottom row onto the top row changes the order" \
    e2e_wait_until 10 sidebar_names_are_not "$order"
  e2e_log "  stored names: $(sidebar_names)"
  e2e_screenshot "$E2E_MODE-sidebar-after-row-drag"
  keys_stop_lumivo
}

# Another program drags onto the sidebar's header, where no row or button is: a layer's bare id
# puts that layer on top; a file (which a file manager also offers as text) is refused and leaves
# no highlight.
e2e_case_sidebar_takes_a_layer_id_from_another_program_but_no_file() {
  e2e_check "three rectangles are drawn" sidebar_start_with_three_rectangles || return
  local bottom shade answer order
  bottom=$(sidebar_id_at 0)
  shade=$(canvas_pixel 150 300)
  answer=$("$E2E_HELPER" offer-drop 180 "$SIDEBAR_HEADER_Y" UTF8_STRING "$bottom")
  e2e_check "a dragged layer id is taken" [ "$answer" = dropped ]
  e2e_check "the dropped layer is put on top" e2e_wait_until 10 sidebar_top_id_is "$bottom"
  e2e_check "the other items stay" e2e_wait_until 10 jq -e '.annotations | length == 3' "$CANVAS_STATE"
  order=$(sidebar_names)
  answer=$("$E2E_HELPER" offer-drop 180 "$SIDEBAR_HEADER_Y" \
    text/uri-list "file://$E2E_WORK/picture.png" UTF8_STRING "$E2E_WORK/picture.png")
  e2e_check "a dragged file is refused" [ "$answer" = refused ]
  e2e_check "the refused file leaves no highlight" [ "$(canvas_pixel 150 300)" = "$shade" ]
  e2e_check "the refused file changes no item" sidebar_names_are "$order"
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

# Arrow keys walk the layers list's cursor down a list longer than its pane; the list glides so
# that the cursor's row shows.
e2e_case_sidebar_arrow_keys_scroll_the_cursors_layer_into_view() {
  canvas_start || return
  local x y kinds=""
  for y in 150 350; do
    for x in 300 400 500 600 700 800; do
      xdotool key r
      canvas_drag "$x" "$y" $((x + 30)) $((y + 30)) $((x + 60)) $((y + 60))
      kinds="$kinds${kinds:+ }rectangle"
    done
  done
  e2e_check "twelve rectangles are drawn" e2e_wait_until 20 canvas_stored_kinds_are "$kinds" || return
  e2e_check "a click on the top row selects its item" \
    sidebar_select_row 0 "$(sidebar_id_at 11)" || return
  xdotool mousemove 700 500
  e2e_check "the cursor stands on the top row" e2e_wait_until 10 explorer_cursor_row_within \
    $((SIDEBAR_ROW0_Y - 20)) "$SIDEBAR_ROW0_Y" "$SIDEBAR_ROW_X" 540 790
  xdotool key --delay 40 --repeat 10 Down
  # Unscrolled, row 10 would stand below the display's foot.
  e2e_check "the cursor's row shows in the pane" e2e_wait_until 10 explorer_cursor_row_within \
    600 750 "$SIDEBAR_ROW_X" 540 790
  e2e_wait_screen_settled
  e2e_log "  the cursor's frame stands at y $(explorer_cursor_row_top "$SIDEBAR_ROW_X" 540 790)"
  e2e_screenshot "$E2E_MODE-sidebar-cursor-scrolled-into-view"
  keys_stop_lumivo
}

# The stored ids in paint order, bottom first, in the log's upper case, one line.
sidebar_ids() { jq -r '[.annotations[].id] | join(" ")' "$CANVAS_STATE" 2>/dev/null | tr '[:lower:]' '[:upper:]'; }
sidebar_ids_are() { [ "$(sidebar_ids)" = "$1" ]; }
# Whether the thin line atop the row, which marks it as the drop target, is painted in the
# system's blue.
sidebar_row_marked_as_drop_target() {
  local top pixel red blue
  top=$(($(sidebar_row_y "$1") - SIDEBAR_ROW_HEIGHT / 2))
  for pixel in $(e2e_pixels "$SIDEBAR_ROW_X" "$top" 1 5 | sed -n 's/.*#\([0-9A-F]\{6\}\).*/\1/p'); do
    red=$((16#${pixel:0:2})) blue=$((16#${pixel:4:2}))
    [ "$blue" -ge 200 ] && [ "$red" -le 80 ] && return 0
  done
  return 1
}
# sidebar_points_between X Y1 Y2: points from (X, Y1) to (X, Y2) in steps of 3, as X,Y words.
sidebar_points_between() {
  local y
  for ((y = $2; y != $3; y += ($3 > $2 ? 3 : -3))); do
    [ $((($3 - y) * ($3 > $2 ? 1 : -1))) -lt 3 ] && break
    printf '%s,%s ' "$1" "$y"
  done
  printf '%s,%s\n' "$1" "$3"
}

# The bottom row of three dragged onto the middle row goes just above that row's layer (the
# middle row shows as the drop target while the pointer is over it); the top row dragged below
# the last row goes to the bottom.
e2e_case_sidebar_a_layer_dropped_between_others_goes_there() {
  e2e_check "three rectangles are drawn" sidebar_start_with_three_rectangles || return
  local a b c
  a=$(sidebar_id_at 0) b=$(sidebar_id_at 1) c=$(sidebar_id_at 2)
  # shellcheck disable=SC2046
  "$E2E_HELPER" hold $(sidebar_points_between "$SIDEBAR_ROW_X" "$(sidebar_row_y 2)" "$(sidebar_row_y 1)")
  e2e_check "the middle row shows as the drop target" \
    e2e_wait_until 10 sidebar_row_marked_as_drop_target 1
  e2e_screenshot "$E2E_MODE-sidebar-drop-target-middle-row"
  xdotool mouseup 1
  e2e_check "the bottom layer goes just above the middle one: B A C" \
    e2e_wait_until 10 sidebar_ids_are "$b $a $c"
  # Left of the bottom toolbar, which covers the pane's foot from x 133 on.
  # shellcheck disable=SC2046
  "$E2E_HELPER" drag $(sidebar_points_between 100 "$(sidebar_row_y 0)" $(($(sidebar_row_y 2) + 50)))
  e2e_check "the top layer dropped below the last row goes to the bottom: C B A" \
    e2e_wait_until 10 sidebar_ids_are "$c $b $a"
  e2e_screenshot "$E2E_MODE-sidebar-after-drop-below-the-rows"
  keys_stop_lumivo
}

# The three layers copied and pasted at once, with Ctrl+C and Ctrl+V in the layers list while
# another program's text is on the clipboard: the paste comes before the copy's picture reaches
# the clipboard, and still pastes the three copied items, not the earlier text.
e2e_case_sidebar_layers_copied_and_pasted_at_once_are_pasted() {
  e2e_check "three rectangles are drawn" sidebar_start_with_three_rectangles || return
  printf 'earlier text' | xclip -selection clipboard -i
  e2e_check "a click on the top row selects its item" \
    sidebar_select_row 0 "$(sidebar_id_at 2)" || return
  local mark
  mark=$(e2e_log_mark)
  xdotool mousemove "$SIDEBAR_ROW_X" "$(sidebar_row_y 2)" keydown shift click 1 keyup shift
  e2e_check "a Shift-click on the bottom row selects the three" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "clearing selected annotations" || return
  xdotool key ctrl+c ctrl+v
  e2e_check "Ctrl+C Ctrl+V adds three rectangles, and no text" e2e_wait_until 10 canvas_stored_kinds_are \
    "rectangle rectangle rectangle rectangle rectangle rectangle"
  e2e_log "  stored kinds: $(canvas_stored_kinds)"
  keys_stop_lumivo
}
