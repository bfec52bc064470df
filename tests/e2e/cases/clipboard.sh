# End-to-end cases of the clipboard shared with other programs (read and written with xclip):
# two items copied with Ctrl+C offer their picture as PNG; a PNG and a string another program
# put there become a picture item and a text item with Ctrl+V over the overlay.

clip_targets() { xclip -selection clipboard -t TARGETS -o 2>/dev/null; }
clip_offers_png() { clip_targets | grep -qx 'image/png'; }

# The pixel size of a PNG, "WIDTHxHEIGHT".
clip_png_size() { identify -format '%wx%h' "$1" 2>/dev/null; }

# The picture the copy of both stored items must give: the box around their points grown by
# their least margin (half the stroke, a rectangle's corner radius, never below 2) on every side,
# times the copy scale (1.4 up to 800,000 square points), each side rounded up.
clip_expected_size() {
  jq -r '
    [.annotations[].points[]] as $p
    | ([$p[][0]] | min) as $x0 | ([$p[][0]] | max) as $x1
    | ([$p[][1]] | min) as $y0 | ([$p[][1]] | max) as $y1
    | ([.annotations[] | [(.thickness / 2), (if .type == "rectangle" or .type == "snip" then .cornerRadius else 0 end)] | max] + [2] | max) as $pad
    | (($x1 - $x0) * ($y1 - $y0)) as $area
    | (if $area > 2000000 then 1.0 elif $area > 800000 then 1.2 else 1.4 end) as $s
    | "\((($x1 - $x0 + 2 * $pad) * $s) | ceil)x\((($y1 - $y0 + 2 * $pad) * $s) | ceil)"
  ' "$CANVAS_STATE" 2>/dev/null
}

# clip_offer TYPE FILE: puts the file on the clipboard as that type; xclip stays to serve it.
clip_offer() {
  xclip -quiet -selection clipboard -t "$1" -i "$2" >/dev/null 2>&1 &
  CLIP_PID=$!
  e2e_track "$CLIP_PID"
}

clip_last_item_is() { jq -e "(.annotations | last) as \$a | $1" "$CANVAS_STATE" >/dev/null 2>&1; }

e2e_case_clipboard_gets_the_picture_of_two_copied_items() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  xdotool key r
  canvas_drag 300 300 400 350 500 400
  xdotool key p
  canvas_drag 600 300 650 340 700 380
  e2e_check "the board holds a rectangle and a pen stroke" \
    e2e_wait_until 10 canvas_stored_kinds_are "rectangle pen"
  xdotool key v
  xdotool mousemove 300 350 click 1
  xdotool mousemove 650 340 keydown shift click 1 keyup shift
  xdotool key ctrl+c
  e2e_check "the clipboard offers image/png" e2e_wait_until 10 clip_offers_png || return
  local copied="$E2E_HOME/copied.png"
  xclip -selection clipboard -t image/png -o >"$copied" 2>/dev/null
  local expected
  expected=$(clip_expected_size)
  e2e_check "the PNG is the selection's size at the copy scale ($(clip_png_size "$copied"), \
expected $expected)" test "$(clip_png_size "$copied")" = "$expected"
  cp "$copied" "$E2E_OUTPUT/$E2E_MODE-copied.png" 2>/dev/null || true
  keys_stop_lumivo
}
e2e_shares_program clipboard_gets_the_picture_of_two_copied_items

e2e_case_clipboard_picture_and_text_from_another_program_are_pasted() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  local picture="$E2E_HOME/other.png"
  convert -size 120x80 xc:'#2060d0' -fill '#f0c020' -draw 'rectangle 10,10 60,40' "$picture"
  clip_offer image/png "$picture"
  e2e_check "the clipboard offers the picture" e2e_wait_until 10 clip_offers_png || return
  xdotool mousemove 640 400
  xdotool key ctrl+v
  e2e_check "a picture item of 120 × 80 is stored" e2e_wait_until 10 clip_last_item_is \
    '$a.type == "snip" and $a.bounds[1] == [120, 80]'
  e2e_screenshot "$E2E_MODE-pasted-picture"
  e2e_stop "$CLIP_PID"

  local text="$E2E_HOME/other.txt"
  printf 'Pasted from another program' >"$text"
  clip_offer UTF8_STRING "$text"
  e2e_check "the clipboard offers the text" \
    e2e_wait_until 10 sh -c 'xclip -selection clipboard -o | grep -q "another program"'
  xdotool mousemove 300 200
  xdotool key ctrl+v
  e2e_check "a text item holding the string is stored" e2e_wait_until 10 clip_last_item_is \
    '$a.type == "text" and $a.text == "Pasted from another program"'
  e2e_screenshot "$E2E_MODE-pasted-text"
  e2e_stop "$CLIP_PID"
  keys_stop_lumivo
}
e2e_shares_program clipboard_picture_and_text_from_another_program_are_pasted
