# The passthrough checks the end-to-end tests under GNOME and KDE Plasma share, where a native
# Wayland window below the overlay records the clicks it gets. Input, the native window and the
# program's later starts come from desktop-lib.sh; the desktop's own helpers are named by its
# prefix P (gn, kd): P_activate TITLE and P_pixel PICTURE X Y; P_after_passthrough_round ROUND,
# where the desktop defines it, checks more after each round. Both snip the native window the
# same way too.

# Clicks at three points of the native window.
wl_click_three_times() {
  ds_click 600 500
  ds_click 900 650
  ds_click 1300 800
}
wl_native_has_presses() { [ "$(ds_native_presses)" -eq "$1" ]; }

# Runs "lumivo --passthrough" and waits until the pointer input follows the change, which the
# program says after the text given (Passthrough on, Passthrough off).
wl_switch_passthrough() {
  local said=$1 mark
  mark=$(e2e_log_mark)
  ds_run_lumivo --passthrough
  e2e_check "lumivo --passthrough: $said" e2e_wait_until 10 e2e_log_has_since "$mark" "$said"
  e2e_check "the pointer input follows it" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "Pointer input follows passthrough"
}

# With the overlay shown over the native window: a stroke stays on the overlay; passthrough on,
# every click reaches the native window, three rounds of three, each with the overlay given the
# keyboard first, as after it was shown.
wl_check_clicks_pass() {
  local p=$1
  "${p}_activate" Lumivo
  # A stroke first: the overlay draws frames after its input shape was set.
  ds_drag 700 400 1000 450
  e2e_check "the stroke stays on the overlay" wl_native_has_presses 0
  wl_switch_passthrough "Passthrough on"
  local round expected=0
  for round in 1 2 3; do
    "${p}_activate" Lumivo
    wl_click_three_times
    expected=$((expected + 3))
    e2e_check "round $round: every click reaches the native window ($(ds_native_presses) of $expected in all)" \
      e2e_wait_until 5 wl_native_has_presses "$expected"
    if declare -F "${p}_after_passthrough_round" >/dev/null; then
      "${p}_after_passthrough_round" "$round"
    fi
  done
}

# With passthrough on: hidden and shown again by "lumivo --toggle", as a shortcut of the
# user's own runs it, the overlay keeps letting every click through. The desktop tells when it
# has taken the overlay off and when it shows it again: P_overlay_hidden, P_overlay_shown (the
# log's lines since WL_TOGGLE_MARK are those of the command).
wl_check_clicks_pass_after_toggles() {
  local p=$1 expected
  WL_TOGGLE_MARK=$(e2e_log_mark)
  ds_run_lumivo --toggle
  e2e_check "lumivo --toggle hides the overlay" e2e_wait_until 10 "${p}_overlay_hidden"
  WL_TOGGLE_MARK=$(e2e_log_mark)
  ds_run_lumivo --toggle
  e2e_check "run again, it shows it" e2e_wait_until 10 "${p}_overlay_shown"
  # A desktop that gives the overlay its input region anew after each show says when it has:
  # P_input_settled_after_show, where the desktop defines it.
  if declare -F "${p}_input_settled_after_show" >/dev/null; then
    e2e_check "the pointer input follows the show" \
      e2e_wait_until 10 "${p}_input_settled_after_show" "$WL_TOGGLE_MARK"
  fi
  expected=$(($(ds_native_presses) + 3))
  wl_click_three_times
  e2e_check "shown again by a command, every click reaches the native window ($(ds_native_presses) of $expected in all)" \
    e2e_wait_until 5 wl_native_has_presses "$expected"
}

# With passthrough on: once it is off, no click reaches the native window.
wl_check_no_click_passes() {
  wl_switch_passthrough "Passthrough off"
  : >"$E2E_WORK/clicks"
  wl_click_three_times
  # Then one click through passthrough: the native window gets its clicks in order, so once it
  # has this one, any of the three before that had reached it would be counted too.
  wl_switch_passthrough "Passthrough on"
  ds_click 800 600
  e2e_wait_until 5 wl_native_has_presses 1
  e2e_check "with passthrough off, no click reached it (it had $(ds_native_presses) press, the one after)" \
    wl_native_has_presses 1
}

# Snips a part of the native window below the overlay: with the overlay given the keyboard, the
# snip tool's key and a rectangle dragged over the native window.
wl_snip_native_window() {
  local p=$1
  "${p}_activate" Lumivo
  ds_click 960 300
  ds_key s
  ds_drag 800 200 1000 350
}

# The snip's picture is kept, as E2E_OUTPUT/NAME.png, and shows the native window (green).
wl_check_snip_shows_native_window() {
  local p=$1 name=$2
  e2e_check "the snip holds a picture" e2e_wait_until 15 e2e_has_snip_image
  local image
  image=$(e2e_snip_image)
  [ -n "$image" ] && cp "$image" "$E2E_OUTPUT/$name.png"
  e2e_check "the snip shows the native window below (green)" \
    test "$("${p}_pixel" "$image" 10 10)" = "32,128,64"
}
