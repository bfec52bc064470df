# End-to-end case of a start on a large board: what the user does with the pointer and the keys
# while the board is still being read is held, and done once it is open, in the order it came.

# How many strokes the large board holds: enough that reading it outlasts the look for the
# overlay that comes before the input.
OPENING_STROKES=20000

# jq takes seconds over the large board on a loaded machine: a look reads it only when the program
# wrote it since the look before (bash compares the times itself), and keeps its count and its last
# item in OPENING_LAST, a small state file that the checks read.
opening_read_state() {
  [ -e "$OPENING_SEEN" ] && ! [ "$CANVAS_STATE" -nt "$OPENING_SEEN" ] && return 0
  # The time of the state read, taken before it is read: a write during the read is read again.
  touch -r "$CANVAS_STATE" "$OPENING_SEEN" || return 1
  jq -c '{count: (.annotations | length), annotations: .annotations[-1:]}' "$CANVAS_STATE" \
    >"$OPENING_LAST" 2>/dev/null
}
opening_stored_count_is() {
  opening_read_state && [ "$(jq '.count' "$OPENING_LAST" 2>/dev/null)" = "$1" ]
}
# The last stored item is a pen stroke.
opening_last_is_pen() { [ "$(jq -r '.annotations[-1].type' "$OPENING_LAST" 2>/dev/null)" = pen ]; }
# opening_last_passes_through X,Y ...: the last stored item holds the points in that order.
opening_last_passes_through() {
  CANVAS_STATE=$OPENING_LAST canvas_points_pass_through '.annotations[-1].points' "$@"
}
# A board of OPENING_STROKES pen strokes in E2E_HOME, made from one the program drew and stored.
opening_write_large_board() {
  canvas_start || return 1
  xdotool key p
  canvas_drag 400 400 460 420 520 410 580 440
  e2e_wait_until 10 canvas_stored_kinds_are "pen" || return 1
  keys_stop_lumivo
  e2e_write_copies_of_stroke "$CANVAS_STATE" "$OPENING_STROKES" 40
}

e2e_case_a_stroke_drawn_while_a_large_board_opens_is_kept() {
  e2e_check "a large board is stored" opening_write_large_board || return
  OPENING_SEEN="$E2E_WORK/opening-seen" OPENING_LAST="$E2E_WORK/opening-last.json"
  rm -f "$OPENING_SEEN"
  e2e_start_lumivo
  e2e_check "the overlay appears with the focus" e2e_await_overlay 30 || return
  e2e_await_active "$E2E_OVERLAY" 10
  # At once, while the board is still being read: the rectangle's key, then the pen's, then a
  # stroke; only their order makes the stroke a pen stroke. The program is held still meanwhile,
  # so that all of it is waiting for it before its board can be open, however slow the tools.
  kill -STOP "$E2E_LUMIVO_PID"
  xdotool key r key p
  "$E2E_HELPER" drag 300,500 360,520 420,560 480,540
  kill -CONT "$E2E_LUMIVO_PID"
  # A read of the large board took a quarter of a minute on a loaded machine.
  e2e_check "the board holds its strokes and the new one" \
    e2e_wait_until 60 opening_stored_count_is $((OPENING_STROKES + 1))
  # A quick machine may have the board open before the program is held still: then the input
  # came after it, which the checks below cover as well.
  if e2e_log_has 'input events until the board was open'; then
    e2e_log "  the input came while the board was being read, and was held"
  else
    e2e_log "  the board was open before the input came"
  fi
  e2e_check "the new item is a pen stroke" opening_last_is_pen
  e2e_check "the new stroke passes through every point drawn" \
    opening_last_passes_through 300,500 360,520 420,560 480,540
  e2e_log "  stored points: $(jq -c '.annotations[-1].points' "$OPENING_LAST")"
  keys_stop_lumivo
}

# A second, empty board at the root beside the large one, listed after it.
OPENING_SECOND=7A1C2D3E-0000-4000-8000-0000000000E2
opening_add_second_board() {
  mkdir -p "$E2E_CONFIG/boards/$OPENING_SECOND"
  printf '{"annotations":[],"isBackgroundEnabled":false,"zoomScale":1,"zoomOffset":[0,0]}\n' \
    >"$E2E_CONFIG/boards/$OPENING_SECOND/state.json"
  jq -c --arg id "$OPENING_SECOND" '. + [{createdAt: 700000000, id: $id, name: "Second", path: ""}]' \
    "$(boards_list)" >"$(boards_list).new" && mv "$(boards_list).new" "$(boards_list)"
}

# A large board is saved after an edit, left for another board and brought back by Ctrl+Z as it
# was left: its items are converted to their stored form off the main thread, and the undo of
# the switch opens the copies taken when it was left. Nothing is lost on the way.
e2e_case_a_large_board_left_and_brought_back_by_undo_keeps_every_item() {
  e2e_check "a large board is stored" opening_write_large_board || return
  opening_add_second_board
  OPENING_SEEN="$E2E_WORK/opening-seen" OPENING_LAST="$E2E_WORK/opening-last.json"
  rm -f "$OPENING_SEEN"
  e2e_check "the overlay appears" keys_start_lumivo || return
  e2e_check "the large board opens" \
    e2e_wait_until 60 e2e_log_has "Board open and taking input" || return
  xdotool key r
  canvas_drag 700 200 760 250 820 300
  e2e_check "a rectangle drawn on it is saved with every stroke" \
    e2e_wait_until 60 opening_stored_count_is $((OPENING_STROKES + 1)) || return
  local mark
  mark=$(e2e_log_mark)
  xdotool key alt+Right
  e2e_check "Alt+Right opens the second board" \
    e2e_wait_until 30 e2e_log_has_since "$mark" "executing Switch to Next Board" || return
  xdotool key ctrl+z
  xdotool key p
  canvas_drag 300 500 360 520 420 560 480 540
  e2e_check "Ctrl+Z brings the large board back: a stroke drawn then is saved with every item" \
    e2e_wait_until 60 opening_stored_count_is $((OPENING_STROKES + 2)) || return
  e2e_check "  the new item is a pen stroke" opening_last_is_pen
  e2e_check "the second board holds nothing" \
    e2e_json "$E2E_CONFIG/boards/$OPENING_SECOND/state.json" -e '.annotations | length == 0'
  keys_stop_lumivo
}
