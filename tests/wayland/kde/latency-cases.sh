# The time from Super+Alt+F (the desktop portal's shortcut) to the overlay shown and hidden, as
# KWin has the overlay's window: KWin adds a Wayland window to its workspace once its first frame
# has come, and removes it as it is unmapped.

# A script that stays loaded in KWin while the presses are timed and prints, in the wall clock's
# microseconds, when the overlay is added and removed. (While it stays, the other scripts that
# come and go may get its number from KWin: kd_start_script runs each where its path is its own.)
kd_watch_overlay() {
  KD_WATCH_SCRIPT="watch-overlay-${EPOCHREALTIME/[.,]/}"
  local file="$E2E_WORK/$KD_WATCH_SCRIPT.js"
  cat >"$file" <<'SCRIPT'
function note(what, window) {
    if (window.caption === "Lumivo")
        print("OVERLAY " + what + " " + Date.now() * 1000);
}
(workspace.windowAdded || workspace.clientAdded).connect((w) => note("shown", w));
(workspace.windowRemoved || workspace.clientRemoved).connect((w) => note("hidden", w));
SCRIPT
  chmod 644 "$file"
  kd_start_script "$KD_WATCH_SCRIPT" "$file" && KD_WATCH_SCRIPT=$KD_STARTED_SCRIPT
}
kd_stop_watching_overlay() { kd_unload_script "$KD_WATCH_SCRIPT"; }
kd_collect_overlay_events() {
  sed -n 's/^js: OVERLAY //p' "$E2E_WORK/kwin.log" >"$(lt_events_file)"
}

kd_latency_start() { kd_start_and_wait_for_overlay && kd_watch_overlay; }
kd_latency_stop() {
  kd_stop_watching_overlay
  ds_stop_lumivo
  e2e_wait_until 10 kd_overlay_hidden
}
kd_press_shortcut() { ds_key super+alt+f; }

kd_case_hot_key_show_and_hide_times() {
  LT_COLLECT=kd_collect_overlay_events
  ds_watch_portal_shortcuts
  lt_measure kd_latency_start kd_latency_stop kd_press_shortcut
  ds_report_portal_share
  LT_COLLECT=true
}
