# End-to-end cases of drawing on the overlay: tools chosen by their keys and items drawn with
# real pointer input, read back from the board's stored state; a stroke kept when the program
# is stopped right after it.

# The open board's state file, in CANVAS_STATE, once the board list exists.
canvas_find_state() {
  local id
  id=$(jq -r '.[0].id // empty' "$E2E_CONFIG/boards.json" 2>/dev/null)
  [ -n "$id" ] || return 1
  CANVAS_STATE="$E2E_CONFIG/boards/$id/state.json"
}

# The kinds of the stored items, in paint order, one line: "pen rectangle arrow".
canvas_stored_kinds() { jq -r '[.annotations[].type] | join(" ")' "$CANVAS_STATE" 2>/dev/null; }
canvas_stored_kinds_are() {
  e2e_json "$CANVAS_STATE" -r '[.annotations[].type] | join(" ")' && [ "$E2E_JSON" = "$1" ]
}

# canvas_drag X1 Y1 X2 Y2 ...: presses at the first point, moves through the others, releases.
canvas_drag() { e2e_pointer drag "$@"; }

# The colour of one pixel of the display, #RRGGBB.
canvas_pixel() { e2e_pixel "$1" "$2"; }

canvas_start() {
  keys_start_lumivo || return 1
  e2e_wait_until 10 canvas_find_state
}

e2e_case_drawing_with_pen_rectangle_and_arrow() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  xdotool key p
  # Right of and below the left sidebar.
  canvas_drag 260 500 310 530 370 550 430 540 490 510 550 500
  xdotool key r
  canvas_drag 520 160 600 220 700 300 760 340
  xdotool key shift+l
  canvas_drag 850 450 900 400 960 340 1000 300
  e2e_check "the board holds a pen stroke, a rectangle and an arrow" \
    e2e_wait_until 10 canvas_stored_kinds_are "pen rectangle arrow"
  e2e_log "  stored: $(canvas_stored_kinds)"
  e2e_screenshot "$E2E_MODE-drawn-pen-rectangle-arrow"
  # The default style is opaque: the strokes cover what lay below them.
  e2e_check "the pen stroke is on the screen" test "$(canvas_pixel 430 540)" != "$(canvas_pixel 430 620)"
  e2e_check "the rectangle's edge is on the screen" \
    test "$(canvas_pixel 520 250)" != "$(canvas_pixel 560 250)"
  keys_stop_lumivo
}
e2e_shares_program drawing_with_pen_rectangle_and_arrow

e2e_case_a_stroke_is_kept_when_the_program_is_stopped_at_once() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  local mark
  mark=$(e2e_log_mark)
  xdotool key p
  canvas_drag 300 500 400 520 500 560
  # Stopped once the program has drawn the stroke, before the save's quiet time has passed:
  # input it has not read yet would end with it.
  e2e_check "the program draws the stroke" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "Annotation ended"
  e2e_stop "$E2E_LUMIVO_PID"
  local status=$?
  e2e_check "ends with status 0 on SIGTERM (was $status)" test "$status" -eq 0
  e2e_check "the stroke is in the stored state" canvas_stored_kinds_are "pen"
}

# canvas_points_pass_through POINTS X,Y ...: the points of the stored state that the jq path
# POINTS picks hold these, in that order, each within a point (other points may lie between).
canvas_points_pass_through() {
  local points=$1
  shift
  jq -e --arg wanted "$*" '
    ($wanted | split(" ") | map(split(",") | map(tonumber))) as $w
    | '"$points"' as $p
    | reduce $w[] as $q ({at: 0, ok: true};
        if .ok | not then . else
          ([range(.at; $p | length) | select((($p[.][0] - $q[0]) | fabs) <= 1 and (($p[.][1] - $q[1]) | fabs) <= 1)] | first) as $i
          | if $i == null then {at: .at, ok: false} else {at: ($i + 1), ok: true} end
        end)
    | .ok' "$CANVAS_STATE" >/dev/null 2>&1
}
# canvas_stroke_passes_through X,Y ...: the stored pen stroke holds the points in that order.
canvas_stroke_passes_through() {
  canvas_points_pass_through '[.annotations[] | select(.type == "pen")][0].points' "$@"
}

e2e_case_a_quick_stroke_keeps_every_position_the_pointer_passed() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  xdotool key p
  # Held still only once it has taken the key and drawn what it shows, not amid its own start.
  e2e_check "P chooses the pen" e2e_wait_until 10 e2e_log_has "handled via command! change_tool_pen"
  # The stroke begins just off the sidebar, where the pointer rested.
  xdotool mousemove 30 400
  e2e_wait_screen_settled
  # The program is held still while the X server reports the pointer leaving the sidebar, the
  # press, every move and the release: it then finds them all queued at once, as after a busy
  # moment of its main thread.
  kill -STOP "$E2E_LUMIVO_PID"
  "$E2E_HELPER" drag 600,450 650,480 700,500 800,490 900,450
  kill -CONT "$E2E_LUMIVO_PID"
  e2e_check "a pen stroke is stored" e2e_wait_until 10 canvas_stored_kinds_are "pen"
  e2e_check "it passes through every position in order" \
    canvas_stroke_passes_through 600,450 650,480 700,500 800,490 900,450
  e2e_log "  stored points: $(jq -c '.annotations[0].points' "$CANVAS_STATE")"
  keys_stop_lumivo
}
e2e_shares_program a_quick_stroke_keeps_every_position_the_pointer_passed

# A zigzag of 41 positions 24 points apart on each axis, from (300, 300) rightwards.
canvas_zigzag() {
  local i
  for ((i = 0; i <= 40; i++)); do
    printf '%s,%s ' $((300 + 24 * i)) $((300 + 24 * (i % 2)))
  done
}
# canvas_positions_kept X,Y ...: how many of the positions the stored pen stroke holds, each
# within a point.
canvas_positions_kept() {
  jq --arg wanted "$*" '
    [.annotations[] | select(.type == "pen")][0].points as $p
    | [$wanted | split(" ")[] | select(length > 0) | split(",") | map(tonumber) as $q
        | select(any($p[]; ((.[0] - $q[0]) | fabs) <= 1 and ((.[1] - $q[1]) | fabs) <= 1))]
    | length' "$CANVAS_STATE" 2>/dev/null
}

# Forty moves sent back to back by one xdotool, as a quick hand makes them, while the window
# manager is too busy to look at the press: it holds the pointer from the press on (its
# click-to-focus grab), so that the X server merges the moves queued meanwhile into the last of
# them and hands the press on late, where the pointer is by then. The stroke still starts where the
# press was and keeps every corner, taken back from the server's record of the pointer.
e2e_case_a_quick_zigzag_keeps_every_corner() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  xdotool key p
  e2e_check "P chooses the pen" e2e_wait_until 10 e2e_log_has "handled via command! change_tool_pen"
  local positions=() moves=() position
  read -r -a positions <<<"$(canvas_zigzag)"
  for position in "${positions[@]:1}"; do
    moves+=(mousemove "${position%,*}" "${position#*,}")
  done
  kill -STOP "$E2E_WINDOW_MANAGER_PID"
  xdotool mousemove 300 300 mousedown 1 "${moves[@]}" mouseup 1
  kill -CONT "$E2E_WINDOW_MANAGER_PID"
  e2e_check "a pen stroke is stored" e2e_wait_until 10 canvas_stored_kinds_are "pen"
  local kept
  kept=$(canvas_positions_kept "${positions[@]}")
  e2e_log "  kept $kept of ${#positions[@]} positions"
  e2e_check "it keeps all ${#positions[@]} positions in order" \
    canvas_stroke_passes_through "${positions[@]}"
  keys_stop_lumivo
}
e2e_shares_program a_quick_zigzag_keeps_every_corner

# Rectangles of the same stroke drawn over the same span one after another come out the same:
# each new one's outer edge lines up with the outer edge of the one before as drawn, not with
# the middle of its stroke, which would put every next one half a stroke inside.
e2e_case_rectangles_drawn_over_the_same_span_come_out_the_same_size() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  xdotool key r
  canvas_drag 300 550 330 580 350 600
  e2e_check "a first rectangle is drawn" e2e_wait_until 10 canvas_stored_kinds_are "rectangle"
  canvas_drag 420 550 450 580 470 600
  e2e_check "a second one" e2e_wait_until 10 canvas_stored_kinds_are "rectangle rectangle"
  canvas_drag 700 550 740 580 760 600
  e2e_check "and a third" e2e_wait_until 10 canvas_stored_kinds_are "rectangle rectangle rectangle"
  local spans
  spans=$(jq -c '[.annotations[].bounds | [.[0][1], .[1][1]]]' "$CANVAS_STATE")
  e2e_check "all three span 550 to 600 (top and height: $spans)" \
    test "$spans" = '[[550,50],[550,50],[550,50]]'
  keys_stop_lumivo
}
e2e_shares_program rectangles_drawn_over_the_same_span_come_out_the_same_size

# Ctrl+Z pressed while a rectangle is still being drawn, the button down: the drawing ends where
# the key found it, as its own step, which the undo takes back; the rectangles finished before it
# stay, and Ctrl+Shift+Z brings the drawing back. Before, the undo took the drawing without a
# step and the rectangle before it too, and no redo brought the drawing back. A snip cut short so
# is left out, and the undo takes nothing else.
e2e_case_an_undo_during_a_drawing_takes_back_only_the_drawing() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  xdotool key r
  canvas_drag 400 300 450 340 500 380
  canvas_drag 600 300 650 340 700 380
  e2e_check "two rectangles are stored" \
    e2e_wait_until 10 canvas_stored_kinds_are "rectangle rectangle" || return
  xdotool mousemove 400 500
  e2e_pointer hold 400 500 450 530 500 560
  xdotool key ctrl+z
  e2e_pointer hold 530 570 550 580
  xdotool mouseup 1
  local bounds='[.annotations[].bounds | map(map(round))]'
  e2e_check "the two rectangles are left" \
    e2e_wait_until 10 bash -c "jq -e '$bounds == [[[400,300],[100,80]],[[600,300],[100,80]]]' '$CANVAS_STATE' >/dev/null"
  e2e_log "  after Ctrl+Z: $(jq -c "$bounds" "$CANVAS_STATE")"
  xdotool key ctrl+shift+z
  e2e_check "Ctrl+Shift+Z brings the drawing back as the key found it" \
    e2e_wait_until 10 bash -c "jq -e '$bounds == [[[400,300],[100,80]],[[600,300],[100,80]],[[400,500],[100,60]]]' '$CANVAS_STATE' >/dev/null"
  e2e_log "  stored: $(jq -c "$bounds" "$CANVAS_STATE")"
  # A snip is made from the release that frames it: one cut short by Ctrl+Z is not made, and
  # the undo takes nothing else back.
  xdotool key s
  xdotool mousemove 700 500
  e2e_pointer hold 700 500 750 530 800 560
  local mark
  mark=$(e2e_log_mark)
  xdotool key ctrl+z
  e2e_check "Ctrl+Z during a snip leaves the snip out" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "The snip under way is left out"
  xdotool mouseup 1
  e2e_wait_screen_settled
  e2e_check "and the three rectangles stay" \
    bash -c "jq -e '$bounds == [[[400,300],[100,80]],[[600,300],[100,80]],[[400,500],[100,60]]]' '$CANVAS_STATE' >/dev/null"
  keys_stop_lumivo
}
e2e_shares_program an_undo_during_a_drawing_takes_back_only_the_drawing
