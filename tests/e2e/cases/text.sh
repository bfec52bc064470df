# End-to-end cases of the in-place text editor: a click with the text tool opens an empty text,
# typed keys go into it, and the board stores the text; a drag across the edited text selects
# what it crosses.

# The texts of the stored text items, in paint order, one line.
text_stored_texts() { jq -r '[.annotations[] | select(.type == "text") | .text] | join(" ")' "$CANVAS_STATE" 2>/dev/null; }
text_stored_texts_are() { [ "$(text_stored_texts)" = "$1" ]; }
# The stored texts exactly, each as it is stored, joined by single spaces: "ab ab".
text_stored_texts_exactly() {
  e2e_json "$CANVAS_STATE" -r '[.annotations[] | select(.type == "text") | .text] | join(" ")' \
    && [ "$E2E_JSON" = "$1" ]
}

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

# A busy moment hands the program the click and the keys typed right after it at once (the
# program is held while they are sent): the keys still go into the text the click places, and
# none runs as a command (H is the hand tool, E the eraser).
e2e_case_keys_typed_at_once_after_the_text_tools_click_go_into_the_text() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  xdotool key t
  e2e_check "T chooses the text tool" \
    e2e_wait_until 10 e2e_log_has "handled via command! change_tool_text"
  local mark
  mark=$(e2e_log_mark)
  xdotool mousemove 400 300
  kill -STOP "$E2E_LUMIVO_PID"
  xdotool click 1 type --delay 20 "Hello"
  kill -CONT "$E2E_LUMIVO_PID"
  e2e_check "the typed text is stored" e2e_wait_until 10 text_stored_texts_exactly "Hello"
  e2e_log "  stored: $(text_stored_texts)"
  e2e_check "and no key ran a command" e2e_log_lacks_since "$mark" "handled via command!"
  keys_stop_lumivo
}
e2e_shares_program keys_typed_at_once_after_the_text_tools_click_go_into_the_text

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

# text_open_editor_at X Y [ROW]: the text tool's click there opens a new text's editor (checked).
text_open_editor_at() {
  local mark
  mark=$(e2e_log_mark)
  xdotool key t
  xdotool mousemove "$1" "$2" click 1
  e2e_check "${3:+$3: }the click opens a text's editor" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "Setting up text editing for annotation"
}

# text_place_and_type X Y MARK TEXT: a click with the text tool at (X, Y), then, once its editor
# opened (after the log's MARK), the text and Return.
text_place_and_type() {
  xdotool key t
  xdotool mousemove "$1" "$2" click 1
  e2e_wait_until 10 e2e_log_has_since "$3" "Setting up text editing for annotation" || return 1
  xdotool type --delay 30 "$4"
  xdotool key Return
}

# text_hello_placed_and_ended MARK: "Hello" typed into a text the text tool placed at (400, 300),
# stored, and its edit ended by Return (checked, from the log's line MARK on).
text_hello_placed_and_ended() {
  text_place_and_type 400 300 "$1" Hello
  e2e_check "the typed text is stored" e2e_wait_until 10 text_stored_texts_are "Hello" || return
  e2e_check "Return ends its edit" \
    e2e_wait_until 10 e2e_log_has_since "$1" "Stopping text editing for:"
}

# V, then a double click on a text the text tool placed: its editor opens again, the keys go into
# it (not to the commands they are bound to), and the text grows.
e2e_case_a_double_click_on_a_text_with_the_move_tool_edits_it_again() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  local mark x y width height
  mark=$(e2e_log_mark)
  text_hello_placed_and_ended "$mark" || return
  read -r x y width height <<<"$(text_stored_bounds)"
  xdotool key v
  mark=$(e2e_log_mark)
  xdotool mousemove $((x + width / 2)) $((y + height / 2)) click --repeat 2 --delay 80 1
  e2e_check "the double click is handled as one" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "handling double tap" || return
  e2e_check "and opens the text's editor" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "Setting up text editing for annotation" || return
  e2e_screenshot "$E2E_MODE-text-edited-again"
  xdotool key End
  xdotool type --delay 30 " again"
  xdotool key Return
  e2e_check "the keys went into the text" e2e_wait_until 10 text_stored_texts_are "Hello again"
  e2e_log "  stored: $(text_stored_texts)"
  e2e_check "and ran no command" e2e_log_lacks "handled via command! change_tool_rectangle"
  keys_stop_lumivo
}
e2e_shares_program a_double_click_on_a_text_with_the_move_tool_edits_it_again

# In a new, empty text, End, Home or Right before the first letter leave no space in the text.
e2e_case_keys_that_move_the_caret_in_a_new_text_add_no_space() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  local key y=200 mark stored=""
  for key in End Home Right; do
    mark=$(e2e_log_mark)
    xdotool key t
    xdotool mousemove 400 "$y" click 1
    e2e_check "a click with the text tool opens a new text ($key)" \
      e2e_wait_until 10 e2e_log_has_since "$mark" "Setting up text editing for annotation" || return
    xdotool key "$key"
    xdotool type --delay 30 "ab"
    xdotool key Return
    stored="$stored${stored:+ }ab"
    e2e_check "$key, then ab: the text is ab" e2e_wait_until 10 text_stored_texts_exactly "$stored"
    y=$((y + 100))
  done
  e2e_log "  stored: $(jq -c '[.annotations[] | select(.type == "text") | .text]' "$CANVAS_STATE")"
  keys_stop_lumivo
}
e2e_shares_program keys_that_move_the_caret_in_a_new_text_add_no_space

# text_drawn_box X Y WIDTH HEIGHT: the box of the magenta pixels (red and blue above 200, green
# below 80) drawn in that rectangle of the display, "left top width height" (nothing when there
# are none).
text_drawn_box() {
  e2e_pixels "$@" 2>/dev/null | awk -F'[,:() ]+' -v x0="$1" -v y0="$2" '
    NR > 1 && $3 > 200 && $4 < 80 && $5 > 200 {
      x = x0 + $1; y = y0 + $2
      if (!seen || x < left) left = x
      if (!seen || x > right) right = x
      if (!seen || y < top) top = y
      if (!seen || y > bottom) bottom = y
      seen = 1
    }
    END { if (seen) print left, top, right - left + 1, bottom - top + 1 }'
}

# A text whose stored width is negative (older versions and other machines wrote such boards) is
# drawn at the width's size: a few lines 150 wide, not one character a line.
e2e_case_a_stored_negative_text_width_draws_at_its_size() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  xdotool key t
  xdotool mousemove 450 300 click 1
  e2e_check "the click places an empty text" e2e_wait_until 10 canvas_stored_kinds_are "text"
  xdotool type --delay 30 "Negative width wraps here"
  xdotool key Escape
  e2e_check "the typed text is stored" \
    e2e_wait_until 10 text_stored_texts_are "Negative width wraps here"
  keys_stop_lumivo
  # The board as another machine stored it: the same text, magenta, with a width of -150.
  jq '(.annotations[] | select(.type == "text")) |= (.textWidth = -150
      | .borderStyle = {"color": {"red": 1, "green": 0, "blue": 1, "opacity": 1}})' \
    "$CANVAS_STATE" >"$CANVAS_STATE.new" && mv "$CANVAS_STATE.new" "$CANVAS_STATE"
  e2e_check "the overlay appears again with the stored board" canvas_start || return
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-negative-text-width"
  local box left top width height
  # Above the bottom toolbar, whose colour wells include a purple.
  box=$(text_drawn_box 300 150 600 450)
  e2e_log "  the drawn text's box (left top width height): ${box:-none}"
  read -r left top width height <<<"$box"
  e2e_check "the text is drawn" test -n "$box"
  e2e_check "its lines are at most 150 wide and more than 100 (were ${width:-none})" \
    test "${width:-0}" -le 150 -a "${width:-0}" -gt 100
  e2e_check "it takes two or three lines, under 110 high (was ${height:-none})" \
    test "${height:-999}" -lt 110
  keys_stop_lumivo
}

# The texts stored for the board: "name=text" each, in paint order, one line.
text_board_texts() {
  jq -r '[.annotations[] | select(.type == "text") | "\(.name)=\(.text)"] | join(" ")' \
    "$E2E_CONFIG/boards/$1/state.json" 2>/dev/null
}
text_board_texts_are() { [ "$(text_board_texts "$1")" = "$2" ]; }

# A text being edited when the overlay hides, when another board's row is clicked or when the
# program ends is ended as Return ends it: a text left empty goes away, a typed one is named after
# its text, and what is stored is that.
e2e_case_a_text_edit_ends_on_a_hide_a_board_switch_and_the_programs_end() {
  e2e_check "two boards" boards_start_with_two || return
  xdotool key alt+Left
  e2e_check "the first board opens" e2e_wait_until 10 e2e_log_has "switch_to_previous_board"
  xdotool key t
  xdotool mousemove 400 300 click 1
  xdotool type --delay 30 "Kept"
  e2e_check "the typed text is stored" \
    e2e_wait_until 10 text_board_texts_are "$BOARDS_MAIN" "Text 1=Kept"
  keys_later_start --toggle
  e2e_check "the overlay hides" e2e_wait_until 10 keys_own_overlay_hidden
  keys_later_start --toggle
  e2e_check "and shows again" e2e_wait_until 10 keys_is_active "$KEYS_OVERLAY"
  e2e_check "the hide ended the edit: the text is named after what was typed" \
    e2e_wait_until 10 text_board_texts_are "$BOARDS_MAIN" "Kept=Kept"

  xdotool key t
  xdotool mousemove 600 300 click 1
  keys_later_start --toggle
  e2e_wait_until 10 keys_own_overlay_hidden
  keys_later_start --toggle
  e2e_wait_until 10 keys_is_active "$KEYS_OVERLAY"
  e2e_check "a new text left empty by a hide goes away" \
    e2e_wait_until 10 text_board_texts_are "$BOARDS_MAIN" "Kept=Kept"

  # The board rows: "Main Board" first, "Untitled …" second.
  xdotool key t
  xdotool mousemove 600 400 click 1
  xdotool mousemove 165 86 click 1
  e2e_check "the click on the other board's row opens it" \
    e2e_wait_until 10 e2e_log_has "Handled a click on the board row 1"
  e2e_check "the board left keeps no empty text" \
    e2e_wait_until 10 text_board_texts_are "$BOARDS_MAIN" "Kept=Kept"

  xdotool key t
  xdotool mousemove 500 300 click 1
  e2e_check "a text is placed on the second board" \
    e2e_wait_until 10 boards_kinds_are "$BOARDS_NEW" "text"
  e2e_stop "$E2E_LUMIVO_PID"
  local status=$?
  e2e_check "ends with status 0 on SIGTERM (was $status)" test "$status" -eq 0
  e2e_check "a text left empty at the end is not stored" boards_kinds_are "$BOARDS_NEW" ""
  e2e_log "  stored: $(text_board_texts "$BOARDS_MAIN") / $(text_board_texts "$BOARDS_NEW")"
}

# A turned text given a width in the inspector keeps the corner it is anchored at where it is on
# the screen.
text_turned_corner() {
  jq -r '.annotations[0].obbPoints[0] | map(round) | join(" ")' "$CANVAS_STATE" 2>/dev/null
}
text_width_is() { e2e_json "$CANVAS_STATE" -e --argjson w "$1" '.annotations[0].textWidth == $w'; }

e2e_case_a_turned_text_given_a_width_keeps_its_corner() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  xdotool key t
  xdotool mousemove 400 300 click 1
  xdotool type --delay 30 "Alpha beta gamma"
  xdotool key Return
  e2e_check "the text is stored" e2e_wait_until 10 text_stored_texts_are "Alpha beta gamma"
  # One o'clock: turned by 30 degrees.
  xdotool key ctrl+super+alt+1
  e2e_check "the text is turned by 30 degrees" \
    e2e_wait_until 10 e2e_json "$CANVAS_STATE" -e '(.annotations[0].rotation - 30 | fabs) < 0.01'
  local corner
  corner=$(text_turned_corner)
  # The layout section, with the panel scrolled to its end: the automatic height button, then
  # the width field.
  xdotool mousemove 1150 400 click 5 click 5 click 5 click 5 click 5 click 5 click 5 click 5
  e2e_wait_screen_settled
  xdotool mousemove 1156 501 click 1
  e2e_check "the text gets a set width" \
    e2e_wait_until 10 e2e_json "$CANVAS_STATE" -e '.annotations[0].textWidth != null'
  xdotool mousemove 1110 469 click 1
  xdotool key ctrl+a
  xdotool type 120
  xdotool key Return
  e2e_check "120 in the width field sets its width" e2e_wait_until 10 text_width_is 120
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-turned-text-given-a-width"
  e2e_check "its turned corner stays at $corner (now $(text_turned_corner))" \
    test "$(text_turned_corner)" = "$corner"

  # Once more after a restart, which reads the text back from the stored board.
  e2e_stop "$E2E_LUMIVO_PID"
  keys_start_lumivo || return
  local middle x y
  middle=$(jq -r '.annotations[0].obbPoints | "\(map(.[0]) | add / 4 | round) \(map(.[1]) | add / 4 | round)"' \
    "$CANVAS_STATE")
  read -r x y <<<"$middle"
  local mark
  mark=$(e2e_log_mark)
  xdotool key v
  xdotool mousemove "$x" "$y" click 1
  # The inspector takes the text's sections once it is selected: scrolled before, the panel is
  # shorter and the width field is not where the click goes.
  e2e_check "after a restart a click selects the text" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "registering undo for selection"
  e2e_wait_screen_settled
  xdotool mousemove 1150 400 click 5 click 5 click 5 click 5 click 5 click 5 click 5 click 5
  e2e_wait_screen_settled
  xdotool mousemove 1110 469 click 1
  xdotool key ctrl+a
  xdotool type 160
  xdotool key Return
  e2e_check "after a restart 160 in the width field sets its width" \
    e2e_wait_until 10 text_width_is 160
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-turned-text-given-a-width-after-a-restart"
  e2e_check "  and its turned corner still stays at $corner (now $(text_turned_corner))" \
    test "$(text_turned_corner)" = "$corner"
  keys_stop_lumivo
}
e2e_shares_program a_turned_text_given_a_width_keeps_its_corner

# Keys held with Super are shortcuts, never typing: pressed while a text is being written
# (Super+Alt+R picks red outside the editor) they leave no letter in it.
e2e_case_a_super_chord_pressed_while_writing_types_nothing() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  xdotool key t
  xdotool mousemove 400 300 click 1
  e2e_check "the click places an empty text" e2e_wait_until 10 canvas_stored_kinds_are "text"
  xdotool type --delay 30 "xy"
  e2e_check "the typed text is stored" e2e_wait_until 10 text_stored_texts_exactly "xy"
  xdotool key super+alt+r
  xdotool type --delay 30 "z"
  xdotool key Return
  e2e_check "the text holds only what was typed" e2e_wait_until 10 text_stored_texts_exactly "xyz"
  e2e_log "  stored: $(text_stored_texts)"
  keys_stop_lumivo
}
e2e_shares_program a_super_chord_pressed_while_writing_types_nothing

# The stored text's box less 3 pixels on each side, as ImageMagick's crop geometry; its place
# and its whole-point width keep the crop's middle on the box's middle.
text_inner_crop() {
  jq -r '[.annotations[] | select(.type == "text")][0].bounds
    | "\((.[1][0] | round) - 6)x\((.[1][1] | floor) - 6)+\((.[0][0] | round) + 3)+\((.[0][1] | ceil) + 3)"' \
    "$CANVAS_STATE"
}
text_is_flipped_horizontally() {
  jq -e '[.annotations[] | select(.type == "text")][0].isFlippedHorizontally' "$CANVAS_STATE" >/dev/null 2>&1
}
# text_pixels_apart A B: how many pixels of two pictures of one size differ by more than 30 %.
text_pixels_apart() { compare -metric AE -fuzz 30% "$1" "$2" null: 2>&1 | cut -d' ' -f1; }

# Shift+H mirrors a text left to right as a mirror would: what it shows afterwards is the picture
# of it before turned over left to right, not upside down.
e2e_case_a_text_flipped_horizontally_reads_as_in_a_mirror() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  xdotool key t
  xdotool mousemove 400 300 click 1
  e2e_check "the click places an empty text" e2e_wait_until 10 canvas_stored_kinds_are "text"
  xdotool type --delay 30 "Lg"
  xdotool key Return
  e2e_check "the typed text is stored" e2e_wait_until 10 text_stored_texts_exactly "Lg"
  e2e_wait_screen_settled
  local pictures=$E2E_WORK/flipped-text crop
  mkdir -p "$pictures"
  "$E2E_HELPER" screenshot "$pictures/before.ppm"
  xdotool key shift+h
  e2e_check "Shift+H mirrors it" e2e_wait_until 10 text_is_flipped_horizontally
  e2e_wait_screen_settled
  "$E2E_HELPER" screenshot "$pictures/after.ppm"
  e2e_screenshot "$E2E_MODE-text-flipped-horizontally"
  crop=$(text_inner_crop)
  convert "$pictures/before.ppm" -crop "$crop" +repage -flop "$pictures/mirrored.png"
  convert "$pictures/before.ppm" -crop "$crop" +repage -flip "$pictures/upside-down.png"
  convert "$pictures/after.ppm" -crop "$crop" +repage "$pictures/after.png"
  local mirrored upside_down
  mirrored=$(text_pixels_apart "$pictures/after.png" "$pictures/mirrored.png")
  upside_down=$(text_pixels_apart "$pictures/after.png" "$pictures/upside-down.png")
  e2e_log "  pixels apart in $crop: from the mirror image $mirrored, from upside down $upside_down"
  e2e_check "it shows its mirror image, not itself upside down" \
    test "${mirrored:-1}" -lt "${upside_down:-0}"
  keys_stop_lumivo
}
e2e_shares_program a_text_flipped_horizontally_reads_as_in_a_mirror

# An empty text the text tool placed, gone with a click away, then brought back by Ctrl+Z: its box
# stands where it was placed. Before, the box came back at the canvas's top left corner, and a
# selection of all the items stretched to it.
e2e_case_an_empty_text_brought_back_by_undo_keeps_its_place() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  text_open_editor_at 510 450 || return
  xdotool mousemove 800 550 click 1
  e2e_check "the empty text goes with the click away" \
    e2e_wait_until 10 canvas_stored_kinds_are "" || return
  xdotool key ctrl+z
  e2e_check "Ctrl+Z brings it back" e2e_wait_until 10 canvas_stored_kinds_are "text" || return
  e2e_log "  stored: $(jq -c '.annotations[0] | {points, bounds}' "$CANVAS_STATE")"
  e2e_check "its box lies where it was placed" \
    e2e_wait_until 10 jq -e '.annotations[0].bounds[0] | .[0] > 505 and .[0] < 515 and .[1] > 430 and .[1] < 470' "$CANVAS_STATE"
  keys_stop_lumivo
}
e2e_shares_program an_empty_text_brought_back_by_undo_keeps_its_place

text_stored_texts_hold_yo() { [[ $(text_stored_texts) =~ ^(HiYo|HYoi|YoHi)$ ]]; }

# A text being typed in place, then another field takes the keys: the inspector's size field, its
# edit ended by a click back on the text or by Return; the toolbar's search closed by Escape; the
# board's name field ended by Return. The keys come back to the text, and Escape then ends the
# text's edit. Before, the keys typed after went nowhere and Escape did nothing.
e2e_case_keys_come_back_to_the_text_after_an_inspector_field() {
  local row mark
  for row in click-back return search rename; do
    rm -rf "$E2E_CONFIG/boards" "$E2E_CONFIG/boards.json"
    e2e_check "$row: the overlay appears with the focus" canvas_start || return
    text_open_editor_at 400 300 "$row" || return
    xdotool type --delay 30 Hi
    e2e_check "$row: Hi is stored" e2e_wait_until 10 text_stored_texts_exactly "Hi" || return
    mark=$(e2e_log_mark)
    case $row in
    click-back | return)
      # The size field of the inspector's text section.
      xdotool mousemove 1170 534 click 1
      e2e_check "$row: the size field takes the keys" \
        e2e_wait_until 10 e2e_log_has_since "$mark" "Starting edit session" || return
      if [ "$row" = click-back ]; then
        xdotool mousemove 410 300 click 1
      else
        xdotool key Return
      fi
      ;;
    search)
      # The bottom toolbar's search, closed by Escape.
      xdotool mousemove 263 678 click 1
      e2e_check "search: the board search opens" \
        e2e_wait_until 10 e2e_log_has_since "$mark" "Showing command palette" || return
      mark=$(e2e_log_mark)
      xdotool key Escape
      e2e_check "search: Escape closes it" \
        e2e_wait_until 10 e2e_log_has_since "$mark" "Hiding command palette" || return
      ;;
    rename)
      # The board's row renamed in the explorer.
      xdotool mousemove 150 64 click --repeat 2 --delay 50 1
      e2e_check "rename: the name field opens" \
        e2e_wait_until 10 e2e_log_has_since "$mark" "The name field has the keyboard" || return
      xdotool key ctrl+a
      xdotool type --delay 30 Named
      mark=$(e2e_log_mark)
      xdotool key Return
      e2e_check "rename: Return renames the board" \
        e2e_wait_until 10 e2e_log_has_since "$mark" "The name field is closed" || return
      ;;
    esac
    xdotool type --delay 30 Yo
    # Where the click back put the caret, or at the end.
    e2e_check "$row: the keys typed then go into the text" \
      e2e_wait_until 10 text_stored_texts_hold_yo
    e2e_log "  $row: stored $(text_stored_texts)"
    mark=$(e2e_log_mark)
    xdotool key Escape
    e2e_check "$row: Escape ends the text's edit" \
      e2e_wait_until 10 e2e_log_has_since "$mark" "Stopping text editing for"
    keys_stop_lumivo
  done
}

# A new text whose first key is a space keeps it: " a" typed is stored as " a", and three spaces
# as three. Before, the space typed first was taken for the placeholder and the next key replaced
# it.
e2e_case_a_space_typed_first_into_a_new_text_is_kept() {
  local row typed
  for row in "space-a: a" "spaces:   "; do
    typed=${row#*:}
    row=${row%%:*}
    rm -rf "$E2E_CONFIG/boards" "$E2E_CONFIG/boards.json"
    e2e_check "$row: the overlay appears with the focus" canvas_start || return
    text_open_editor_at 400 150 "$row" || return
    xdotool type --delay 60 "$typed"
    xdotool key Return
    e2e_check "$row: the text stored is what was typed (was \"$(text_stored_texts)\")" \
      e2e_wait_until 10 text_stored_texts_exactly "$typed"
    keys_stop_lumivo
  done
}
