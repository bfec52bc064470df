# End-to-end cases of the pointer gestures on the canvas, the toolbar, the colour page and the
# tray that the cases of the other files leave out, with real input on a 1280 × 800 display: the
# ellipse, line and snip tools; the move tool's clicks and drags (Shift adds and removes, Ctrl or a
# marquee inside an unfilled rectangle marks, a drag moves, Alt moves copies, a quick second press
# that moves a text moves it without opening its editor); a handle dragged past the other side and
# a line's end; the eraser; Ctrl with the wheel, Space held and the middle button on a zoomed
# canvas; a gradient's stops, axis and end handle; the colour page's hue and opacity sliders; the
# toolbar dragged aside (by a quick second press on a button too), put back by its arrow, unpinned
# and opened again; its eye button, and the tray menu's row that shows the overlay again. Each
# reads the stored state, the log or the screen.

gestures_count_is() { e2e_json "$CANVAS_STATE" '.annotations | length' && [ "$E2E_JSON" = "$1" ]; }
# gestures_item_is INDEX JQ: the stored item at INDEX passes the jq test, with the item as $a.
gestures_item_is() { handles_item_is "$@"; }
gestures_items() { jq -c '[.annotations[] | {type, bounds}]' "$CANVAS_STATE" 2>/dev/null; }

e2e_case_gestures_an_ellipse_a_line_and_a_snip_drawn_with_their_tools() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  xdotool key o
  canvas_drag 300 200 350 240 420 300
  xdotool key l
  canvas_drag 500 200 560 250 640 300
  xdotool key s
  canvas_drag 700 200 760 260 840 320
  e2e_check "the board holds an ellipse, a line and a snip" \
    e2e_wait_until 10 canvas_stored_kinds_are "circle line snip"
  e2e_check "the ellipse spans the drag" gestures_item_is 0 '$a.bounds == [[300, 200], [120, 100]]'
  # Its ends snap to the ellipse's edges beside it, 5 points at most.
  e2e_check "the line runs from the press to the release" gestures_item_is 1 \
    '$a.points[0][0] == 500 and $a.points[-1][0] == 640
      and ($a.points[0][1] - 200 | fabs) <= 5 and ($a.points[-1][1] - 300 | fabs) <= 5'
  e2e_check "the snip keeps a picture of the screen" e2e_wait_until 10 e2e_has_snip_image
  e2e_log "  stored: $(gestures_items)"
  e2e_screenshot "$E2E_MODE-gestures-ellipse-line-snip"
  keys_stop_lumivo
}
e2e_shares_program gestures_an_ellipse_a_line_and_a_snip_drawn_with_their_tools

# Three unfilled rectangles, picked and marked with the move tool: Shift+click adds and removes,
# a marquee inside an unfilled rectangle picks it, Ctrl with a press on an item drags a marquee;
# each pick is then deleted with Backspace, which shows what was picked.
e2e_case_gestures_the_move_tools_clicks_pick_and_mark_items() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  handles_rectangle 300 150 400 250
  handles_rectangle 500 150 600 250
  handles_rectangle 700 150 800 250
  e2e_check "three rectangles are stored" \
    e2e_wait_until 10 canvas_stored_kinds_are "rectangle rectangle rectangle" || return
  xdotool key v
  # The first by its edge, then Shift adds the second and the third and takes the second away.
  xdotool mousemove 300 200 click 1
  xdotool mousemove 500 200 keydown shift click 1 mousemove 700 200 click 1 \
    mousemove 500 200 click 1 keyup shift
  xdotool key BackSpace
  # (The rectangles' edges snapped to one another as they were drawn: their places sideways
  # tell them apart.)
  e2e_check "Shift+clicks leave the first and the third picked" \
    e2e_wait_until 10 gestures_item_is 0 '$a.bounds[0][0] == 500' || return
  e2e_check "and only they are deleted" gestures_count_is 1
  xdotool key ctrl+z
  e2e_check "Ctrl+Z brings them back" e2e_wait_until 10 gestures_count_is 3 || return
  # A marquee drawn in the empty middle of the second rectangle picks it.
  handles_drag 530 180 570 220
  xdotool key BackSpace
  e2e_check "a marquee inside an unfilled rectangle picks it" \
    e2e_wait_until 10 gestures_count_is 2 || return
  e2e_check "and it is the one deleted" \
    jq -e '[.annotations[].bounds[0][0]] == [300, 700]' "$CANVAS_STATE"
  xdotool key ctrl+z
  e2e_check "Ctrl+Z brings it back" e2e_wait_until 10 gestures_count_is 3 || return
  # Ctrl held, a press on the first rectangle's edge drags a marquee over the first two.
  xdotool keydown ctrl
  handles_drag 300 200 650 300
  xdotool keyup ctrl
  xdotool key BackSpace
  e2e_check "Ctrl with a press on an item drags a marquee that marks what it touches" \
    e2e_wait_until 10 gestures_count_is 1
  e2e_check "the rectangles stay where they were" gestures_item_is 0 '$a.bounds[0][0] == 700'
  e2e_log "  stored: $(gestures_items)"
  keys_stop_lumivo
}
e2e_shares_program gestures_the_move_tools_clicks_pick_and_mark_items

# A drag of a picked rectangle moves it; with Alt held, it leaves the rectangle and moves a copy.
e2e_case_gestures_the_move_tools_drags_move_items_and_alt_moves_copies() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  handles_rectangle 300 150 400 250
  e2e_check "the rectangle is stored" e2e_wait_until 10 canvas_stored_kinds_are "rectangle" || return
  xdotool key v
  xdotool mousemove 300 200 click 1
  # Far from anything it could snap to.
  handles_drag 300 200 413 287
  e2e_check "a drag moves it by the pointer's way" \
    e2e_wait_until 10 gestures_item_is 0 '$a.bounds == [[413, 237], [100, 100]]' || return
  xdotool keydown alt
  handles_drag 413 280 613 380
  xdotool keyup alt
  e2e_check "with Alt held a copy moves and the rectangle stays" \
    e2e_wait_until 10 gestures_count_is 2 || return
  e2e_check "the rectangle is where it was" gestures_item_is 0 '$a.bounds == [[413, 237], [100, 100]]'
  e2e_check "the copy is where the pointer took it" \
    gestures_item_is 1 '$a.bounds == [[613, 337], [100, 100]]'
  e2e_log "  stored: $(gestures_items)"
  e2e_screenshot "$E2E_MODE-gestures-alt-drag-copy"
  keys_stop_lumivo
}
e2e_shares_program gestures_the_move_tools_drags_move_items_and_alt_moves_copies

# V, then a click on a text and at once a second press on it that moves 120 points right: the text
# moves, and no editor opens, for the second click became a drag and no double click.
gestures_text_left_edge_is() { [ "$(text_stored_bounds | cut -d' ' -f1)" = "$1" ]; }
e2e_case_gestures_a_quick_second_press_that_moves_a_text_moves_it_and_opens_no_editor() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  local mark x y width height
  mark=$(e2e_log_mark)
  text_hello_placed_and_ended "$mark" || return
  read -r x y width height <<<"$(text_stored_bounds)"
  xdotool key v
  mark=$(e2e_log_mark)
  local cx=$((x + width / 2)) cy=$((y + height / 2))
  xdotool mousemove "$cx" "$cy" click 1 mousedown 1 mousemove $((cx + 10)) "$cy" \
    mousemove $((cx + 60)) "$cy" mousemove $((cx + 120)) "$cy" mouseup 1
  e2e_check "the text moves 120 points right" \
    e2e_wait_until 10 gestures_text_left_edge_is $((x + 120)) || return
  e2e_check "and no double click was handled" \
    e2e_log_lacks_since "$mark" "handling double tap"
  e2e_check "nor its editor opened" \
    e2e_log_lacks_since "$mark" "Setting up text editing for annotation"
  e2e_screenshot "$E2E_MODE-gestures-text-moved-by-a-second-press"
  keys_stop_lumivo
}
e2e_shares_program gestures_a_quick_second_press_that_moves_a_text_moves_it_and_opens_no_editor

# A picked rectangle's right handle dragged past its left side mirrors it; a lone line's end is
# its handle.
e2e_case_gestures_a_handle_past_the_other_side_mirrors_and_a_lines_end_moves() {
  e2e_check "a rectangle is drawn and picked" handles_start_with_a_picked_rectangle || return
  # The right edge's handle (600, 290) to 100 points left of the left edge.
  handles_drag 600 290 200 290
  e2e_check "the rectangle is mirrored sideways" \
    e2e_wait_until 10 gestures_item_is 0 '$a.isFlippedHorizontally == true'
  e2e_check "and spans from the pointer to its old left side" \
    gestures_item_is 0 '$a.bounds[0][0] == 200 and $a.bounds[1][0] == 100'
  xdotool key l
  canvas_drag 700 450 800 500 900 550
  e2e_check "a line is drawn" e2e_wait_until 10 canvas_stored_kinds_are "rectangle line" || return
  xdotool key v
  xdotool mousemove 800 500 click 1
  handles_drag 900 550 960 600
  e2e_check "its end follows the drag" \
    e2e_wait_until 10 gestures_item_is 1 '$a.points[0] == [700, 450] and $a.points[-1] == [960, 600]'
  e2e_log "  stored: $(jq -c '[.annotations[] | {type, bounds, points, isFlippedHorizontally}]' "$CANVAS_STATE")"
  keys_stop_lumivo
}
e2e_shares_program gestures_a_handle_past_the_other_side_mirrors_and_a_lines_end_moves

e2e_case_gestures_the_eraser_removes_the_item_under_the_pointer() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  handles_rectangle 300 150 400 250
  handles_rectangle 600 150 700 250
  e2e_check "two rectangles are stored" \
    e2e_wait_until 10 canvas_stored_kinds_are "rectangle rectangle" || return
  xdotool key e
  # Across the first rectangle's left edge.
  handles_drag 280 200 330 200
  e2e_check "the rectangle the eraser crossed is gone" e2e_wait_until 10 gestures_count_is 1
  # (Its edges snapped to the first one's as it was drawn: only its place sideways is sure.)
  e2e_check "the other stays" gestures_item_is 0 '$a.bounds[0][0] == 600'
  keys_stop_lumivo
}
e2e_shares_program gestures_the_eraser_removes_the_item_under_the_pointer

# The zoom's level and offset, "LEVEL X Y", from the log's last line that names both.
gestures_zoom() {
  local line found=""
  e2e_read_log
  for line in "${E2E_LOG_LINES[@]}"; do
    [[ $line == *"Saved last zoom state: scale "*", offset ("* ||
      $line == *"setting zoom level to: "*", with offset ("* ]] && found=$line
  done
  sed -n -e 's/.*scale \([0-9.]*\), offset (\(-\?[0-9.]*\), \(-\?[0-9.]*\)).*/\1 \2 \3/p' \
    -e 's/.*setting zoom level to: \([0-9.]*\), with offset (\(-\?[0-9.]*\), \(-\?[0-9.]*\)).*/\1 \2 \3/p' \
    <<<"$found"
}
gestures_zoom_level_above() { awk -v l="$(gestures_zoom | cut -d' ' -f1)" -v m="$1" 'BEGIN { exit !(l > m) }'; }
# gestures_offset_x_moved BEFORE BY: the offset's x moved from BEFORE by BY points, within 2 (the
# whole drag handled: what follows starts from there).
gestures_offset_x_moved() {
  awk -v x="$(gestures_zoom | cut -d' ' -f2)" -v b="$1" -v d="$2" 'BEGIN { m = x - b - d; exit !(m < 2 && m > -2) }'
}

# Ctrl with the wheel turned away zooms in about the pointer; Space held with a drag, and a drag
# with the middle button, pan the zoomed canvas.
e2e_case_gestures_ctrl_wheel_zooms_and_space_or_the_middle_button_pans() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  xdotool mousemove 640 400 keydown ctrl click 4 click 4 click 4 click 4 click 4 keyup ctrl
  e2e_check "five notches of Ctrl with the wheel zoom in by 3 % each" \
    e2e_wait_until 10 gestures_zoom_level_above 1.15 || return
  e2e_log "  zoom: $(gestures_zoom)"
  local before
  read -r _ before _ <<<"$(gestures_zoom)"
  xdotool keydown space
  handles_drag 500 400 440 400
  xdotool keyup space
  e2e_check "Space held with a drag 60 points to the left pans the canvas by as much" \
    e2e_wait_until 10 gestures_offset_x_moved "$before" -60 || return
  e2e_log "  zoom: $(gestures_zoom)"
  read -r _ before _ <<<"$(gestures_zoom)"
  xdotool mousemove 500 400 mousedown 2 mousemove 510 400 mousemove 520 400 mousemove 530 400 \
    mousemove 540 400 mousemove 550 400 mouseup 2
  e2e_check "a drag with the middle button 50 points to the right pans it back by as much" \
    e2e_wait_until 10 gestures_offset_x_moved "$before" 50
  e2e_log "  zoom: $(gestures_zoom)"
  keys_stop_lumivo
}

gestures_toolbar_shown_at() { [ "$(toolbar_highlights "$1" | wc -l)" -ge 2 ]; }
gestures_toolbar_gone_from() { ! gestures_toolbar_shown_at "$1"; }

# The toolbar dragged by a button 200 points up stays there, its button unclicked; its arrow
# button puts it back; unpinned, it shrinks while the pen draws and opens when the pointer
# touches it.
e2e_case_gestures_the_toolbar_is_dragged_aside_put_back_and_unpinned() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  e2e_check "the toolbar shows" e2e_wait_until 10 gestures_toolbar_shown_at "$TOOLBAR_PLATE_ROW" || return
  local pen pin points=() y
  pen=$(toolbar_highlights "$TOOLBAR_PLATE_ROW" | tail -n 1)
  pin=$(toolbar_highlights "$TOOLBAR_PLATE_ROW" | head -n 1)
  # Once its first frames have run.
  e2e_wait_screen_settled
  for ((y = TOOLBAR_ROW; y >= TOOLBAR_ROW - 200; y -= 10)); do
    points+=("$((pen + 28))" "$y")
  done
  e2e_pointer drag "${points[@]}"
  e2e_check "dragged by the rectangle's button, the toolbar stands 200 points higher" \
    e2e_wait_until 10 gestures_toolbar_shown_at $((TOOLBAR_PLATE_ROW - 200)) || return
  e2e_check "and the drag clicked no button: the pen is still the tool" \
    test "$(toolbar_highlights $((TOOLBAR_PLATE_ROW - 200)) | tail -n 1)" = "$pen"
  e2e_screenshot "$E2E_MODE-gestures-toolbar-dragged"
  # The arrow button follows the pin.
  xdotool mousemove $((pin + 28)) $((TOOLBAR_ROW - 200)) click 1
  e2e_check "its arrow button puts it back" \
    e2e_wait_until 10 gestures_toolbar_shown_at "$TOOLBAR_PLATE_ROW" || return
  xdotool mousemove "$pin" "$TOOLBAR_ROW" click 1
  e2e_check "the pin button unpins it in the saved state" \
    e2e_wait_until 10 jq -e '.isBottomToolbarPinned == false' "$E2E_CONFIG/global_state.json" || return
  canvas_drag 400 300 450 330 500 360
  e2e_check "drawing shrinks the unpinned toolbar" \
    e2e_wait_until 10 gestures_toolbar_gone_from "$TOOLBAR_PLATE_ROW"
  # Shrunk, it is a bar 200 points wide and 20 high on the screen's foot, once its frames have
  # run; the pointer comes onto it from above.
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-gestures-toolbar-shrunk"
  xdotool mousemove 640 760 mousemove 640 790
  e2e_check "the pointer on its bar opens it again" \
    e2e_wait_until 10 gestures_toolbar_shown_at "$TOOLBAR_PLATE_ROW"
  keys_stop_lumivo
}

# A click on the rectangle's button, then at once a second press on it that moves 200 points up:
# Qt hands the toolbar that press as a double click, and it drags the toolbar all the same; the
# first click alone chose the rectangle.
e2e_case_gestures_a_quick_second_press_on_a_toolbar_button_drags_the_toolbar() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  e2e_check "the toolbar shows" e2e_wait_until 10 gestures_toolbar_shown_at "$TOOLBAR_PLATE_ROW" || return
  local rectangle moves=() y
  rectangle=$(($(toolbar_highlights "$TOOLBAR_PLATE_ROW" | tail -n 1) + 28))
  # Once its first frames have run.
  e2e_wait_screen_settled
  for ((y = TOOLBAR_ROW - 10; y >= TOOLBAR_ROW - 200; y -= 10)); do
    moves+=(mousemove "$rectangle" "$y")
  done
  xdotool mousemove "$rectangle" "$TOOLBAR_ROW" click 1 mousedown 1 "${moves[@]}" mouseup 1
  e2e_check "the toolbar stands 200 points higher" \
    e2e_wait_until 10 gestures_toolbar_shown_at $((TOOLBAR_PLATE_ROW - 200)) || return
  e2e_check "and the rectangle is the tool" \
    test "$(toolbar_highlights $((TOOLBAR_PLATE_ROW - 200)) | tail -n 1)" = "$rectangle"
  e2e_screenshot "$E2E_MODE-gestures-toolbar-dragged-by-a-second-press"
  keys_stop_lumivo
}

# The same gesture while a large board still opens: the overlay holds the input until the board
# is open, then hands it on with the points it came with, and the toolbar goes where it was
# dragged.
e2e_case_gestures_a_toolbar_drag_made_while_the_board_opens_moves_it() {
  keys_write_board_with_a_rectangle
  e2e_write_copies_of_stroke "$KEYS_STATE" 20000 4
  local mark
  mark=$(e2e_log_mark)
  e2e_start_lumivo
  e2e_check "the overlay appears" e2e_await_overlay 30 || return
  e2e_check "the toolbar shows" e2e_wait_until 10 gestures_toolbar_shown_at "$TOOLBAR_PLATE_ROW" || return
  local rectangle moves=() y
  rectangle=$(($(toolbar_highlights "$TOOLBAR_PLATE_ROW" | tail -n 1) + 28))
  for ((y = TOOLBAR_ROW - 10; y >= TOOLBAR_ROW - 200; y -= 10)); do
    moves+=(mousemove "$rectangle" "$y")
  done
  xdotool mousemove "$rectangle" "$TOOLBAR_ROW" click 1 mousedown 1 "${moves[@]}" mouseup 1
  e2e_check "the board opens" e2e_wait_until 60 e2e_log_has_since "$mark" "Board open and taking input"
  e2e_log "  $(grep -o 'Held [0-9]* input events' "$E2E_WORK/lumivo.log" | tail -n 1)"
  e2e_check "the toolbar stands 200 points higher" \
    e2e_wait_until 10 gestures_toolbar_shown_at $((TOOLBAR_PLATE_ROW - 200))
  keys_stop_lumivo
}

# gestures_gradient_point T D: the point T of the way along the picked rectangle's gradient axis
# and D points beside it (on the stops' side), "X Y", from the stored state (the rectangle not
# turned: its box is its bounds).
gestures_gradient_point() {
  jq -r --argjson t "$1" --argjson d "$2" '.annotations[0] as $a | $a.bounds as $b
    | $a.borderStyle as $g
    | [$b[0][0] + $g.startPoint.x * $b[1][0], $b[0][1] + $g.startPoint.y * $b[1][1]] as $s
    | [$b[0][0] + $g.endPoint.x * $b[1][0], $b[0][1] + $g.endPoint.y * $b[1][1]] as $e
    | [$e[0] - $s[0], $e[1] - $s[1]] as $axis
    | (($axis[0] * $axis[0] + $axis[1] * $axis[1]) | sqrt) as $l
    | "\($s[0] + $axis[0] * $t - $axis[1] / $l * $d | round) \($s[1] + $axis[1] * $t + $axis[0] / $l * $d | round)"' \
    "$CANVAS_STATE"
}
gestures_stops_are() {
  e2e_json "$CANVAS_STATE" -c '[.annotations[0].borderStyle.positions[] | . * 100 | round]' \
    && [ "$E2E_JSON" = "$1" ]
}

# A picked rectangle with a gradient shows its axis and stops: a stop dragged along the axis
# moves, a click beside the axis adds a stop there, the axis's end handle dragged turns it.
e2e_case_gestures_a_gradients_stop_is_dragged_and_a_click_on_its_axis_adds_one() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  handles_rectangle 400 250 640 420
  e2e_check "the rectangle is stored" e2e_wait_until 10 canvas_stored_kinds_are "rectangle" || return
  xdotool key v mousemove 400 330 click 1
  xdotool key super+alt+l
  e2e_check "Super+Alt+L gives it a gradient with stops at 10 and 90 %" \
    e2e_wait_until 10 gestures_stops_are "[10,90]" || return
  e2e_log "  gradient: $(jq -c '.annotations[0].borderStyle | {startPoint, endPoint, positions}' "$CANVAS_STATE")"
  local x y tx ty
  read -r x y <<<"$(gestures_gradient_point 0.1 15)"
  read -r tx ty <<<"$(gestures_gradient_point 0.4 15)"
  e2e_screenshot "$E2E_MODE-gestures-gradient-controls"
  handles_drag "$x" "$y" "$tx" "$ty"
  e2e_check "the first stop dragged along the axis stands at 40 %" \
    e2e_wait_until 10 gestures_stops_are "[40,90]" || return
  read -r x y <<<"$(gestures_gradient_point 0.7 4)"
  xdotool mousemove "$x" "$y" click 1
  e2e_check "a click beside the axis at 70 % adds a stop there" \
    e2e_wait_until 10 gestures_stops_are "[40,70,90]" || return
  # The new stop's colour opens on the palette's colour page, over the axis's end: Esc closes it.
  local mark
  mark=$(e2e_log_mark)
  xdotool key Escape
  e2e_wait_until 10 e2e_log_has_since "$mark" "Hiding command palette"
  e2e_wait_screen_settled
  # The round handle at the axis's end, 60 points to the right: a quarter of the width.
  read -r x y <<<"$(gestures_gradient_point 1 0)"
  handles_drag "$x" "$y" $((x + 60)) "$y"
  e2e_check "the axis's end handle dragged sideways turns the axis" e2e_wait_until 10 \
    jq -e '.annotations[0].borderStyle.endPoint | ((.x - 0.75) | fabs) < 0.02 and .y == 1' "$CANVAS_STATE"
  e2e_log "  gradient: $(jq -c '.annotations[0].borderStyle | {startPoint, endPoint, positions}' "$CANVAS_STATE")"
  keys_stop_lumivo
}
e2e_shares_program gestures_a_gradients_stop_is_dragged_and_a_click_on_its_axis_adds_one

# A gradient's stop dragged while the overlay hides ends where the drag left it, as its release
# would: one Ctrl+Z takes exactly that drag back.
e2e_case_gestures_a_gradient_stop_drag_cut_short_by_a_hide_is_one_undo_step() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  KEYS_OVERLAY=$E2E_OVERLAY
  handles_rectangle 400 250 640 420
  e2e_check "the rectangle is stored" e2e_wait_until 10 canvas_stored_kinds_are "rectangle" || return
  xdotool key v mousemove 400 330 click 1
  xdotool key super+alt+l
  e2e_check "Super+Alt+L gives it a gradient with stops at 10 and 90 %" \
    e2e_wait_until 10 gestures_stops_are "[10,90]" || return
  local x y mx my tx ty
  read -r x y <<<"$(gestures_gradient_point 0.1 15)"
  read -r mx my <<<"$(gestures_gradient_point 0.25 15)"
  read -r tx ty <<<"$(gestures_gradient_point 0.4 15)"
  xdotool mousemove "$x" "$y"
  e2e_pointer hold "$x" "$y" "$mx" "$my" "$tx" "$ty"
  keys_later_start --toggle
  e2e_check "the overlay hides during the stop's drag" e2e_wait_until 10 keys_own_overlay_hidden
  xdotool mouseup 1
  keys_later_start --toggle
  e2e_check "and shows again" e2e_wait_until 10 keys_is_active "$KEYS_OVERLAY"
  e2e_check "the stop stays where the drag left it" \
    e2e_wait_until 10 gestures_stops_are "[40,90]" || return
  xdotool key ctrl+z
  e2e_check "one Ctrl+Z takes the drag back" e2e_wait_until 10 gestures_stops_are "[10,90]"
  keys_stop_lumivo
}
e2e_shares_program gestures_a_gradient_stop_drag_cut_short_by_a_hide_is_one_undo_step

# The stored border of the first item, "r,g,b,opacity" in bytes and hundredths.
gestures_border() {
  jq -r '.annotations[0].borderStyle.color | "\(.red * 255 | round),\(.green * 255 | round),\(.blue * 255 | round),\(.opacity * 100 | round)"' \
    "$CANVAS_STATE" 2>/dev/null
}
gestures_border_is_not() { [ "$(gestures_border)" != "$1" ]; }

# On the colour page (colorpage.sh has its layout), a drag along the hue slider below the square
# turns the picked rectangle's hue; one along the opacity slider below it, its opacity.
e2e_case_gestures_the_colour_pages_hue_and_opacity_sliders_are_dragged() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  xdotool key super+alt+r r
  canvas_drag 300 300 360 340 420 380
  e2e_check "a red rectangle is stored" e2e_wait_until 10 canvas_stored_kinds_are "rectangle" || return
  xdotool key v mousemove 300 340 click 1
  xdotool key super+alt+c
  e2e_check "Super+Alt+C shows the colour page" \
    e2e_wait_until 10 e2e_log_has "ColorSelectorView appeared" || return
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-gestures-colour-page"
  local before x y=$GESTURES_HUE_Y
  before=$(gestures_border)
  e2e_log "  border before: $before"
  # From the knob at the slider's left end to its middle.
  x=$GESTURES_SLIDER_LEFT
  "$E2E_HELPER" drag "$x,$y" "$((x + 20)),$y" "$((x + 60)),$y" "$((x + 100)),$y" "$((x + 120)),$y"
  e2e_check "a drag along the hue slider turns the colour" \
    e2e_wait_until 10 gestures_border_is_not "$before" || return
  e2e_log "  border after the hue: $(gestures_border)"
  before=$(gestures_border)
  # From the knob at the slider's right end to its middle.
  y=$GESTURES_OPACITY_Y x=$((GESTURES_SLIDER_LEFT + 240))
  "$E2E_HELPER" drag "$x,$y" "$((x - 20)),$y" "$((x - 80)),$y" "$((x - 120)),$y"
  e2e_check "a drag along the opacity slider makes it about half opaque" \
    e2e_wait_until 10 gestures_opacity_near 50
  e2e_log "  border after the opacity: $(gestures_border)"
  xdotool key Escape
  keys_stop_lumivo
}
gestures_opacity_near() {
  local opacity
  opacity=$(gestures_border | cut -d, -f4)
  [ -n "$opacity" ] && [ $((opacity - $1)) -le 5 ] && [ $(($1 - opacity)) -le 5 ]
}
# The sliders below the square, 240 points wide right of their icons, and their heights.
GESTURES_SLIDER_LEFT=536
GESTURES_HUE_Y=361
GESTURES_OPACITY_Y=397

# The toolbar's eye button, right of its gear, at the toolbar's default place.
GESTURES_EYE_X=1058

# The tray's menu window, "X Y WIDTH HEIGHT".
gestures_tray_menu_geometry() {
  local menu
  menu=$(xdotool search --onlyvisible --name '^Lumivo menu$' 2>/dev/null | head -n 1)
  [ -n "$menu" ] || return 1
  eval "$(xdotool getwindowgeometry --shell "$menu")"
  echo "$X $Y $WIDTH $HEIGHT"
}

# A click on the toolbar's eye button hides the overlay; a click on the tray menu's first row,
# Show/Hide Lumivo, shows it again.
e2e_case_gestures_the_toolbars_eye_hides_the_overlay_and_the_tray_menu_shows_it() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  e2e_check "the tray icon appears in the tray" e2e_wait_until 10 tray_icon_shown || return
  e2e_check "the toolbar shows" e2e_wait_until 10 gestures_toolbar_shown_at "$TOOLBAR_PLATE_ROW" || return
  xdotool mousemove "$GESTURES_EYE_X" "$TOOLBAR_ROW" click 1
  e2e_check "the eye button hides the overlay" e2e_wait_until 10 keys_own_overlay_hidden || return
  e2e_check "the tray menu opens" tray_open_menu || return
  local x y width height
  read -r x y width height <<<"$(gestures_tray_menu_geometry)"
  e2e_screenshot "$E2E_MODE-gestures-tray-menu"
  # The first row, below the menu's top margin.
  xdotool mousemove $((x + width / 2)) $((y + 16)) click 1
  e2e_check "Show/Hide Lumivo in the tray menu shows it again" \
    e2e_wait_until 10 e2e_is_viewable "$KEYS_OVERLAY"
  keys_stop_lumivo
}

# A tool chosen by its key, or Ctrl+Z, while a rectangle is being drawn ends that drawing; the rest
# of the press draws nothing, so no empty item is left where the button is released. The tool's
# key takes its drawing away; Ctrl+Z takes back only its own (the first rectangle stays).
e2e_case_gestures_a_tool_key_or_ctrl_z_while_drawing_leaves_no_empty_item() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  handles_rectangle 600 150 700 220
  e2e_check "a first rectangle is stored" e2e_wait_until 10 canvas_stored_kinds_are "rectangle" || return
  xdotool key r
  e2e_pointer hold 300 420 340 450 380 480
  xdotool key o
  xdotool mousemove 390 490 mousemove 400 500 mouseup 1
  xdotool key r
  e2e_pointer hold 450 300 480 330 500 350
  xdotool key ctrl+z
  xdotool mousemove 510 360 mousemove 520 370 mouseup 1
  # A stroke drawn after both: once it is stored, so is whatever came before it.
  xdotool key p
  canvas_drag 300 600 350 620 400 640
  e2e_check "the first rectangle and the stroke drawn after are stored, nothing else" \
    e2e_wait_until 10 canvas_stored_kinds_are "rectangle pen"
  e2e_log "  stored: $(gestures_items)"
  keys_stop_lumivo
}
e2e_shares_program gestures_a_tool_key_or_ctrl_z_while_drawing_leaves_no_empty_item
