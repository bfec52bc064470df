# The time from Super+Alt+F (the desktop portal's shortcut) to the overlay shown and hidden, as
# KWin has the overlay's window: KWin adds a Wayland window to its workspace once its first frame
# has come, and removes it as it is unmapped.

# A script that stays loaded in KWin and prints, in the wall clock's microseconds, when the
# overlay is added and removed.
kd_watch_overlay() {
  local file="$E2E_WORK/watch-overlay.js"
  cat >"$file" <<'SCRIPT'
function note(what, window) {
    if (window.caption === "Lumivo")
        print("OVERLAY " + what + " " + Date.now() * 1000);
}
(workspace.windowAdded || workspace.clientAdded).connect((w) => note("shown", w));
(workspace.windowRemoved || workspace.clientRemoved).connect((w) => note("hidden", w));
SCRIPT
  chmod 644 "$file"
  kd_start_script lumivo-test-watch-overlay "$file"
}
kd_collect_overlay_events() {
  sed -n 's/^js: OVERLAY //p' "$E2E_WORK/kwin.log" >"$(lt_events_file)"
}

kd_latency_stop() {
  ds_stop_lumivo
  e2e_wait_until 10 kd_overlay_hidden
}
kd_press_shortcut() { ds_key super+alt+f; }

kd_case_hot_key_show_and_hide_times() {
  e2e_check "KWin notes the overlay's window" kd_watch_overlay || return
  LT_COLLECT=kd_collect_overlay_events
  ds_watch_portal_shortcuts
  lt_measure kd_start_and_wait_for_overlay kd_latency_stop kd_press_shortcut
  ds_report_portal_share
  LT_COLLECT=true
  ds_run dbus-send --session --print-reply --dest=org.kde.KWin /Scripting \
    org.kde.kwin.Scripting.unloadScript string:lumivo-test-watch-overlay >/dev/null
}
