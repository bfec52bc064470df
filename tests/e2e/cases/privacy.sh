# End-to-end case of what the program keeps of what the user types: a key typed into the
# settings page's "AI API Key" row, a text typed into a text item, a board name typed into
# the palette and a colour chosen. None reaches the log (neither as text nor as the codes of its keys, in order);
# without a keyring the key is held for the run only and no file holds it, neither as text nor as
# the codes of its keys; the text and the name
# are only in the board files that keep them.

PRIVACY_KEY="sk-test-QWERTY12345"
PRIVACY_TEXT="Quokka memo 8271"
PRIVACY_BOARD="Wombat plans 5530"

# privacy_codes TEXT COLUMN: the codes of the text's keys, in order, as the program's key table
# has them: column 1 the stored virtual key codes, 2 the Linux (evdev) codes, 3 the X key codes.
privacy_codes() {
  local -A table=(
    [a]="0 30" [b]="11 48" [e]="14 18" [k]="40 37" [l]="37 38" [m]="46 50" [n]="45 49"
    [o]="31 24" [p]="35 25" [q]="12 16" [r]="15 19" [s]="1 31" [t]="17 20" [u]="32 22"
    [w]="13 17" [y]="16 21" [1]="18 2" [2]="19 3" [3]="20 4" [4]="21 5" [5]="23 6"
    [7]="26 8" [8]="28 9" [0]="29 11" [-]="27 12" [" "]="49 57")
  local text=${1,,} codes="" i pair mac evdev
  for ((i = 0; i < ${#text}; i++)); do
    pair=${table["${text:i:1}"]}
    mac=${pair% *}
    evdev=${pair#* }
    case "$2" in
    1) codes+=" $mac" ;;
    2) codes+=" $evdev" ;;
    3) codes+=" $((evdev + 8))" ;;
    esac
  done
  printf '%s' "${codes# }"
}

# privacy_holds_code_run FILE TEXT: the numbers of the file's records, read in order, hold the
# codes of the text's keys one after the other in any of the three tables. A record's time at
# its start and its source line at its end are no part of it.
privacy_holds_code_run() {
  local numbers column
  numbers=" $(LC_ALL=C sed -E 's/^[0-9T:.Z+-]+:? //; s/ \([^()]*:[0-9]+(, .*)?\)$//' "$1" 2>/dev/null \
    | LC_ALL=C grep -aoE '[0-9]+' | tr '\n' ' ')"
  for column in 1 2 3; do
    [[ "$numbers" == *" $(privacy_codes "$2" "$column") "* ]] && return 0
  done
  return 1
}

# The program's records: its log file and what it wrote to standard error.
privacy_records() { printf '%s\n' "$E2E_LOG_FILE" "$E2E_WORK/lumivo.log"; }

privacy_no_record_holds() {
  local record
  while read -r record; do
    grep -qiF -- "$1" "$record" && return 1
    privacy_holds_code_run "$record" "$1" && return 1
  done < <(privacy_records)
  return 0
}

# The files under HOME that hold the text, one a line, relative to the configuration folder.
privacy_files_holding() {
  grep -rlF -- "$1" "$E2E_HOME" 2>/dev/null | sed "s|^$E2E_CONFIG/||" | sort
}

# The files under HOME whose numbers hold the codes of the text's keys in order, one a line.
privacy_files_holding_codes() {
  local file
  while IFS= read -r -d '' file; do
    privacy_holds_code_run "$file" "$1" && printf '%s\n' "${file#"$E2E_HOME"/}"
  done < <(find "$E2E_HOME" -type f -print0)
}

privacy_text_stored() {
  jq -e --arg t "$PRIVACY_TEXT" 'any(.annotations[]; .type == "text" and .text == $t)' \
    "$CANVAS_STATE" >/dev/null 2>&1
}

e2e_case_privacy_typed_texts_reach_no_log_and_the_key_no_file() {
  e2e_check "the overlay appears with the focus" canvas_start || return

  # The key row is the last of the settings page, scrolled to the bottom.
  xdotool key ctrl+comma
  e2e_check "Ctrl+, shows the settings" e2e_wait_until 10 e2e_log_has "content: settings"
  xdotool mousemove 640 400 click --repeat 10 --delay 20 5
  e2e_wait_screen_settled
  xdotool mousemove 540 621 click 1
  xdotool type --delay 20 "$PRIVACY_KEY"
  xdotool key Return
  e2e_check "without a keyring the key is held for this run only" \
    e2e_wait_until 10 e2e_log_has "No keyring; holding AIAPIKey for this run only"
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-privacy-key-held"
  xdotool key Escape

  xdotool key t
  xdotool mousemove 400 300 click 1
  e2e_check "the click places an empty text" e2e_wait_until 10 canvas_stored_kinds_are "text"
  xdotool type --delay 30 "$PRIVACY_TEXT"
  xdotool key Return
  e2e_check "the typed text is stored" e2e_wait_until 10 privacy_text_stored
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-privacy-text"

  xdotool key ctrl+p
  e2e_wait_until 10 e2e_log_has "content: boardSelection"
  xdotool type --delay 30 "$PRIVACY_BOARD"
  xdotool key Return
  e2e_check "the typed name makes a board" e2e_wait_until 10 palette_root_board_listed "$PRIVACY_BOARD"
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-privacy-typed"

  # A colour chosen, undone and redone: the steps tell that it changed, not which it is.
  local mark
  mark=$(e2e_log_mark)
  xdotool key super+alt+b ctrl+z ctrl+shift+z
  e2e_check "blue is chosen, undone and redone" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "executing Redo"
  keys_stop_lumivo

  e2e_check "the log has no record of a key press" e2e_log_lacks 'Key pressed'
  local typed
  for typed in "$PRIVACY_KEY" "$PRIVACY_TEXT" "$PRIVACY_BOARD" 007AFF color-0-122-255; do
    e2e_check "no record holds \"$typed\" nor its keys' codes in order" privacy_no_record_holds "$typed"
  done
  e2e_check "no file holds the key" test -z "$(privacy_files_holding "$PRIVACY_KEY")"
  e2e_check "no file under HOME holds the key's codes in order" \
    test -z "$(privacy_files_holding_codes "$PRIVACY_KEY")"
  e2e_check "only the board's state holds the text" \
    test "$(privacy_files_holding "$PRIVACY_TEXT")" = "boards/$(basename "$(dirname "$CANVAS_STATE")")/state.json"
  e2e_check "only the board list holds the name" \
    test "$(privacy_files_holding "$PRIVACY_BOARD")" = "boards.json"
}
