# End-to-end case of a value command bound by the user: a key press reaches it, but a value
# command does its work only through its numeric field, so the press changes nothing and is
# not remembered among the recent commands.

values_global_state() { printf '%s/global_state.json' "$E2E_CONFIG"; }

# values_check JQ FILE: the JSON file passes the jq test.
values_check() { jq -e "$1" "$2" >/dev/null 2>&1; }

e2e_case_a_bound_value_command_does_nothing_from_the_keyboard() {
  mkdir -p "$E2E_CONFIG"
  printf '{"set_stroke_width": {"key": "W", "modifiers": ["command", "option"]}}\n' \
    >"$E2E_CONFIG/keybindings.json"
  e2e_check "the overlay appears with the focus" canvas_start || return
  xdotool key r
  canvas_drag 400 250 500 320 640 420
  e2e_check "the rectangle is stored" e2e_wait_until 10 canvas_stored_kinds_are "rectangle"
  local thickness
  thickness=$(jq '.annotations[0].thickness' "$CANVAS_STATE")
  xdotool key ctrl+a ctrl+alt+w
  # Keys are handled in order: once Super+Alt+B has turned the selection blue, the press before
  # it has been handled too.
  xdotool key super+alt+b
  e2e_check "the key after the bound one is handled" \
    e2e_wait_until 10 values_check '.annotations[0].borderStyle.color.red == 0' "$CANVAS_STATE"
  e2e_check "the rectangle keeps its thickness $thickness" \
    values_check ".annotations[0].thickness == $thickness" "$CANVAS_STATE"
  e2e_check "the recent commands hold the swatch" \
    e2e_wait_until 10 values_check '.recentCommands | length > 0' "$(values_global_state)"
  e2e_check "the recent commands do not hold the value command" \
    values_check '.recentCommands | index("set_stroke_width") | not' "$(values_global_state)"
  e2e_log "  recent: $(jq -c '.recentCommands' "$(values_global_state)")"
  keys_stop_lumivo
}
