# End-to-end cases of the tray icon under a tray host: the icon and its menu, Quit writing every
# pending save, the settings page (opened from the menu, and at a later start when a hot key is
# taken), and a desktop without a tray.

# The tray icon: the program's window inside the tray host's panel.
tray_icon_window() {
  local panel icon
  panel=$(xwininfo -root -tree | awk '/\("panel" "trayer"\)/ {print $1; exit}')
  [ -n "$panel" ] || return 1
  icon=$(xwininfo -id "$panel" -tree | awk '/\("lumivo" "lumivo"\)/ {print $1; exit}')
  [ -n "$icon" ] && printf '%d\n' "$icon"
}
tray_icon_shown() { local icon; icon=$(tray_icon_window) && xwininfo -id "$icon" | grep -q 'IsViewable'; }

tray_menu_shown() { xdotool search --onlyvisible --name '^Lumivo menu$' >/dev/null 2>&1; }

# Clicks the tray icon until its menu shows (a click that comes with the pointer's first move onto
# the icon can be lost in the crossing).
tray_open_menu() {
  local icon attempt
  icon=$(tray_icon_window) || return 1
  eval "$(xdotool getwindowgeometry --shell "$icon")"
  xdotool mousemove "$((X + WIDTH / 2))" "$((Y + HEIGHT / 2))"
  for attempt in 1 2 3 4 5; do
    xdotool click 1
    e2e_wait_until 2 tray_menu_shown && return 0
  done
  return 1
}

# Starts the program (with the dark appearance when asked), turns passthrough on so that clicks
# reach the panel below the overlay, and opens the tray menu.
tray_start_and_open_menu_in() {
  local appearance=$1
  [ "$appearance" = dark ] && looks_use_dark_appearance
  e2e_check "the overlay appears ($appearance)" keys_start_lumivo || return 1
  e2e_check "the tray icon appears in the tray" e2e_wait_until 10 tray_icon_shown
  xdotool key super+alt+a
  e2e_wait_until 5 e2e_log_has "Passthrough on"
  e2e_check "the tray menu opens" tray_open_menu
}

# Opens the tray menu and chooses the item UP presses from the bottom; with a NAME, takes a
# screenshot of the open menu first.
tray_choose_from_bottom() {
  local presses=$1 name=${2:-} keys=() i
  tray_open_menu || return 1
  [ -z "$name" ] || e2e_screenshot "$name"
  for ((i = 0; i < presses; i++)); do keys+=(Up); done
  xdotool key "${keys[@]}" Return
}

# Opens the tray menu and chooses the item DOWN presses from the top.
tray_choose_from_top() {
  local presses=$1 keys=() i
  tray_open_menu || return 1
  for ((i = 0; i < presses; i++)); do keys+=(Down); done
  xdotool key "${keys[@]}" Return
}

# The palette on its settings page over the overlay.
tray_settings_shown() {
  e2e_log_has "Showing command palette with content: settings" && e2e_overlay_shown
}

e2e_case_tray_icon_quit_writes_pending_saves() {
  keys_write_board_with_a_rectangle
  e2e_check "the overlay appears with the focus" keys_start_lumivo || return
  e2e_check "the tray icon appears in the tray" e2e_wait_until 10 tray_icon_shown
  xdotool key c
  # The overlay covers the panel: hide it, then use the tray as the way back.
  xdotool key super+alt+f
  e2e_wait_until 5 keys_overlay_hidden
  e2e_log "  items stored before Quit: $(keys_board_items) (the clearing is written at the latest on Quit)"
  tray_choose_from_bottom 1
  e2e_check "Quit in the tray menu ends the program" e2e_wait_until 10 e2e_has_ended "$E2E_LUMIVO_PID"
  e2e_stop "$E2E_LUMIVO_PID"
  local status=$?
  e2e_check "with status 0 (was $status)" test "$status" -eq 0
  e2e_check "the pending saves were written on the way out" \
    e2e_log_has "Application will terminate: writing pending saves"
  e2e_check "the cleared board is on disk (state.json holds no item)" keys_board_items_are 0
}

e2e_case_settings_page_from_the_tray() {
  e2e_check "the overlay appears with the focus" keys_start_lumivo || return
  e2e_check "the tray icon appears in the tray" e2e_wait_until 10 tray_icon_shown
  # In passthrough the clicks reach the panel below the overlay.
  xdotool key super+alt+a
  e2e_wait_until 5 e2e_log_has "Passthrough on"
  tray_choose_from_bottom 4 "$E2E_MODE-tray-menu"
  e2e_check "Settings in the tray menu shows the settings page" e2e_wait_until 10 tray_settings_shown
  e2e_check "the overlay stays shown below it" e2e_overlay_shown
  # The page is on the overlay, which shows it once passthrough ends.
  xdotool key super+alt+a
  e2e_wait_until 5 e2e_log_has "Passthrough off"
  # Let the capture check finish before the picture.
  e2e_wait_until 5 e2e_log_has "Showing the settings page"
  e2e_screenshot "$E2E_MODE-settings-page"
  if [ "$E2E_MODE" = compositor ]; then
    e2e_check "with a compositor, see-through is not reported missing" \
      e2e_log_lacks 'Capability missing: See-through overlay'
  else
    e2e_check "without a compositor, the page says see-through is missing" \
      e2e_log_has "Capability missing: See-through overlay"
  fi
  keys_stop_lumivo
}

e2e_case_a_later_start_with_a_taken_hot_key_shows_the_settings_page() {
  [ "$E2E_MODE" = compositor ] || return 0
  mkdir -p "$E2E_CONFIG"
  printf '[General]\nhasShownOnboardingV2=true\n' >"$E2E_CONFIG/defaults.conf"
  local fifo="$E2E_WORK/tray-grab-input"
  mkfifo "$fifo"
  "$E2E_HELPER" grab-super-alt 33 <"$fifo" >"$E2E_WORK/tray-grab.out" 2>&1 &
  local grabber=$!
  e2e_track "$grabber"
  exec {tray_hold}>"$fifo"
  e2e_wait_until 5 grep -q grabbed "$E2E_WORK/tray-grab.out"
  e2e_start_lumivo
  e2e_check "the settings page opens by itself" e2e_wait_until 10 tray_settings_shown
  e2e_check "it says the X server refused Super+Alt+F" \
    e2e_wait_until 5 e2e_log_has "Capability missing: Global hot keys - The X server refused Super+Alt+F"
  # The warning about the hot key covers the page: answer it first.
  local warning
  e2e_wait_until 10 xdotool search --onlyvisible --name '^Lumivo warning'
  warning=$(xdotool search --onlyvisible --name '^Lumivo warning' | head -n 1)
  [ -n "$warning" ] && xdotool windowactivate --sync "$warning" key Return
  e2e_wait_until 5 bash -c "! xdotool search --onlyvisible --name '^Lumivo warning'"
  e2e_screenshot "$E2E_MODE-settings-page-hot-key-taken"
  keys_stop_lumivo
  exec {tray_hold}>&-
  e2e_stop "$grabber"
}

e2e_case_without_a_tray_the_user_is_told_once() {
  [ "$E2E_MODE" = compositor ] || return 0
  e2e_stop_tray_host
  e2e_start_lumivo
  e2e_check "the overlay appears without a tray" e2e_wait_until 30 e2e_overlay_shown
  e2e_check "the user is told how to reach the program" \
    e2e_wait_until 10 xdotool search --onlyvisible --name '^Lumivo warning$'
  e2e_check "it is told once" \
    test "$(grep -c 'This desktop shows no system tray' "$E2E_LOG_FILE")" -eq 1
  e2e_screenshot "$E2E_MODE-no-tray"
  e2e_wait_until 10 keys_hot_keys_registered
  xdotool key super+alt+f
  e2e_check "the show/hide hot key still works" e2e_wait_until 5 keys_overlay_hidden
  keys_stop_lumivo
  e2e_start_tray_host
}
