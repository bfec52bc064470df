# End-to-end cases of the keyboard-shortcuts page: Shift+/ opens it; a row records a new shortcut
# from real key presses while both global hot keys are let go; the new show-or-hide hot key works
# from another window; a combination another program holds is stored and told; the settings
# page's hot-key row records in place and opens the page. Read back from keybindings.json and the
# log.

shortcuts_file() { printf '%s/keybindings.json' "$E2E_CONFIG"; }
# The stored override of the command, as compact JSON; "none" without one.
shortcuts_stored() {
  jq -c --arg id "$1" '.[$id] // "none"' "$(shortcuts_file)" 2>/dev/null
}
shortcuts_stored_is() { [ "$(shortcuts_stored "$1")" = "$2" ]; }
shortcuts_page_shown() { e2e_log_has "Showing command palette with content: keyboardShortcuts"; }
shortcuts_registrations() { e2e_log_count 'Registered the global shortcut'; }
shortcuts_registrations_above() { [ "$(shortcuts_registrations)" -gt "$1" ]; }
shortcuts_saves() { e2e_log_count 'Keybindings saved'; }
shortcuts_hides() { e2e_log_count 'Window hidden'; }
shortcuts_saves_above() { [ "$(shortcuts_saves)" -gt "$1" ]; }

# Where the page puts things on the 1280 × 800 screen, the palette being 1000 × 700 at its top
# centre: the search field, and the first row of the right column (a search for "Global Hotkey"
# leaves one group, which the right column takes).
SHORTCUTS_FIELD=(640 70)
SHORTCUTS_ROW=(900 161)

# Opens the page with Shift+/ and leaves the row of "toggle_window_visibility" alone on it.
shortcuts_open_hot_key_row() {
  xdotool key shift+slash
  e2e_wait_until 10 shortcuts_page_shown || return 1
  xdotool mousemove "${SHORTCUTS_FIELD[@]}" click 1
  xdotool type --delay 30 "Global Hotkey"
  # The search is applied on a timer: on a loaded machine the rows read next were still those of
  # the whole list.
  e2e_wait_screen_settled
}

# Presses the keys in order and lets them go the other way round, the last key first (as a hand
# does; "xdotool key" would let the modifiers go first).
shortcuts_press() {
  local down=() up=() key
  for key in "$@"; do
    down+=(keydown "$key")
    up=(keyup "$key" "${up[@]}")
  done
  xdotool "${down[@]}" "${up[@]}"
}

# The x of the first dark pixel on the row Y from X rightwards over WIDTH points; empty if none.
shortcuts_first_dark_x() {
  # Dark: a grey level below 64 of 255, the grey weighed from red, green and blue as
  # ImageMagick's Gray colour space weighs them.
  e2e_pixels "$1" "$2" "$3" 1 2>/dev/null |
    awk -F'[,:() ]+' -v from="$1" \
      'NR > 1 && 0.298839 * $3 + 0.586811 * $4 + 0.114350 * $5 < 63.5 { print from + $1; exit }'
}

shortcuts_recordings() { e2e_log_count 'Recording a shortcut for'; }
shortcuts_recordings_above() { [ "$(shortcuts_recordings)" -gt "$1" ]; }

# The hover's buttons stand left of where the caps began, the record button first. A reading
# counts once it has settled, two readings alike (each reads the screen, which takes a second or
# more on a loaded machine: the waits allow for several): the row lays its buttons out as they show, a
# page is painted after its log line, and a click on a moving row can land on the remove button
# beside it.
# shortcuts_dark_settled FROM Y WIDTH [LEFT_OF]: the first dark x on the row Y from FROM over WIDTH
# reads the same twice, more than 20 points left of LEFT_OF when that is given; the reading is
# left in SHORTCUTS_BUTTON_X (empty it before the first call).
shortcuts_dark_settled() {
  local x
  x=$(shortcuts_first_dark_x "$1" "$2" "$3")
  if [ -n "$x" ] && [ "$x" = "$SHORTCUTS_BUTTON_X" ] && { [ -z "${4:-}" ] || [ "$x" -lt "$(($4 - 20))" ]; }; then
    return 0
  fi
  SHORTCUTS_BUTTON_X=$x
  return 1
}

# Hovers the row, clicks its record button once the hover shows it, and presses the keys ("super alt
# shift f"); a screenshot of the recording when a name is given.
shortcuts_record() {
  shortcuts_start_recording "${2:-}" || return 1
  # shellcheck disable=SC2086
  shortcuts_press $1
}

# The row's caps alone have settled: dark at the very start of the reading is a page not yet
# painted over what lay below, not caps.
shortcuts_caps_settled() {
  shortcuts_dark_settled 850 "${SHORTCUTS_ROW[1]}" 260 && [ "$SHORTCUTS_BUTTON_X" -gt 850 ]
}

# Hovers the row and clicks its record button once the hover shows it: the row records; a
# screenshot of the recording when a name is given.
shortcuts_start_recording() {
  local recordings caps_x
  recordings=$(shortcuts_recordings)
  # Away from the row first, so that its hover, if shown, goes and the caps stand alone.
  xdotool mousemove 640 400
  SHORTCUTS_BUTTON_X=
  e2e_wait_until 15 shortcuts_caps_settled
  caps_x=$SHORTCUTS_BUTTON_X
  xdotool mousemove "${SHORTCUTS_ROW[@]}"
  SHORTCUTS_BUTTON_X=
  e2e_wait_until 15 shortcuts_dark_settled 850 "${SHORTCUTS_ROW[1]}" 260 "${caps_x:-1100}" || {
    e2e_log "  the record button did not settle: caps at ${caps_x:-none}, last ${SHORTCUTS_BUTTON_X:-none}"
    return 1
  }
  xdotool mousemove "$((SHORTCUTS_BUTTON_X + 7))" "${SHORTCUTS_ROW[1]}"
  [ -z "${1:-}" ] || e2e_screenshot "$1-hover"
  xdotool click 1
  e2e_wait_until 5 shortcuts_recordings_above "$recordings" || return 1
  [ -z "${1:-}" ] || e2e_screenshot "$1"
}

e2e_case_shortcuts_page_records_the_show_hide_hot_key() {
  xlogo -geometry 300x200+100+100 >/dev/null 2>&1 &
  local logo_pid=$!
  e2e_track "$logo_pid"
  e2e_wait_until 10 shell_logo_shown || e2e_log "  xlogo did not show"
  e2e_check "the overlay appears with both hot keys registered" keys_start_lumivo || return
  e2e_check "Shift+/ opens the shortcuts page" shortcuts_open_hot_key_row
  e2e_screenshot "$E2E_MODE-shortcuts-page"

  local registered saved
  registered=$(shortcuts_registrations)
  saved=$(shortcuts_saves)
  e2e_check "recording starts from the row's record button" \
    shortcuts_record "super alt f" "$E2E_MODE-shortcuts-recording"
  e2e_check "the row records a shortcut, keeping its keys out of the log" \
    e2e_wait_until 10 e2e_log_has "Recorded a shortcut for toggle_window_visibility"
  e2e_check "and the hot keys are registered again" \
    e2e_wait_until 10 shortcuts_registrations_above "$registered"
  e2e_check "the hot key itself did not hide the overlay" e2e_overlay_shown
  e2e_check "the file is written" e2e_wait_until 10 shortcuts_saves_above "$saved"
  e2e_check "without a member for the default binding" \
    shortcuts_stored_is toggle_window_visibility '"none"'

  e2e_check "Super+Alt+Shift+F is recorded" shortcuts_record "super alt shift f"
  e2e_check "keybindings.json holds it" e2e_wait_until 10 shortcuts_stored_is \
    toggle_window_visibility '{"key":"F","modifiers":["control","shift"]}'
  xdotool mousemove 640 760
  e2e_screenshot "$E2E_MODE-shortcuts-recorded"
  xdotool mousemove "${SHORTCUTS_FIELD[@]}" click 1 key ctrl+a BackSpace
  e2e_check "Backspace in the page's field keeps the page" \
    e2e_log_lacks 'content: boardSelection'
  e2e_screenshot "$E2E_MODE-shortcuts-every-command"

  local logo hidden
  logo=$(shell_logo)
  hidden=$(shortcuts_hides)
  xdotool windowactivate "$logo" 2>/dev/null
  e2e_check "another window has the focus" e2e_wait_until 5 keys_is_active "$logo"
  xdotool key super+alt+f
  xdotool key super+alt+shift+f
  e2e_check "Super+Alt+Shift+F hides the overlay from another window" \
    e2e_wait_until 5 keys_overlay_hidden
  e2e_check "Super+Alt+F did nothing (one hide logged)" test "$(shortcuts_hides)" -eq $((hidden + 1))
  keys_stop_lumivo
  e2e_stop "$logo_pid"
}

e2e_case_shortcuts_a_hot_key_another_program_holds_is_stored_and_told() {
  local fifo="$E2E_WORK/grab-g-input-$E2E_MODE"
  mkfifo "$fifo"
  "$E2E_HELPER" grab-super-alt 34 <"$fifo" >"$E2E_WORK/grab-g.out" 2>&1 &
  local grabber=$!
  e2e_track "$grabber"
  exec {shortcuts_hold}>"$fifo"
  e2e_check "another program holds Super+Alt+G" e2e_wait_until 5 grep -q grabbed "$E2E_WORK/grab-g.out"

  e2e_check "the overlay appears with both hot keys registered" keys_start_lumivo || return
  e2e_check "Shift+/ opens the shortcuts page" shortcuts_open_hot_key_row
  e2e_check "recording starts" shortcuts_record "super alt g"
  e2e_check "Super+Alt+G reaches the recording and is stored" e2e_wait_until 10 shortcuts_stored_is \
    toggle_window_visibility '{"key":"G","modifiers":["control"]}'
  e2e_check "and logged as unavailable" \
    e2e_wait_until 10 e2e_log_has "to show and hide the overlay is unavailable"
  e2e_screenshot "$E2E_MODE-shortcuts-hot-key-taken"
  keys_stop_lumivo
  exec {shortcuts_hold}>&-
  e2e_stop "$grabber"
}

# The settings page (600 wide at the top centre): its hot-key row under "Global Hotkey", the
# record button its hover shows, and the button below. Without a compositor the page's first row
# says what is missing and pushes them 48 points down.
shortcuts_settings_point() {
  local x=$1 y=$2
  [ "$E2E_MODE" = plain ] && y=$((y + 48))
  printf '%s %s' "$x" "$y"
}

e2e_case_shortcuts_the_settings_page_records_the_hot_key_and_opens_the_page() {
  e2e_check "the overlay appears with both hot keys registered" keys_start_lumivo || return
  xdotool key ctrl+comma
  e2e_check "Ctrl+, shows the settings page" \
    e2e_wait_until 10 e2e_log_has "Showing command palette with content: settings"
  e2e_screenshot "$E2E_MODE-shortcuts-settings"
  # The hover shows the record button left of the key caps: the first dark thing on the row right
  # of its title moves left. Where it stands depends on whether the page scrolls.
  # The log line comes before the page is painted: on a loaded machine the caps were read off
  # the bare canvas, and the click then landed on a key cap.
  local row_y caps_x record_x
  row_y=$(shortcuts_settings_point 640 489 | cut -d' ' -f2)
  # Off the row, where an earlier case may have left the pointer: hovered, it shows its record
  # button instead of the caps alone.
  xdotool mousemove 640 "$((row_y - 150))"
  # The page is read once it has stopped moving: a page still being laid out showed its caps
  # elsewhere for two readings.
  e2e_wait_screen_settled
  SHORTCUTS_BUTTON_X=
  e2e_check "the hot-key row shows its key caps" \
    e2e_wait_until 10 shortcuts_dark_settled 700 "$row_y" 250
  caps_x=$SHORTCUTS_BUTTON_X
  xdotool mousemove 640 "$row_y"
  SHORTCUTS_BUTTON_X=
  e2e_check "the hovered row shows its record button" \
    e2e_wait_until 15 shortcuts_dark_settled 700 "$row_y" 250 "${caps_x:-950}" ||
    e2e_screenshot "$E2E_MODE-shortcuts-settings-hover-missing"
  e2e_log "  caps from x $caps_x, the hovered row's first dark x $SHORTCUTS_BUTTON_X"
  record_x=$SHORTCUTS_BUTTON_X
  xdotool mousemove "$((record_x + 5))" "$row_y" click 1
  e2e_check "its hot-key row records" \
    e2e_wait_until 5 e2e_log_has "Recording a shortcut for toggle_window_visibility"
  e2e_screenshot "$E2E_MODE-shortcuts-settings-recording"
  shortcuts_press super alt h
  e2e_check "Super+Alt+H is stored" e2e_wait_until 10 shortcuts_stored_is \
    toggle_window_visibility '{"key":"H","modifiers":["control"]}'
  # shellcheck disable=SC2046
  xdotool mousemove $(shortcuts_settings_point 443 563) click 1
  e2e_check "Configure Keyboard Shortcuts opens the shortcuts page" \
    e2e_wait_until 10 shortcuts_page_shown
  keys_stop_lumivo
}

# A damaged keybindings.json, and a combos.json whose combo runs a combo no longer there (which
# the program mends and saves): the user is told, and no line of the log names a file by a path
# that holds the home folder.
e2e_case_shortcuts_damaged_files_are_told_without_the_home_folder_in_the_log() {
  printf '{"change_tool_pen": {"key": "Q"}, "broken": ' >"$(shortcuts_file)"
  printf '[{"id":"mine","name":"Mine","commands":["change_tool_pen","combo_gone"],"iconName":"star"}]' \
    >"$E2E_CONFIG/combos.json"
  e2e_start_lumivo
  e2e_check "the overlay appears" e2e_wait_until 30 e2e_overlay_shown
  e2e_check "the user is told of the shortcuts in a warning" \
    e2e_wait_until 10 xdotool search --onlyvisible --name '^Lumivo warning$'
  e2e_check "the unread shortcuts are logged" \
    e2e_wait_until 10 e2e_log_has "Error loading keybindings"
  e2e_check "the mended combos are saved" e2e_wait_until 10 e2e_log_has "Saved combos to"
  e2e_check "  without the reference to the missing combo" e2e_wait_until 10 \
    jq -e '.[] | select(.id == "mine") | .commands == ["change_tool_pen"]' "$E2E_CONFIG/combos.json"
  e2e_check "no line of the log holds the home folder" e2e_log_lacks "$E2E_HOME"
  e2e_screenshot "$E2E_MODE-shortcuts-damaged-file-told"
  keys_stop_lumivo
}

# Clicks the OK button of the shown box in SAVING_BOX: it stands at the box's lower right corner.
shortcuts_click_box_ok() {
  local info x y width height
  info=$(xwininfo -id "$SAVING_BOX") || return 1
  x=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")
  y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")
  width=$(awk '/Width:/ {print $2}' <<<"$info")
  height=$(awk '/Height:/ {print $2}' <<<"$info")
  xdotool mousemove $((x + width - 52)) $((y + height - 24)) click 1
}

# shortcuts_box_then_keys_reach_the_overlay HOW: the warning box the start shows over the overlay
# has the keys once the board is open; closed by HOW (Return, or a click on OK), it gives them
# back to the overlay, where R chooses the rectangle.
shortcuts_box_then_keys_reach_the_overlay() {
  local mark
  e2e_start_lumivo
  e2e_check "the overlay appears" e2e_await_overlay 30 || return 1
  KEYS_OVERLAY=$E2E_OVERLAY
  e2e_check "the start ends with the board open" \
    e2e_wait_until 30 e2e_log_has_since "$E2E_LOG_BASE" "No pending URLs to process" || return 1
  e2e_check "the warning box has the keys" e2e_wait_until 10 saving_box_active "Lumivo warning" \
    || { e2e_log_shown_windows; e2e_screenshot "$E2E_MODE-shortcuts-box-without-the-keys"; return 1; }
  if [ "$1" = Return ]; then
    xdotool key Return
  else
    shortcuts_click_box_ok
  fi
  e2e_check "$1 closes the box" e2e_wait_until 10 saving_box_gone "Lumivo warning" || return 1
  e2e_check "the overlay has the keys again" e2e_await_active "$KEYS_OVERLAY" 10 || return 1
  mark=$(e2e_log_mark)
  xdotool key r
  e2e_check "R on the overlay chooses the rectangle" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "handled via command! change_tool_rectangle"
}

# A damaged keybindings.json and combos.json are told in a box above the overlay at every start:
# Return closes it, and after a restart a click on its OK; each time the overlay has the keys
# again.
e2e_case_shortcuts_a_warning_box_at_the_start_takes_the_keys_and_gives_them_back() {
  printf '{"change_tool_pen": {"key": "Q"}, "broken": ' >"$(shortcuts_file)"
  printf '[{"id": "mine", "name": ' >"$E2E_CONFIG/combos.json"
  shortcuts_box_then_keys_reach_the_overlay Return || return
  keys_stop_lumivo
  E2E_LOG_BASE=$(e2e_log_mark)
  shortcuts_box_then_keys_reach_the_overlay OK || return
  e2e_screenshot "$E2E_MODE-shortcuts-keys-back-after-the-box"
  keys_stop_lumivo
}
