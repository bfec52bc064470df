# End-to-end cases under GNOME on Wayland: the overlay covers the whole output, top bar
# included, and passthrough lets every click reach the native window below it, and none once it
# is off.

gn_overlay_is() { gn_window_is Lumivo "$1"; }
gn_warning_shown() { gn_window_shown 'Lumivo warning — Lumivo'; }
gn_no_warning() { ! gn_warning_shown; }

# Starts the program over the native window and waits for its overlay; the message that the
# desktop has no system tray is closed first.
gn_start_and_wait_for_overlay() {
  gn_start_lumivo "$@"
  e2e_wait_until 20 gn_window_shown Lumivo || return 1
  if e2e_wait_until 5 gn_warning_shown; then
    gn_eval "global.get_window_actors().map(a => a.meta_window).find(w => w.get_title() === 'Lumivo warning — Lumivo').delete(global.get_current_time())" >/dev/null
    e2e_wait_until 5 gn_no_warning || return 1
  fi
  e2e_wait_until 5 e2e_log_has "Overlay shown"
}

gn_case_overlay_covers_the_whole_output() {
  e2e_check "a native window is shown" gn_start_native_window || return
  e2e_check "the overlay appears" gn_start_and_wait_for_overlay || return
  e2e_check "it covers the whole output (was $(gn_window_rect Lumivo))" \
    e2e_wait_until 5 test "$(gn_window_rect Lumivo)" = "0,0,$GN_SIZE_W,$GN_SIZE_H"
  e2e_check "the top bar is out of the way (the output is in full screen)" \
    e2e_wait_until 5 gn_eval_true '!Main.layoutManager.panelBox.visible && global.display.get_monitor_in_fullscreen(0)'
  e2e_check "it stays above other windows" gn_overlay_is 'w.is_above()'
  e2e_check "it has no entry among the desktop's windows" gn_overlay_is 'w.skip_taskbar'
  e2e_check "it has the keyboard" e2e_wait_until 5 gn_is_focused Lumivo
  gn_stop_native_window
}

gn_eval_true() { [ "$(gn_eval "$1")" = true ]; }


gn_case_passthrough_clicks_reach_the_native_window_below() {
  e2e_check "a native window is shown" gn_start_native_window || return
  e2e_check "the overlay appears" gn_start_and_wait_for_overlay || return
  wl_check_clicks_pass gn
  wl_check_no_click_passes gn
  gn_stop_native_window
}
