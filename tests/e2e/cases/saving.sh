# End-to-end cases of saves that cannot be written: the settings folder is made unwritable while
# the user draws, switches boards and quits; nothing drawn may be lost, a quit tells the user, and
# a termination signal ends with a failure status.

# A box of the program whose title starts with the text is shown; its window in SAVING_BOX.
saving_box_shown() {
  SAVING_BOX=$(xdotool search --all --onlyvisible --pid "$E2E_LUMIVO_PID" --name "^$1" 2>/dev/null | head -n 1)
  [ -n "$SAVING_BOX" ]
}
saving_box_gone() { ! saving_box_shown "$1"; }
# Presses the key in the box (title start) that has the keys.
saving_press_in_box() {
  e2e_wait_until 10 saving_box_active "$1" || return 1
  xdotool key "$2"
}
saving_box_active() { saving_box_shown "$1" && keys_is_active "$SAVING_BOX"; }

# Closes the warning box of a failed save, which took the keys, and waits for the overlay to have
# them again.
saving_dismiss_warning() {
  e2e_wait_until 10 saving_box_active "Lumivo warning" || return 1
  xdotool key Return
  e2e_wait_until 10 saving_box_gone "Lumivo warning" && e2e_await_active "$KEYS_OVERLAY" 10
}

# The first board id that defaults.conf records among the recent boards: the board open last.
saving_recent_board() { grep -o '[0-9A-F-]\{36\}' <(grep '^recentBoards=' "$E2E_CONFIG/defaults.conf") | head -n 1; }
saving_recent_board_is() { [ "$(saving_recent_board)" = "$1" ]; }

saving_draw_rectangle() {
  xdotool key r
  canvas_drag "$@"
}

saving_board_left() {
  e2e_check "two boards" boards_start_with_two || return
  xdotool key alt+Left
  saving_draw_rectangle 300 200 350 250 400 300
  e2e_check "rectangle A is saved on the first board" \
    e2e_wait_until 10 boards_kinds_are "$BOARDS_MAIN" "rectangle" || return
  local mark
  mark=$(e2e_log_mark)
  e2e_make_unwritable "$E2E_CONFIG"
  saving_draw_rectangle 600 200 650 250 700 300
  e2e_check "rectangle B cannot be saved and the user is told" saving_dismiss_warning || return
  xdotool key alt+Right
  e2e_check "Alt+Right: the board left cannot be written either" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "Save of the board left failed" || return
  e2e_screenshot "$E2E_MODE-saving-board-left-unwritable"
  e2e_check "and the board opened cannot be saved: the user is told" saving_dismiss_warning || return
  e2e_make_writable
  e2e_check "once the folder is writable, the board left is written with B, without any input" \
    e2e_wait_until 20 boards_kinds_are "$BOARDS_MAIN" "rectangle rectangle"
  e2e_check "and the record of the open board (the second) reaches defaults.conf" \
    e2e_wait_until 20 saving_recent_board_is "$BOARDS_NEW"
  mark=$(e2e_log_mark)
  xdotool key alt+Left
  e2e_check "Alt+Left opens the first board" \
    e2e_wait_until 10 saving_recent_board_is "$BOARDS_MAIN"
  xdotool key ctrl+q
  e2e_check "Ctrl+Q ends the program" e2e_wait_until 10 e2e_has_ended "$E2E_LUMIVO_PID"
  e2e_stop "$E2E_LUMIVO_PID"
  local status=$?
  e2e_check "with status 0 (was $status)" test "$status" -eq 0
  e2e_log "  stored: $(jq -c '[.annotations[].type]' "$(boards_state "$BOARDS_MAIN")")"
  e2e_check "the first board keeps A and B" boards_kinds_are "$BOARDS_MAIN" "rectangle rectangle"
  e2e_check "from then on the log no longer says the defaults cannot be written" \
    e2e_log_lacks_since "$mark" "Cannot read or write the defaults file"
}

e2e_case_a_board_left_while_its_save_fails_keeps_what_was_drawn() {
  saving_board_left
  local status=$?
  e2e_make_writable
  return "$status"
}

saving_quit() {
  e2e_check "the overlay appears" canvas_start || return
  saving_draw_rectangle 300 200 350 250 400 300
  e2e_check "a first rectangle is saved" e2e_wait_until 10 canvas_stored_kinds_are "rectangle" \
    || return
  e2e_make_unwritable "$E2E_CONFIG"
  saving_draw_rectangle 600 200 650 250 700 300
  xdotool key ctrl+q
  e2e_check "Ctrl+Q at once: the program says it could not save, with Try Again first" \
    e2e_wait_until 10 saving_box_active "Lumivo could not save" || return
  e2e_screenshot "$E2E_MODE-saving-quit-box"
  e2e_check "and does not end" kill -0 "$E2E_LUMIVO_PID"
  local mark
  mark=$(e2e_log_mark)
  e2e_check "no other box stands in its way" e2e_wait_until 5 saving_box_gone "Lumivo warning"
  saving_press_in_box "Lumivo could not save" Return
  e2e_check "Return (Try Again) while the folder is still unwritable: asked again" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "Could not save before quitting" || return
  e2e_check "  in a box that has the keys" e2e_wait_until 10 saving_box_active "Lumivo could not save" \
    || return
  e2e_make_writable
  saving_press_in_box "Lumivo could not save" Return
  e2e_check "Return once it is writable: the program ends" \
    e2e_wait_until 20 e2e_has_ended "$E2E_LUMIVO_PID"
  e2e_stop "$E2E_LUMIVO_PID"
  local status=$?
  e2e_check "with status 0 (was $status)" test "$status" -eq 0
  e2e_check "both rectangles are kept" canvas_stored_kinds_are "rectangle rectangle"

  # Quit Without Saving ends it without the drawing that could not be written.
  e2e_check "started again" canvas_start || return
  e2e_make_unwritable "$E2E_CONFIG"
  saving_draw_rectangle 300 500 350 550 400 600
  xdotool key ctrl+q
  e2e_check "the box again" e2e_wait_until 10 saving_box_active "Lumivo could not save" || return
  saving_press_in_box "Lumivo could not save" alt+q
  e2e_check "Alt+Q (Quit Without Saving) ends the program" \
    e2e_wait_until 20 e2e_has_ended "$E2E_LUMIVO_PID"
  e2e_stop "$E2E_LUMIVO_PID"
  status=$?
  e2e_check "with status 0 (was $status)" test "$status" -eq 0
  e2e_make_writable
  e2e_check "the third rectangle was not saved" canvas_stored_kinds_are "rectangle rectangle"
}

e2e_case_a_quit_whose_save_fails_asks_to_try_again() {
  saving_quit
  local status=$?
  e2e_make_writable
  return "$status"
}

saving_signal() {
  e2e_check "the overlay appears" canvas_start || return
  e2e_make_unwritable "$E2E_CONFIG"
  saving_draw_rectangle 300 500 350 550 400 600
  local mark status
  mark=$(e2e_log_mark)
  e2e_stop "$E2E_LUMIVO_PID"
  status=$?
  e2e_check "SIGTERM whose save fails ends the program with a failure status (was $status)" \
    test "$status" -ne 0 -a "$status" -ne 137
  e2e_check "and logs why" e2e_log_has_since "$mark" "Ending without having saved everything"
}

e2e_case_a_termination_whose_save_fails_ends_with_a_failure_status() {
  saving_signal
  local status=$?
  e2e_make_writable
  return "$status"
}

saving_log_without_home() {
  e2e_check "the overlay appears" canvas_start || return
  local mark
  mark=$(e2e_log_mark)
  e2e_make_unwritable "$E2E_CONFIG"
  saving_draw_rectangle 300 200 350 250 400 300
  e2e_check "a rectangle that cannot be saved: the user is told" saving_dismiss_warning || return
  xdotool key ctrl+n
  e2e_check "Ctrl+N cannot make the board's folder: the log says so" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "Failed to create the state of board" || return
  e2e_check "no line of the log names the home folder" e2e_log_lacks "$E2E_HOME"
  e2e_make_writable
  keys_stop_lumivo
}

e2e_case_saves_that_fail_keep_the_home_folder_out_of_the_log() {
  saving_log_without_home
  local status=$?
  e2e_make_writable
  return "$status"
}
