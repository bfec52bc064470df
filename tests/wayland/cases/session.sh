# End-to-end cases under sway: the overlay over a native window, the desktop's shortcut running
# "lumivo --toggle" while the native window has the focus, "--passthrough" from another client,
# a bare second start, and a snip captured through the desktop portal.

wl_logged() { e2e_log_has "$1"; }
wl_native_focused() { [ "$(wl_focused_app)" = native ]; }
wl_portal_was_asked() { wl_portal Calls | grep -q Screenshot.Screenshot; }

wl_warning_shown() { [ -n "$(wl_node 'Lumivo warning — Lumivo')" ]; }
wl_no_warning() { ! wl_warning_shown; }

wl_overlay_focused() { [ "$(wl_swaymsg -t get_tree | jq -r '[.. | objects | select(.focused? == true)] | first | .name')" = Lumivo ]; }

# Starts the program and waits for its overlay with the keyboard; the message that sway has no
# system tray is closed through sway first.
wl_start_and_wait_for_overlay() {
  wl_start_lumivo "$@" || return 1
  # A start on two loaded cores takes far longer than on a quiet machine.
  e2e_wait_until 60 wl_overlay_shown || return 1
  if e2e_wait_until 5 wl_warning_shown; then
    wl_swaymsg '[title="^Lumivo warning"] kill' >/dev/null
    e2e_wait_until 5 wl_no_warning || return 1
  fi
  wl_swaymsg '[title="^Lumivo$"] focus' >/dev/null
  e2e_wait_until 5 wl_overlay_focused
}

wl_case_overlay_covers_the_screen_and_shows_the_window_below() {
  e2e_check "a native window is shown" wl_start_native_window || return
  e2e_check "it has drawn itself" e2e_wait_until 30 wl_native_drawn || return
  wl_screenshot "wayland-before-overlay"
  local before="$E2E_OUTPUT/wayland-before-overlay.png"
  e2e_check "the overlay appears" wl_start_and_wait_for_overlay || return
  e2e_check "it covers the whole screen (was $(wl_overlay_rect))" \
    test "$(wl_overlay_rect)" = "0,0,$WL_SIZE_W,$WL_SIZE_H"
  e2e_check "sway told the output it focuses (the overlay never asks XWayland for the pointer)" \
    e2e_wait_until 5 wl_logged "sway's focused output: HEADLESS-1"
  e2e_wait_until 5 wl_logged "Overlay shown"
  wl_swaymsg -t get_tree >"$E2E_OUTPUT/wayland-tree.json"
  wl_screenshot "wayland-overlay-over-native-window"
  local after="$E2E_OUTPUT/wayland-overlay-over-native-window.png"
  # Away from the toolbar at the bottom, the screen shows what it showed before.
  e2e_check "it is see-through (the native window's pixels are unchanged)" \
    test "$(wl_pixel "$before" 40 20)" = "$(wl_pixel "$after" 40 20)"
  wl_stop_native_window
}

wl_case_desktop_shortcut_toggles_while_a_native_window_has_the_focus() {
  e2e_check "the overlay appears" wl_start_and_wait_for_overlay || return
  e2e_check "the route is the command line (no portal shortcuts here)" \
    e2e_wait_until 10 wl_logged "Mechanism::commandLine"
  e2e_check "a native window is shown" wl_start_native_window || return
  wl_swaymsg '[app_id="native"] focus' >/dev/null
  e2e_check "the native window has the focus" e2e_wait_until 5 wl_native_focused
  wl_key super+alt+f
  e2e_check "Super+Alt+F (sway's shortcut running lumivo --toggle) hides the overlay" \
    e2e_wait_until 10 wl_overlay_hidden
  e2e_check "the hand-over was the toggle" wl_logged "toggleWindow with 0 paths from a later start"
  wl_key super+alt+f
  e2e_check "pressed again, it shows the overlay" e2e_wait_until 10 wl_overlay_shown
  wl_screenshot "wayland-shown-by-desktop-shortcut"

  local mark
  mark=$(e2e_log_mark)
  wl_run_lumivo --passthrough
  e2e_check "lumivo --passthrough from another client turns passthrough on" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "Passthrough on"
  wl_run_lumivo --passthrough
  e2e_check "and off again" e2e_wait_until 10 e2e_log_has_since "$mark" "Passthrough off"
  wl_stop_native_window
}

wl_case_a_bare_second_start_changes_nothing() {
  e2e_check "the overlay appears" wl_start_and_wait_for_overlay || return
  wl_run_lumivo
  e2e_check "the running program took the bare start" \
    e2e_wait_until 10 wl_logged "A later start had nothing to open"
  e2e_check "no critical line" bash -c "! grep -q 'No URLs provided' '$(e2e_log_file)'"
  e2e_check "the overlay stays shown" wl_overlay_shown
}


wl_case_a_snip_captures_the_screen_through_the_portal() {
  e2e_check "the overlay appears" wl_start_and_wait_for_overlay || return
  wl_click 640 300
  wl_key s
  wl_drag 800 200 1000 350
  e2e_check "the snip holds a picture" e2e_wait_until 15 e2e_has_snip_image
  e2e_check "the portal was asked" wl_portal_was_asked
  local written
  written=$(wl_portal LastScreenshotFile | awk -F'"' '/string/ {print $2}')
  e2e_check "the portal's file is removed" test -n "$written" -a ! -e "$written"
  local image
  image=$(e2e_snip_image)
  [ -n "$image" ] && cp "$image" "$E2E_OUTPUT/wayland-snip-picture.png"
  e2e_check "the snip shows the right half of the desktop's picture (blue)" \
    test "$(wl_pixel "$image" 10 10)" = "0,0,255"
  wl_screenshot "wayland-snip"
}
