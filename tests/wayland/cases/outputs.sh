# End-to-end case under sway with two outputs: the overlay opens on the output that has the
# focus, found through sway's IPC (XWayland names its screens after nothing of sway's).

# The active outputs as "NAME x,y,w,h" lines.
wl_outputs() { wl_swaymsg -t get_outputs | jq -r '.[] | select(.active) | "\(.name) \(.rect.x),\(.rect.y),\(.rect.width),\(.rect.height)"'; }
wl_output_count_is() { [ "$(wl_outputs | wc -l)" -eq "$1" ]; }
wl_focused_output() { wl_swaymsg -t get_outputs | jq -r '.[] | select(.focused) | .name'; }
wl_output_is() { wl_outputs | grep -qxF "$1 $2"; }
wl_overlay_rect_is() { [ "$(wl_overlay_rect)" = "$1" ]; }

wl_case_the_overlay_opens_on_the_focused_output() {
  local before second
  before=$(wl_outputs | cut -d' ' -f1)
  wl_swaymsg create_output >/dev/null
  e2e_check "sway made a second output" e2e_wait_until 10 wl_output_count_is 2 || return
  second=$(wl_outputs | cut -d' ' -f1 | grep -vxF "$before" | head -n 1)
  # Beside the first, of another size, so the two cannot be mistaken.
  wl_swaymsg output "$second" resolution 1024x768 position "$WL_SIZE_W" 0 bg '#6e3aa5' solid_color >/dev/null
  local rect="$WL_SIZE_W,0,1024,768"
  e2e_check "the second output is at $rect" e2e_wait_until 10 wl_output_is "$second" "$rect" \
    || { e2e_log "  outputs: $(wl_outputs | tr '\n' ' ')"; wl_swaymsg output "$second" disable >/dev/null; return; }

  wl_swaymsg focus output "$(echo "$before" | head -n 1)" >/dev/null
  e2e_check "the overlay appears" wl_start_and_wait_for_overlay || { wl_swaymsg output "$second" disable >/dev/null; return; }
  e2e_check "on the first output, it covers the first output (was $(wl_overlay_rect))" \
    wl_overlay_rect_is "0,0,$WL_SIZE_W,$WL_SIZE_H"
  wl_run_lumivo --toggle
  e2e_check "lumivo --toggle hides it" e2e_wait_until 10 wl_overlay_hidden

  local mark
  mark=$(e2e_log_mark)
  wl_swaymsg focus output "$second" >/dev/null
  e2e_check "the second output has the focus" e2e_wait_until 5 test "$(wl_focused_output)" = "$second"
  e2e_check "sway told the program so" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "sway's focused output: $second at $WL_SIZE_W 0 1024 768"
  wl_run_lumivo --toggle
  e2e_check "lumivo --toggle shows it again" e2e_wait_until 10 wl_overlay_shown
  e2e_check "it covers the second output, $rect (was $(wl_overlay_rect))" \
    e2e_wait_until 5 wl_overlay_rect_is "$rect"
  wl_swaymsg -t get_tree >"$E2E_OUTPUT/wayland-two-outputs-tree.json"
  wl_screenshot "wayland-overlay-on-the-second-output"

  # Clean-up only: sway 1.7 keeps a headless output it made active after "disable", so this is
  # the last case of the run rather than a check.
  wl_swaymsg output "$second" disable >/dev/null || true
}
