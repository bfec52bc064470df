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

# clip_write_lines FILE COUNT: numbered lines of 77 characters, a line feed between two: 3,000
# lines make 234 KB.
clip_write_lines() {
  awk -v count="$2" 'BEGIN {
    for (i = 1; i <= count; i++)
      printf "%013d The quick brown fox jumps over the lazy dog; the dog sleeps on.%s", i, (i < count ? "\n" : "")
  }' >"$1"
}
# clip_log_has_since MARK COUNT TEXT: so many lines after the mark hold the text, or more.
clip_log_has_since() {
  local line count=0
  e2e_read_log "$1"
  for line in "${E2E_LOG_LINES[@]}"; do
    [[ $line == *"$3"* ]] && count=$((count + 1))
  done
  [ "$count" -ge "$2" ]
}
clip_offers_line() { xclip -selection clipboard -o 2>/dev/null | tail -c 80 | grep -q "$1"; }

# A text of 3,000 lines from another program becomes one item, and the overlay answers the keys
# that follow Ctrl+V at once: Escape, then Ctrl+Z, which takes the item away again.
e2e_case_clipboard_a_long_text_pasted_leaves_the_keys_answered() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  local text="$E2E_HOME/long.txt"
  clip_write_lines "$text" 3000
  clip_offer UTF8_STRING "$text"
  e2e_check "the clipboard offers the text" e2e_wait_until 10 clip_offers_line 0000000003000 || return
  xdotool mousemove 400 300
  local mark began
  mark=$(e2e_log_mark)
  began=$(e2e_now_ms)
  xdotool key ctrl+v Escape
  # Before, the overlay answered no key for more than a minute.
  e2e_check "Escape is handled within 10 s of Ctrl+V" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "executing Escape" \
    && e2e_log "  Escape was handled $(($(e2e_now_ms) - began)) ms after Ctrl+V was sent"
  e2e_check "the text is stored as one item of 3,000 lines" e2e_wait_until 10 clip_last_item_is \
    '$a.type == "text" and ($a.text | split("\n") | length) == 3000'
  e2e_screenshot "$E2E_MODE-long-text-pasted"
  # The first undo selects the text again (Escape took the selection away), the second takes
  # the text away: each repaints its row in the layers list.
  mark=$(e2e_log_mark)
  began=$(e2e_now_ms)
  xdotool key ctrl+z ctrl+z
  e2e_check "two Ctrl+Z are handled within 10 s" \
    e2e_wait_until 10 clip_log_has_since "$mark" 2 "executing Undo" \
    && e2e_log "  both were handled $(($(e2e_now_ms) - began)) ms after they were sent"
  e2e_check "and the text is taken away" e2e_wait_until 10 canvas_stored_kinds_are ""
  e2e_stop "$CLIP_PID"
  keys_stop_lumivo
}

# One line of 250,000 characters from another program, pasted: its item is as wide as the line
# (about 14 points a character in the pasted text's font), and a click on the line far from its
# start picks it. Before, a line that long was measured 0 wide: its box was 4 points, and only a
# click at its very start reached it.
e2e_case_clipboard_a_pasted_line_of_250000_characters_is_as_wide_as_it_is_long() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  local text="$E2E_HOME/line.txt"
  head -c 250000 /dev/zero | tr '\0' x >"$text"
  clip_offer UTF8_STRING "$text"
  e2e_check "the clipboard offers the line" \
    e2e_wait_until 10 sh -c "xclip -selection clipboard -o | wc -c | grep -qx 250000" || return
  xdotool mousemove 300 400 key ctrl+v
  e2e_check "the line is stored as one text" e2e_wait_until 10 canvas_stored_kinds_are "text" || return
  e2e_check "its box is over 3,000,000 points wide (was $(jq -c '.annotations[0].bounds' "$CANVAS_STATE"))" \
    clip_last_item_is '$a.bounds[1][0] > 3000000'
  e2e_stop "$CLIP_PID"
  xdotool key Escape v
  xdotool mousemove 700 400 click 1
  xdotool key Delete
  e2e_check "a click on the line 400 points from its start picks it: Delete takes it away" \
    e2e_wait_until 10 canvas_stored_kinds_are ""
  keys_stop_lumivo
}

# A picture of 8,000 × 8,000 pixels (a drawing, a few hundred KB of PNG) that another program put
# on the clipboard, pasted with Ctrl+V: the overlay answers the key pressed right after it (R, the
# rectangle tool) while the picture is still being made ready, and the picture item then comes,
# stored with the board. Before, the overlay answered nothing for many seconds, R among it.
e2e_case_clipboard_a_large_picture_pasted_leaves_the_keys_answered() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  local picture="$E2E_HOME/large.png"
  convert -size 8000x8000 gradient:'#2060d0-#f0c020' -fill '#d03030' \
    -draw 'circle 2000,2000 3000,3000' -depth 8 "$picture"
  e2e_log "  the picture is $(clip_png_size "$picture"), $(($(stat -c %s "$picture") / 1024)) KB"
  clip_offer image/png "$picture"
  e2e_check "the clipboard offers the picture" e2e_wait_until 10 clip_offers_png || return
  xdotool mousemove 640 400
  local mark
  mark=$(e2e_log_mark)
  xdotool key ctrl+v r
  e2e_check "the picture item comes, of 8,000 × 8,000 points" e2e_wait_until 120 clip_last_item_is \
    '$a.type == "snip" and $a.bounds[1] == [8000, 8000]' || return
  e2e_check "R took the rectangle tool before the picture was in" \
    e2e_log_order "$mark" "Set current tool to rectangle" "Pasted image annotation"
  e2e_check "the picture is stored with the board" e2e_wait_until 30 e2e_has_snip_image
  e2e_check "and is the picture pasted" \
    test "$(clip_png_size "$(e2e_snip_image)")" = 8000x8000
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-large-picture-pasted"
  e2e_stop "$CLIP_PID"
  keys_stop_lumivo
}

# Ctrl+C and Ctrl+V at once on a rectangle, while the clipboard still holds a text another program
# put there: the rectangle is pasted, as it was just copied. Before, the text was pasted: the copy
# had not yet written its picture to the clipboard when Ctrl+V read it.
e2e_case_clipboard_a_copy_pasted_at_once_pastes_what_was_copied() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  local text="$E2E_HOME/earlier.txt"
  printf 'Copied in another program earlier' >"$text"
  clip_offer UTF8_STRING "$text"
  e2e_check "the clipboard offers the text" \
    e2e_wait_until 10 sh -c 'xclip -selection clipboard -o | grep -q "another program"' || return
  xdotool key r
  canvas_drag 300 300 400 350 500 400
  e2e_check "the board holds a rectangle" e2e_wait_until 10 canvas_stored_kinds_are "rectangle"
  xdotool key v
  xdotool mousemove 300 350 click 1
  xdotool mousemove 800 500
  xdotool key ctrl+c ctrl+v
  e2e_check "the paste adds an item" \
    e2e_wait_until 10 jq -e '.annotations | length == 2' "$CANVAS_STATE"
  e2e_check "and it is the rectangle just copied (board: $(canvas_stored_kinds))" \
    e2e_wait_until 10 canvas_stored_kinds_are "rectangle rectangle"
  e2e_stop "$CLIP_PID"
  keys_stop_lumivo
}
e2e_shares_program clipboard_a_copy_pasted_at_once_pastes_what_was_copied

# A square of side 2 × HALF about the middle of the first picture item's box, as ImageMagick's
# crop geometry: inside a 160 × 100 picture whatever its turn, for HALF up to 50.
clip_picture_middle_crop() {
  jq -r --argjson half "$1" '[.annotations[] | select(.type == "snip")][0].bounds
    | [(.[0][0] + .[1][0] / 2 | round) - $half, (.[0][1] + .[1][1] / 2 | round) - $half]
    | "\(2 * $half)x\(2 * $half)+\(.[0])+\(.[1])"' "$CANVAS_STATE"
}
# clip_pixels_apart A B: how many pixels of two pictures of one size differ by more than 30 %.
clip_pixels_apart() { compare -metric AE -fuzz 30% "$1" "$2" null: 2>&1 | cut -d' ' -f1; }

# clip_paste_a_lettered_picture FOLDER: starts the program and pastes at (640, 400) a 160 × 100
# picture that reads differently turned over and upside down (an "F" beside a red corner), then
# selects it with the move tool; screenshots of the case go in FOLDER.
clip_paste_a_lettered_picture() {
  e2e_check "the overlay appears with the focus" canvas_start || return 1
  local picture="$E2E_HOME/lettered.png"
  mkdir -p "$1"
  convert -size 160x100 xc:'#2060E0' -fill '#E02020' -draw 'rectangle 0,0 59,39' \
    -fill white -draw 'rectangle 70,20 84,80' -draw 'rectangle 70,20 110,32' \
    -draw 'rectangle 70,44 100,54' "$picture"
  clip_offer image/png "$picture"
  e2e_check "the clipboard offers the picture" e2e_wait_until 10 clip_offers_png || return 1
  xdotool mousemove 640 400 key ctrl+v
  e2e_check "a picture item is stored" e2e_wait_until 10 clip_last_item_is '$a.type == "snip"'
  e2e_stop "$CLIP_PID"
  xdotool key v
  xdotool mousemove 640 400 click 1
}

# A picture turned by 30° and mirrored with Shift+H shows what a mirror shows: the picture before,
# turned over left to right about the middle of its box, not turned upside down as well. It is
# stored as a rectangle turned and mirrored alike is: turned by 150°, mirrored.
e2e_case_clipboard_a_turned_picture_flipped_shows_its_mirror_image() {
  local pictures=$E2E_WORK/flipped-picture crop
  clip_paste_a_lettered_picture "$pictures" || return
  xdotool key ctrl+super+alt+1
  e2e_check "Ctrl+Super+Alt+1 turns it by 30°" e2e_wait_until 10 clip_last_item_is \
    '($a.rotation - 30 | fabs) < 0.01'
  e2e_wait_screen_settled
  "$E2E_HELPER" screenshot "$pictures/before.ppm"
  xdotool key shift+h
  e2e_check "Shift+H mirrors it, stored turned by 150° as a rectangle would be" \
    e2e_wait_until 10 clip_last_item_is '$a.isFlippedHorizontally and ($a.rotation - 150 | fabs) < 0.01'
  e2e_wait_screen_settled
  "$E2E_HELPER" screenshot "$pictures/after.ppm"
  e2e_screenshot "$E2E_MODE-turned-picture-flipped"
  crop=$(clip_picture_middle_crop 34)
  convert "$pictures/before.ppm" -crop "$crop" +repage -flop "$pictures/mirrored.png"
  convert "$pictures/before.ppm" -crop "$crop" +repage -flip "$pictures/upside-down.png"
  convert "$pictures/after.ppm" -crop "$crop" +repage "$pictures/after.png"
  local mirrored upside_down
  mirrored=$(clip_pixels_apart "$pictures/after.png" "$pictures/mirrored.png")
  upside_down=$(clip_pixels_apart "$pictures/after.png" "$pictures/upside-down.png")
  e2e_log "  pixels apart in $crop: from the mirror image $mirrored, from upside down $upside_down"
  e2e_check "it shows its mirror image, not itself upside down" \
    test "${mirrored:-1}" -lt "${upside_down:-0}"
  keys_stop_lumivo
}
e2e_shares_program clipboard_a_turned_picture_flipped_shows_its_mirror_image

# A picture mirrored by dragging its left handle across its right side, then mirrored back with
# Shift+H, shows itself again as it was pasted, not upside down.
e2e_case_clipboard_a_picture_mirrored_by_its_handle_and_back_by_shift_h_shows_upright() {
  local pictures=$E2E_WORK/upright-picture crop
  clip_paste_a_lettered_picture "$pictures" || return
  e2e_wait_screen_settled
  crop=$(clip_picture_middle_crop 34)
  "$E2E_HELPER" screenshot "$pictures/before.ppm"
  convert "$pictures/before.ppm" -crop "$crop" +repage "$pictures/pasted.png"
  convert "$pictures/before.ppm" -crop "$crop" +repage -rotate 180 "$pictures/upside-down.png"
  local left middle
  read -r left middle < <(jq -r '[.annotations[] | select(.type == "snip")][0].bounds
    | "\(.[0][0] | round) \(.[0][1] + .[1][1] / 2 | round)"' "$CANVAS_STATE")
  handles_drag "$left" "$middle" $((left + 320)) "$middle"
  e2e_check "its left handle dragged across its right side mirrors it" \
    e2e_wait_until 10 clip_last_item_is '$a.isFlippedHorizontally'
  xdotool key shift+h
  e2e_check "Shift+H mirrors it back" e2e_wait_until 10 clip_last_item_is '$a.isFlippedHorizontally | not'
  e2e_wait_screen_settled
  "$E2E_HELPER" screenshot "$pictures/after.ppm"
  e2e_screenshot "$E2E_MODE-picture-mirrored-back"
  crop=$(clip_picture_middle_crop 34)
  convert "$pictures/after.ppm" -crop "$crop" +repage "$pictures/after.png"
  local upright upside_down
  upright=$(clip_pixels_apart "$pictures/after.png" "$pictures/pasted.png")
  upside_down=$(clip_pixels_apart "$pictures/after.png" "$pictures/upside-down.png")
  e2e_log "  stored: $(jq -c '.annotations[-1] | {points, rotation}' "$CANVAS_STATE")"
  e2e_log "  pixels apart in $crop: from the picture pasted $upright, from upside down $upside_down"
  e2e_check "it shows itself as pasted, not upside down" test "${upright:-1}" -lt "${upside_down:-0}"
  keys_stop_lumivo
}
e2e_shares_program clipboard_a_picture_mirrored_by_its_handle_and_back_by_shift_h_shows_upright

clipboard_first_item_at() {
  e2e_json "$CANVAS_STATE" -e --argjson x "$1" --argjson y "$2" '.annotations[0].bounds[0] == [$x, $y]'
}
clipboard_item_count_is() { e2e_json "$CANVAS_STATE" -e --argjson n "$1" '.annotations | length == $n'; }
# clipboard_key_until KEY CHECK...: KEY pressed, at most four times, each time given 3 s to
# bring about CHECK.
clipboard_key_until() {
  local key=$1 i
  shift
  for i in 1 2 3 4; do
    xdotool key "$key"
    e2e_wait_until 3 "$@" && return 0
  done
  return 1
}

# A filled rectangle copied, then moved by a drag during which Ctrl+V, Ctrl+X or Ctrl+D comes
# with the button still down: the move ends where the key found it, as one undo step of its own,
# before the key's command runs, and the rest of the press moves nothing. Undo takes the command
# back, then the move; redo brings both again.
e2e_case_clipboard_a_paste_cut_or_duplicate_during_a_move_drag_ends_the_move_first() {
  local row key after
  for row in "ctrl+v 2" "ctrl+x 0" "ctrl+d 2"; do
    read -r key after <<<"$row"
    # A board of its own for each key.
    rm -rf "$E2E_CONFIG/boards" "$E2E_CONFIG/boards.json"
    e2e_check "$key: the overlay appears with the focus" canvas_start || return
    xdotool key shift+r
    canvas_drag 300 300 400 350 500 400
    e2e_check "$key: a filled rectangle is drawn" \
      e2e_wait_until 10 clipboard_first_item_at 300 300 || return
    xdotool key v
    xdotool mousemove 400 350 click 1
    xdotool key ctrl+c
    e2e_check "$key: the copy reaches the clipboard" e2e_wait_until 10 clip_offers_png || return
    xdotool key Escape
    xdotool mousemove 400 350 click 1
    e2e_pointer hold 400 350 420 370 450 400
    xdotool key "$key"
    e2e_check "$key: runs during the drag ($after items)" \
      e2e_wait_until 10 clipboard_item_count_is "$after"
    e2e_pointer hold 470 420 500 450
    xdotool mouseup 1
    e2e_log "  $key: after the drag: $(jq -c '[.annotations[].bounds]' "$CANVAS_STATE")"
    if [ "$after" != 0 ]; then
      e2e_check "$key: the rectangle stays where the key found the drag (350, 350)" \
        e2e_wait_until 10 clipboard_first_item_at 350 350
    fi
    xdotool key ctrl+z
    e2e_check "$key: Ctrl+Z takes the key's command back" \
      e2e_wait_until 10 clipboard_item_count_is 1
    e2e_check "$key: and the rectangle is where the drag moved it (was $(jq -c '[.annotations[].bounds]' "$CANVAS_STATE"))" \
      clipboard_first_item_at 350 350
    e2e_check "$key: Ctrl+Z then brings the rectangle back to 300, 300" \
      clipboard_key_until ctrl+z clipboard_first_item_at 300 300
    e2e_check "$key: Ctrl+Shift+Z moves it again" \
      clipboard_key_until ctrl+shift+z clipboard_first_item_at 350 350
    e2e_check "$key: and runs the key's command again" \
      clipboard_key_until ctrl+shift+z clipboard_item_count_is "$after"
    keys_stop_lumivo
  done
}

# Another program takes the clipboard and never answers for it (a hung program): Ctrl+V over the
# overlay, then R. The paste gives up once that program names no formats, within Qt's one wait
# for it, and R is handled within 10 s; a second Ctrl+V does not ask that program again. Before,
# every format asked after waited too, and R came after two minutes; then each Ctrl+V waited 5 s.
e2e_case_clipboard_a_paste_from_a_hung_program_leaves_the_keys_answered() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  local owner="$E2E_WORK/hung-clipboard" mark began
  "$E2E_HELPER" hold-clipboard >"$owner" 2>&1 &
  e2e_track $!
  e2e_check "another program holds the clipboard" e2e_wait_until 10 grep -qx owned "$owner" || return
  mark=$(e2e_log_mark)
  began=$(e2e_now_ms)
  xdotool mousemove 500 600 key ctrl+v key r
  e2e_check "R is handled within 10 s of Ctrl+V" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "Set current tool to rectangle"
  e2e_log "  R was handled $(($(e2e_now_ms) - began)) ms after Ctrl+V"
  e2e_check "nothing is pasted" e2e_json "$CANVAS_STATE" -e '.annotations | length == 0'
  # The same program, still holding the clipboard, is not asked again: a second Ctrl+V leaves the
  # next key answered at once.
  mark=$(e2e_log_mark)
  began=$(e2e_now_ms)
  xdotool key ctrl+v key o
  e2e_check "a second Ctrl+V does not wait on it: O is handled within 3 s" \
    e2e_wait_until 3 e2e_log_has_since "$mark" "Set current tool to circle"
  e2e_log "  O was handled $(($(e2e_now_ms) - began)) ms after the second Ctrl+V"
  keys_stop_lumivo
}

# Text another program offers only as "text/plain;charset=utf-8" is pasted as a text item. Before,
# the window system did not take that name for plain text and nothing was pasted.
e2e_case_clipboard_text_named_with_its_encoding_is_pasted() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  local text="$E2E_HOME/plain.txt"
  printf 'plain only text' >"$text"
  clip_offer 'text/plain;charset=utf-8' "$text"
  e2e_check "the clipboard offers the text" \
    e2e_wait_until 10 sh -c "xclip -selection clipboard -t TARGETS -o | grep -q 'charset=utf-8'" || return
  xdotool mousemove 400 400 key ctrl+v
  e2e_check "Ctrl+V pastes it as a text item" \
    e2e_wait_until 10 clip_last_item_is '$a.type == "text" and $a.text == "plain only text"'
  e2e_stop "$CLIP_PID"
  keys_stop_lumivo
}
