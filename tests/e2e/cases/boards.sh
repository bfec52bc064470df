# End-to-end cases of the board commands: a new board by its key, stepping between boards, and a
# deleted board brought back by undo, read back from the stored board list and board states.

boards_list() { printf '%s/boards.json' "$(e2e_config)"; }
boards_count() { jq 'length' "$(boards_list)" 2>/dev/null; }
boards_count_is() { [ "$(boards_count)" = "$1" ]; }
# The id of the board whose name starts with the text.
boards_id_of() { jq -r --arg p "$1" '[.[] | select(.name | startswith($p)) | .id][0] // empty' "$(boards_list)" 2>/dev/null; }
boards_state() { printf '%s/boards/%s/state.json' "$(e2e_config)" "$1"; }
# The kinds of the items stored for the board, in paint order: "pen rectangle".
boards_kinds() { jq -r '[.annotations[].type] | join(" ")' "$(boards_state "$1")" 2>/dev/null; }
boards_kinds_are() { [ "$(boards_kinds "$1")" = "$2" ]; }
boards_listed() { jq -e --arg id "$1" 'any(.[]; .id == $id)' "$(boards_list)" >/dev/null 2>&1; }
boards_unlisted() { ! boards_listed "$1"; }

# Starts the program and adds a board with Ctrl+N; the first board's id is in BOARDS_MAIN, the
# new one's in BOARDS_NEW.
boards_start_with_two() {
  canvas_start || return 1
  e2e_wait_until 10 boards_count_is 1 || return 1
  BOARDS_MAIN=$(boards_id_of "Main Board")
  xdotool key ctrl+n
  e2e_wait_until 10 boards_count_is 2 || return 1
  BOARDS_NEW=$(boards_id_of "Untitled")
  [ -n "$BOARDS_MAIN" ] && [ -n "$BOARDS_NEW" ]
}

e2e_case_ctrl_n_adds_a_board_and_opens_it() {
  e2e_check "Ctrl+N adds an Untitled board to boards.json" boards_start_with_two || return
  e2e_log "  boards: $(jq -c '[.[].name]' "$(boards_list)")"
  # The stroke goes to the board just created: it is the open one.
  xdotool key p
  canvas_drag 300 300 400 350 500 320
  e2e_check "a stroke lands on the new board" e2e_wait_until 10 boards_kinds_are "$BOARDS_NEW" "pen"
  e2e_screenshot "$E2E_MODE-new-board"
  keys_stop_lumivo
}

e2e_case_alt_arrows_switch_the_open_board() {
  e2e_check "two boards" boards_start_with_two || return
  # The root's boards in order: "Main Board.blue", then "Untitled …".
  xdotool key alt+Left
  xdotool key p
  canvas_drag 300 300 400 350 500 320
  e2e_check "after Alt+Left a stroke lands on the first board" \
    e2e_wait_until 10 boards_kinds_are "$BOARDS_MAIN" "pen"
  xdotool key alt+Right
  xdotool key r
  canvas_drag 500 200 600 300 700 400
  e2e_check "after Alt+Right a rectangle lands on the second board" \
    e2e_wait_until 10 boards_kinds_are "$BOARDS_NEW" "rectangle"
  e2e_check "the first board keeps only its stroke" boards_kinds_are "$BOARDS_MAIN" "pen"
  keys_stop_lumivo
}

e2e_case_a_deleted_board_comes_back_with_undo() {
  e2e_check "two boards" boards_start_with_two || return
  xdotool key alt+Left
  xdotool key p
  canvas_drag 300 300 400 350 500 320
  e2e_check "the first board holds a stroke" \
    e2e_wait_until 10 boards_kinds_are "$BOARDS_MAIN" "pen"
  xdotool key ctrl+shift+BackSpace
  e2e_check "Ctrl+Shift+Backspace deletes the open board" \
    e2e_wait_until 10 boards_unlisted "$BOARDS_MAIN"
  e2e_check "its files are put aside" e2e_wait_until 10 test ! -e "$(boards_state "$BOARDS_MAIN")"
  e2e_screenshot "$E2E_MODE-board-deleted"
  xdotool key ctrl+z
  e2e_check "Ctrl+Z lists it again" e2e_wait_until 10 boards_listed "$BOARDS_MAIN"
  e2e_check "with its stroke" e2e_wait_until 10 boards_kinds_are "$BOARDS_MAIN" "pen"
  keys_stop_lumivo
}
