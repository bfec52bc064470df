# End-to-end cases of saves that cannot be written: the settings folder is made unwritable while
# the user draws, switches boards and quits; nothing drawn may be lost.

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
