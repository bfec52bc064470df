# End-to-end case of the in-place text editor: a click with the text tool opens an empty text,
# typed keys go into it, and the board stores the text.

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
