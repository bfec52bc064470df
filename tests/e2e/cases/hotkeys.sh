# End-to-end cases of the keyboard: the two global hot keys (Super+Alt+F shows and hides the
# overlay, Super+Alt+A turns passthrough on and off), a shortcut pressed on the overlay, a hot key
# another program already holds, and the time from a hot-key press to the overlay on the screen.

keys_active_window() { xdotool getactivewindow 2>/dev/null; }
keys_is_active() { [ -n "$1" ] && [ "$(keys_active_window)" = "$1" ]; }
keys_overlay_hidden() { ! e2e_overlay_shown; }
# The window in KEYS_OVERLAY is not on the screen.
keys_own_overlay_hidden() { ! e2e_is_viewable "$KEYS_OVERLAY"; }

# Starts the program and waits until its overlay is shown and has the focus; the window is in
# KEYS_OVERLAY. A shared case takes over the program the shared case before it kept.
keys_start_lumivo() {
  if [ "$E2E_TAKES_KEPT" = 1 ]; then
    E2E_TAKES_KEPT=0
    e2e_take_kept_program && return 0
  fi
  e2e_start_lumivo "$@"
  e2e_await_overlay 30 || return 1
  KEYS_OVERLAY=$E2E_OVERLAY
  e2e_await_active "$KEYS_OVERLAY" 10 && e2e_wait_until 10 keys_hot_keys_registered \
    && e2e_lumivo_ready
}

keys_hot_keys_registered() {
  e2e_log_has_at_least 2 'Registered the global shortcut'
}

# A shared case that passed keeps the program for the next instead, when it comes back to the
# state of a first start; it ends with the check when a case stops it.
keys_stop_lumivo() {
  if [ "$E2E_CASE_SHARES" = 1 ] && [ "$E2E_FAILED" -eq "$E2E_FAILED_BEFORE_CASE" ]; then
    e2e_keep_shared_program && return 0
    e2e_log "  (the program did not come back to the state of a first start; it stops)"
  fi
  e2e_stop "$E2E_LUMIVO_PID"
  local status=$?
  e2e_check "ends with status 0 on SIGTERM (was $status)" test "$status" -eq 0
}

# A window of another program that logs the pointer buttons it receives to KEYS_XEV_LOG; its
# window is in KEYS_XEV.
keys_start_xev() {
  KEYS_XEV_LOG="$E2E_WORK/xev-$RANDOM.log"
  stdbuf -oL xev -geometry 400x300+100+100 -name keys-below -event button >"$KEYS_XEV_LOG" 2>&1 &
  KEYS_XEV_PID=$!
  e2e_track "$KEYS_XEV_PID"
  e2e_wait_until 10 keys_xev_shown || return 1
  KEYS_XEV=$(xdotool search --onlyvisible --name '^keys-below$' | head -n 1)
}
keys_xev_shown() { [ -n "$(xdotool search --onlyvisible --name '^keys-below$' 2>/dev/null)" ]; }
keys_xev_presses() { grep -c '^ButtonPress event' "$KEYS_XEV_LOG" 2>/dev/null; }
keys_xev_presses_are() { [ "$(keys_xev_presses)" = "$1" ]; }
keys_click() { xdotool mousemove "$1" "$2" click 1; }

# The number of items in the open board's stored state.
keys_board_items() { jq '.annotations | length' "$KEYS_STATE" 2>/dev/null; }
keys_board_items_are() { [ "$(keys_board_items)" = "$1" ]; }

# One board at the root holding one rectangle; its state file is in KEYS_STATE.
keys_write_board_with_a_rectangle() {
  local id=6B1C2D3E-0000-4000-8000-000000000001
  mkdir -p "$E2E_CONFIG/boards/$id"
  printf '[{"createdAt":700000000,"id":"%s","name":"Board","path":""}]\n' "$id" \
    >"$E2E_CONFIG/boards.json"
  KEYS_STATE="$E2E_CONFIG/boards/$id/state.json"
  local solid='{"color":{"red":1,"green":0,"blue":0,"opacity":1}}'
  printf '{"annotations":[{"id":"11111111-2222-4333-8444-555555555555","type":"rectangle",%s,%s,%s,%s}],%s}\n' \
    "\"fillStyle\":$solid" "\"borderStyle\":$solid" \
    '"points":[[300,200],[700,200],[700,500],[300,500]],"thickness":6,"cornerRadius":0' \
    '"bounds":[[300,200],[400,300]],"filled":false,"fontWeight":"regular"' \
    '"isBackgroundEnabled":false,"zoomScale":1,"zoomOffset":[0,0]' >"$KEYS_STATE"
}

e2e_case_show_hide_hot_key_works_from_another_window() {
  xlogo -geometry 300x200+100+100 >/dev/null 2>&1 &
  local logo_pid=$!
  e2e_track "$logo_pid"
  e2e_wait_until 10 shell_logo_shown || e2e_log "  xlogo did not show"
  e2e_check "the overlay appears with both hot keys registered" keys_start_lumivo || return
  local logo
  logo=$(shell_logo)

  # Once the start has shown the overlay with its board: a start still going shows it again.
  e2e_wait_until 10 e2e_log_has "Board open and taking input"
  xdotool windowactivate "$logo" 2>/dev/null
  e2e_check "another window has the focus" e2e_wait_until 5 keys_is_active "$logo"
  xdotool key super+alt+f
  e2e_check "Super+Alt+F hides the overlay" e2e_wait_until 5 keys_overlay_hidden
  e2e_check "the other window keeps the focus" e2e_wait_until 5 keys_is_active "$logo"
  xdotool key super+alt+f
  e2e_check "Super+Alt+F shows it again" e2e_wait_until 5 e2e_overlay_shown
  e2e_check "and the overlay takes the focus" e2e_wait_until 5 keys_is_active "$KEYS_OVERLAY"
  e2e_screenshot "$E2E_MODE-shown-by-hot-key"
  keys_stop_lumivo
  e2e_stop "$logo_pid"
}

e2e_case_passthrough_hot_key_lets_clicks_through() {
  e2e_check "a window below logs its clicks" keys_start_xev || return
  e2e_check "the overlay appears with both hot keys registered" keys_start_lumivo || return

  keys_click 250 250
  xdotool key super+alt+a
  e2e_check "passthrough turns on" e2e_wait_until 5 e2e_log_has "Passthrough on"
  e2e_check "the overlay stays shown" e2e_overlay_shown
  keys_click 260 250
  e2e_check "a click lands on the window below" e2e_wait_until 5 keys_xev_presses_are 1

  xdotool key super+alt+a
  e2e_check "passthrough turns off" e2e_wait_until 5 e2e_log_has "Passthrough off"
  keys_click 270 250
  # A later click in passthrough is the mark that the one before was handled.
  xdotool key super+alt+a
  e2e_wait_until 5 e2e_log_has_at_least 2 'Passthrough on'
  keys_click 280 250
  e2e_wait_until 5 keys_xev_presses_are 2
  e2e_check "the overlay took the clicks while passthrough was off (two of four landed below)" \
    keys_xev_presses_are 2
  keys_stop_lumivo
  e2e_stop "$KEYS_XEV_PID"
}

# Passthrough belongs to the overlay, not to one show of it: hidden and shown again, the overlay
# still lets every click through; turned on from the tray while the overlay is hidden, it holds
# from the next show on.
e2e_case_passthrough_holds_through_a_hide_and_show() {
  e2e_check "a window below logs its clicks" keys_start_xev || return
  e2e_check "the overlay appears with both hot keys registered" keys_start_lumivo || return
  e2e_check "the tray icon appears in the tray" e2e_wait_until 10 tray_icon_shown
  xdotool key super+alt+a
  e2e_check "passthrough turns on" e2e_wait_until 5 e2e_log_has "Passthrough on"
  keys_later_start --toggle
  e2e_check "lumivo --toggle hides the overlay" e2e_wait_until 10 keys_own_overlay_hidden
  keys_later_start --toggle
  e2e_check "and shows it again" e2e_wait_until 10 e2e_is_viewable "$KEYS_OVERLAY"
  keys_click 260 250
  e2e_check "shown again, a click lands on the window below" e2e_wait_until 5 keys_xev_presses_are 1

  xdotool key super+alt+a
  e2e_check "passthrough turns off" e2e_wait_until 5 e2e_log_has "Passthrough off"
  keys_later_start --toggle
  e2e_check "the overlay hides" e2e_wait_until 10 keys_own_overlay_hidden
  tray_choose_from_top 2
  e2e_check "the tray menu turns passthrough on while the overlay is hidden" \
    e2e_wait_until 10 e2e_log_has_at_least 2 "Passthrough on"
  e2e_check "the overlay stays hidden" keys_own_overlay_hidden
  keys_later_start --toggle
  e2e_check "lumivo --toggle shows it" e2e_wait_until 10 e2e_is_viewable "$KEYS_OVERLAY"
  keys_click 270 250
  e2e_check "a click lands on the window below" e2e_wait_until 5 keys_xev_presses_are 2
  keys_click 280 250
  e2e_check "and so does the next" e2e_wait_until 5 keys_xev_presses_are 3
  keys_stop_lumivo
  e2e_stop "$KEYS_XEV_PID"
}

# Passthrough works only while the overlay is shown, however it came to be shown or hidden: the
# passthrough hot key does nothing while a start at login keeps the overlay hidden, and it works
# once a document opened while the overlay was hidden has shown it.
e2e_case_the_passthrough_hot_key_works_while_the_overlay_is_shown_however_it_was_shown() {
  e2e_start_lumivo --launched-at-login
  e2e_check "a start at login keeps the overlay hidden" \
    e2e_wait_until 10 e2e_log_has "Initialized in background mode"
  e2e_check "with both hot keys registered" e2e_wait_until 10 keys_hot_keys_registered
  xdotool key super+alt+a
  # The show/hide hot key pressed after it is handled after it.
  xdotool key super+alt+f
  e2e_check "Super+Alt+F shows the overlay" e2e_await_overlay 10 || return
  KEYS_OVERLAY=$E2E_OVERLAY
  e2e_check "Super+Alt+A before it did nothing while the overlay was hidden" \
    e2e_log_lacks "Passthrough on"
  xdotool key super+alt+f
  e2e_check "Super+Alt+F hides it again" e2e_wait_until 10 keys_own_overlay_hidden
  cp "$E2E_DOCUMENT" "$E2E_WORK/while-hidden.lumidoc"
  local mark
  mark=$(e2e_log_mark)
  keys_later_start "$E2E_WORK/while-hidden.lumidoc"
  e2e_check "a document opened while it is hidden shows it" \
    e2e_wait_until 10 e2e_is_viewable "$KEYS_OVERLAY"
  e2e_check "and is imported" e2e_wait_until 10 e2e_log_has_since "$mark" "Importing a board"
  xdotool key super+alt+a
  e2e_check "Super+Alt+A then turns passthrough on" \
    e2e_wait_until 5 e2e_log_has_since "$mark" "Passthrough on"
  xdotool key super+alt+a
  e2e_check "and off" e2e_wait_until 5 e2e_log_has_since "$mark" "Passthrough off"
  keys_stop_lumivo
}

e2e_case_ctrl_z_on_the_overlay_reaches_undo() {
  keys_write_board_with_a_rectangle
  e2e_check "the overlay appears with the focus" keys_start_lumivo || return
  e2e_screenshot "$E2E_MODE-board-with-a-rectangle"
  xdotool key c
  e2e_check "C clears the board (the stored state holds no item)" \
    e2e_wait_until 10 keys_board_items_are 0
  xdotool key ctrl+z
  e2e_check "Ctrl+Z reaches undo (the item is stored again)" \
    e2e_wait_until 10 keys_board_items_are 1
  keys_stop_lumivo
}

e2e_case_a_hot_key_another_program_holds_is_reported() {
  local fifo="$E2E_WORK/grab-input"
  mkfifo "$fifo"
  "$E2E_HELPER" grab-super-alt 33 <"$fifo" >"$E2E_WORK/grab.out" 2>&1 &
  local grabber=$!
  e2e_track "$grabber"
  exec {keys_hold}>"$fifo"
  e2e_check "another program holds Super+Alt+F" e2e_wait_until 5 grep -q grabbed "$E2E_WORK/grab.out"

  e2e_start_lumivo
  e2e_check "the overlay appears" e2e_wait_until 30 e2e_overlay_shown
  e2e_check "the unavailable shortcut is logged" \
    e2e_wait_until 10 e2e_log_has "to show and hide the overlay is unavailable"
  e2e_check "the user is told in a warning" \
    e2e_wait_until 10 xdotool search --onlyvisible --name '^Lumivo warning$'
  e2e_screenshot "$E2E_MODE-hot-key-unavailable"
  e2e_check "the passthrough hot key still works" \
    e2e_wait_until 10 e2e_log_has "Registered the global shortcut to turn passthrough on and off"
  keys_stop_lumivo
  exec {keys_hold}>&-
  e2e_stop "$grabber"
}

# keys_log_overlay_stayed WHAT: after a failed wait on the overlay's own window, says which
# press it was and what the X server shows.
keys_log_overlay_stayed() {
  e2e_log "  press $1; the overlay is window $KEYS_OVERLAY:"
  e2e_log_window "$KEYS_OVERLAY"
  e2e_log "  shown now:"
  e2e_log_shown_windows
}

# keys_time_presses COUNT: COUNT pairs of presses of Super+Alt+F, each hiding then showing
# the overlay; the milliseconds from starting xdotool to the X server's UnmapNotify and MapNotify
# of the overlay's window are added to KEYS_HIDDEN_MS and KEYS_SHOWN_MS.
keys_time_presses() {
  local i ms
  for ((i = 1; i <= $1; i++)); do
    ms=$("$E2E_HELPER" unmap-latency "$KEYS_OVERLAY" xdotool key super+alt+f) \
      || { keys_log_overlay_stayed "$i did not hide the overlay"; return 1; }
    KEYS_HIDDEN_MS+=("$ms")
    ms=$("$E2E_HELPER" map-latency "$KEYS_OVERLAY" xdotool key super+alt+f) \
      || { keys_log_overlay_stayed "$i did not map the overlay"; return 1; }
    KEYS_SHOWN_MS+=("$ms")
    e2e_wait_until 5 e2e_is_viewable "$KEYS_OVERLAY" \
      || { keys_log_overlay_stayed "$i did not show the overlay"; return 1; }
  done
}

keys_median() { printf '%s\n' "$@" | e2e_median; }

# Ten presses that hide and ten that show the overlay, of this build and, with
# E2E_LATENCY_BASELINE naming another build, of that one: the two take turns, twice each with
# half the presses, within the same X server, the second round in the other order.
e2e_case_hot_key_latency() {
  local builds=("this:$LUMIVO") entry round own=$LUMIVO rounds=1
  [ -n "${E2E_LATENCY_BASELINE:-}" ] && builds+=("baseline:$E2E_LATENCY_BASELINE") && rounds=2
  declare -A shown hidden
  for ((round = 1; round <= rounds; round++)); do
    [ "$round" -eq 2 ] && builds=("${builds[1]}" "${builds[0]}")
    for entry in "${builds[@]}"; do
      LUMIVO=${entry#*:}
      e2e_check "the overlay appears with both hot keys registered (${entry%%:*})" keys_start_lumivo \
        || { LUMIVO=$own; return; }
      # Its own window, by the program's process id: a wait never mistakes another window for it.
      KEYS_OVERLAY=$(e2e_program_overlay_window)
      KEYS_SHOWN_MS=()
      KEYS_HIDDEN_MS=()
      e2e_check "the overlay is a window of the program" test -n "$KEYS_OVERLAY" \
        && e2e_check "each press hid or showed the overlay (${entry%%:*}, round $round)" \
          keys_time_presses $((10 / rounds))
      shown[${entry%%:*}]+="${KEYS_SHOWN_MS[*]} "
      hidden[${entry%%:*}]+="${KEYS_HIDDEN_MS[*]} "
      keys_stop_lumivo
    done
  done
  LUMIVO=$own
  local name
  for entry in "${builds[@]}"; do
    name=${entry%%:*}
    # shellcheck disable=SC2086
    e2e_log "  hot-key press (xdotool started) to the overlay mapped ($E2E_MODE, $name): ${shown[$name]}ms;" \
      "median $(keys_median ${shown[$name]}) ms; to unmapped: ${hidden[$name]}ms;" \
      "median $(keys_median ${hidden[$name]}) ms (goal: 50 ms)"
    echo "shown ${shown[$name]}" >"$E2E_OUTPUT/hot-key-latency-ms-$E2E_MODE-$name.txt"
    echo "hidden ${hidden[$name]}" >>"$E2E_OUTPUT/hot-key-latency-ms-$E2E_MODE-$name.txt"
  done
}

# keys_later_start ARGS...: "lumivo ARGS" run beside the running program, as a desktop's shortcut
# or a terminal runs it; its status in SHELL_STATUS, its output in E2E_WORK/cli.out and cli.err.
keys_later_start() { shell_run_options "$@"; }
keys_later_start_said() { grep -qF -- "$1" "$E2E_WORK/cli.err"; }

# "lumivo --toggle" and "lumivo --passthrough" are requests by name, not key presses: they show,
# hide and switch passthrough with the show/hide shortcut removed (stored so before this start),
# and while a shortcut is being recorded. What the program cannot do ends the later start in
# error, saying why.
e2e_case_command_line_toggle_works_without_the_programs_own_hot_key() {
  printf '{"toggle_window_visibility":{"key":""}}\n' >"$E2E_CONFIG/keybindings.json"
  e2e_start_lumivo
  e2e_check "the overlay appears" e2e_await_overlay 30 || return
  KEYS_OVERLAY=$E2E_OVERLAY
  e2e_check "only the passthrough hot key is registered" e2e_wait_until 10 \
    e2e_log_has "Registered the global shortcut to turn passthrough on and off"
  e2e_lumivo_ready
  e2e_check "the show/hide shortcut is off" e2e_log_lacks "Registered the global shortcut to show"

  keys_later_start --toggle
  e2e_check "lumivo --toggle ends with status 0 (was $SHELL_STATUS)" test "$SHELL_STATUS" -eq 0
  e2e_check "and hides the overlay" e2e_wait_until 10 keys_own_overlay_hidden
  keys_later_start --passthrough
  e2e_check "lumivo --passthrough on the hidden overlay ends with status 1 (was $SHELL_STATUS)" \
    test "$SHELL_STATUS" -eq 1
  e2e_check "and says why on standard error" \
    keys_later_start_said "lumivo: the overlay is hidden, and passthrough works only while it is shown"
  e2e_check "the overlay stays hidden" keys_own_overlay_hidden
  keys_later_start --toggle
  e2e_check "lumivo --toggle shows it again" e2e_wait_until 10 e2e_is_viewable "$KEYS_OVERLAY"
  e2e_check "with the focus" e2e_wait_until 10 keys_is_active "$KEYS_OVERLAY"
  local mark
  mark=$(e2e_log_mark)
  keys_later_start --passthrough
  e2e_check "lumivo --passthrough ends with status 0 (was $SHELL_STATUS)" test "$SHELL_STATUS" -eq 0
  e2e_check "and turns passthrough on" e2e_wait_until 10 e2e_log_has_since "$mark" "Passthrough on"
  keys_later_start --passthrough
  e2e_check "run again, it turns passthrough off" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "Passthrough off"
  e2e_wait_until 10 keys_is_active "$KEYS_OVERLAY"
  keys_stop_lumivo

  # The shortcut back, and a shortcut being recorded when the desktop runs "lumivo --toggle".
  rm -f "$E2E_CONFIG/keybindings.json"
  e2e_check "the overlay appears with both hot keys registered" keys_start_lumivo || return
  e2e_check "Shift+/ opens the shortcuts page" shortcuts_open_hot_key_row
  e2e_check "the show/hide row records" shortcuts_start_recording "$E2E_MODE-recording-before-toggle"
  keys_later_start --toggle
  e2e_check "lumivo --toggle hides the overlay while the row records" \
    e2e_wait_until 10 keys_own_overlay_hidden
  keys_later_start --toggle
  e2e_check "and shows it again" e2e_wait_until 10 e2e_is_viewable "$KEYS_OVERLAY"
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-shown-by-toggle-while-recording"
  keys_stop_lumivo
}

# The user's shortcuts are read and the hot keys registered once, while the program is built;
# the rest of the start registers nothing again.
e2e_case_each_hot_key_is_registered_once_at_start() {
  e2e_check "the overlay appears with both hot keys registered" keys_start_lumivo || return
  e2e_check "the start has shown the window" \
    e2e_wait_until 10 e2e_log_has "Normal launch, showing window"
  e2e_count_log 'Registered the global shortcut'
  e2e_check "two registrations, one for each hot key (were $E2E_LOG_COUNT)" \
    test "$E2E_LOG_COUNT" -eq 2
  keys_stop_lumivo
}
