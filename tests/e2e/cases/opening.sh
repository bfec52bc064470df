# End-to-end case of a start on a large board: what the user does with the pointer and the keys
# while the board is still being read is held, and done once it is open, in the order it came.

# How many strokes the large board holds: enough that reading it outlasts the look for the
# overlay that comes before the input.
OPENING_STROKES=20000

opening_stored_count() { jq '.annotations | length' "$CANVAS_STATE" 2>/dev/null; }
opening_stored_count_is() { [ "$(opening_stored_count)" = "$1" ]; }
# The last stored item is a pen stroke.
opening_last_is_pen() { [ "$(jq -r '.annotations[-1].type' "$CANVAS_STATE" 2>/dev/null)" = pen ]; }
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
  e2e_check "the board holds its strokes and the new one" \
    e2e_wait_until 30 opening_stored_count_is $((OPENING_STROKES + 1))
  # A quick machine may have the board open before the program is held still: then the input
  # came after it, which the checks below cover as well.
  if e2e_log_has 'input events until the board was open'; then
    e2e_log "  the input came while the board was being read, and was held"
  else
    e2e_log "  the board was open before the input came"
  fi
  e2e_check "the new item is a pen stroke" opening_last_is_pen
  e2e_check "the new stroke passes through every point drawn" \
    canvas_points_pass_through '.annotations[-1].points' 300,500 360,520 420,560 480,540
  e2e_log "  stored points: $(jq -c '.annotations[-1].points' "$CANVAS_STATE")"
  keys_stop_lumivo
}
