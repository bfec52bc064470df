# End-to-end cases of the in-place text editor: a click with the text tool opens an empty text,
# typed keys go into it, and the board stores the text; a drag across the edited text selects
# what it crosses.

# The texts of the stored text items, in paint order, one line.
text_stored_texts() { jq -r '[.annotations[] | select(.type == "text") | .text] | join(" ")' "$CANVAS_STATE" 2>/dev/null; }
text_stored_texts_are() { [ "$(text_stored_texts)" = "$1" ]; }

e2e_case_typing_into_a_text_placed_with_the_text_tool() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  xdotool key t
  xdotool mousemove 400 300 click 1
  e2e_check "the click places an empty text" e2e_wait_until 10 canvas_stored_kinds_are "text"
  xdotool type --delay 30 "Hello"
  e2e_check "the typed text is stored" e2e_wait_until 10 text_stored_texts_are "Hello"
  e2e_log "  stored: $(text_stored_texts)"
  e2e_screenshot "$E2E_MODE-typed-hello"
  e2e_check "the text is painted where it was placed" \
    test "$(canvas_pixel 405 300)$(canvas_pixel 415 300)$(canvas_pixel 425 300)" != \
    "$(canvas_pixel 405 500)$(canvas_pixel 415 500)$(canvas_pixel 425 500)"
  keys_stop_lumivo
}
e2e_shares_program typing_into_a_text_placed_with_the_text_tool

# The stored text item's bounds, whole points: "x y width height".
text_stored_bounds() {
  jq -r '[.annotations[] | select(.type == "text") | .bounds | flatten | map(floor) | join(" ")]
    | first' "$CANVAS_STATE" 2>/dev/null
}
# Whether the stored text is the first 3 to 8 characters of "Hello world" followed by "X".
text_stored_is_head_then_x() {
  local stored head
  stored=$(text_stored_texts)
  head=${stored%X}
  [ "$head" != "$stored" ] && [ "${#head}" -ge 3 ] && [ "${#head}" -le 8 ] || return 1
  case "Hello world" in "$head"*) return 0 ;; *) return 1 ;; esac
}
text_pixel_is_not() { [ "$(canvas_pixel "$1" "$2")" != "$3" ]; }

e2e_case_dragging_across_an_edited_text_selects_what_it_crosses() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  xdotool key t
  xdotool mousemove 400 300 click 1
  e2e_check "the click places an empty text" e2e_wait_until 10 canvas_stored_kinds_are "text"
  xdotool type --delay 30 "Hello world"
  e2e_check "the typed text is stored" e2e_wait_until 10 text_stored_texts_are "Hello world"
  local x y width height
  read -r x y width height <<<"$(text_stored_bounds)"
  local middle=$((y + height / 2)) from=$((x + width / 2)) marked=$((x + width * 3 / 4))
  local before
  before=$(canvas_pixel "$marked" $((y + 2)))
  # From the middle of the text to past its end, over the text being edited.
  canvas_drag "$from" "$middle" "$marked" "$middle" $((x + width + 40)) "$middle"
  e2e_check "the selection is painted" e2e_wait_until 10 text_pixel_is_not "$marked" $((y + 2)) "$before"
  e2e_screenshot "$E2E_MODE-text-selected-by-drag"
  xdotool type --delay 30 "X"
  e2e_check "typing replaces the selected end of the text" \
    e2e_wait_until 10 text_stored_is_head_then_x
  e2e_log "  stored: $(text_stored_texts)"
  keys_stop_lumivo
}
e2e_shares_program dragging_across_an_edited_text_selects_what_it_crosses
