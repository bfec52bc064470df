# The time from Super+Alt+F (sway's shortcut running lumivo --toggle) to the overlay shown and
# hidden, as sway reports the overlay's window: sway lists an XWayland window once its first frame
# has come, and drops it as it is unmapped.

# Appends sway's news of the overlay's window to the events file (latency.sh), stamped with the
# time each comes. sway names a new window only in the event that follows its "new".
wl_overlay_changes() {
  local id name change new_id new_at
  jq --unbuffered -r '"\(.change) \(.container.id) \(.container.name)"' | while read -r change id name; do
    case $change in
      new) new_id=$id new_at=${EPOCHREALTIME/[.,]/} ;;
      title) [ "$id" = "$new_id" ] && [ "$name" = Lumivo ] && echo "shown $new_at" && new_id= ;;
      close) [ "$name" = Lumivo ] && echo "hidden ${EPOCHREALTIME/[.,]/}" ;;
    esac
  done >>"$(lt_events_file)"
}
wl_watch_overlay() {
  # swaymsg's output, a pipe, would otherwise hold each event until more come. Started alone
  # (its reader in a process substitution), it is the process that stopping it ends.
  "${WL_AS_SESSION[@]}" SWAYSOCK="$(wl_sway_socket)" stdbuf -oL swaymsg -m -r -t subscribe \
    '["window"]' > >(wl_overlay_changes) &
  WL_WATCH_PID=$!
  e2e_track "$WL_WATCH_PID"
}

wl_latency_start() {
  wl_new_home
  wl_start_and_wait_for_overlay
}

wl_case_hot_key_show_and_hide_times() {
  wl_watch_overlay
  lt_measure wl_latency_start wl_stop_lumivo wl_key super+alt+f
  e2e_stop "$WL_WATCH_PID"
}
