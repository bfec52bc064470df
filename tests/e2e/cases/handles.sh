# End-to-end cases of the move tool's gestures on the selection, with real pointer input: the
# box's corner and edge handles resize (edges snapping to other items; with Super+Alt, the control
# key, in proportion), the ring outside a corner turns, a turned item's own handles resize along its
# axes (mirrored or not), a marquee selects what it touches, and Backspace or the forward Delete key
# deletes the selection. Each reads the board's stored state.

# handles_item_is INDEX JQ: the stored item at INDEX passes the jq test, with the item as $a.
handles_item_is() { e2e_json "$CANVAS_STATE" -e --argjson i "$1" ".annotations[\$i] as \$a | $2"; }
handles_item_count_is() {
  e2e_json "$CANVAS_STATE" '.annotations | length' && [ "$E2E_JSON" = "$1" ]
}
handles_item() { jq -c --argjson i "$1" '.annotations[$i] | {bounds, rotation, obbPoints}' "$CANVAS_STATE" 2>/dev/null; }

# handles_drag X1 Y1 X2 Y2: rests on the first point, presses, moves to the second in steps of
# at most 10 points, releases there.
handles_drag() {
  local x1=$1 y1=$2 x2=$3 y2=$4
  local dx=$((x2 - x1)) dy=$((y2 - y1))
  local span=$((${dx#-} > ${dy#-} ? ${dx#-} : ${dy#-}))
  local steps=$(((span + 9) / 10))
  [ "$steps" -ge 1 ] || steps=1
  local i points=("$x1" "$y1")
  for ((i = 1; i <= steps; i++)); do
    points+=($((x1 + dx * i / steps)) $((y1 + dy * i / steps)))
  done
  e2e_pointer drag "${points[@]}"
}

# handles_rectangle X1 Y1 X2 Y2: draws a rectangle with the rectangle tool.
handles_rectangle() {
  xdotool key r
  canvas_drag "$1" "$2" $((($1 + $3) / 2)) $((($2 + $4) / 2)) "$3" "$4"
}

# The pointer's cursor: "XHOT YHOT DIGEST", its picture in the file given.
handles_cursor() { "$E2E_HELPER" cursor-image "$1"; }
handles_cursor_digest() { handles_cursor "$E2E_WORK/cursor.pam" | awk '{print $3}'; }
handles_cursor_is_not() { [ "$(handles_cursor_digest)" != "$1" ]; }

# handles_shoot_cursor NAME X Y: a screenshot with the pointer's cursor drawn at (X, Y).
handles_shoot_cursor() {
  local picture="$E2E_WORK/cursor-$1.pam" hot
  hot=$(handles_cursor "$picture") || return 1
  local xhot yhot
  read -r xhot yhot _ <<<"$hot"
  "$E2E_HELPER" screenshot "$E2E_WORK/screen.ppm" &&
    convert "$E2E_WORK/screen.ppm" "$picture" -geometry "+$(($2 - xhot))+$(($3 - yhot))" \
      -composite "$E2E_OUTPUT/$1.png" && e2e_log "  screenshot $E2E_OUTPUT/$1.png"
}

# Starts the program with one rectangle drawn, (300, 200) to (600, 380), picked with the move
# tool by a click on its left edge.
handles_start_with_a_picked_rectangle() {
  canvas_start || return 1
  handles_rectangle 300 200 600 380
  e2e_wait_until 10 canvas_stored_kinds_are "rectangle" || return 1
  xdotool key v
  xdotool mousemove 300 300 click 1
}

e2e_case_a_corner_handle_resizes_and_shows_the_resize_cursor() {
  e2e_check "a rectangle is drawn and picked" handles_start_with_a_picked_rectangle || return
  xdotool mousemove 900 600
  e2e_wait_until 5 test -n "$(handles_cursor_digest)"
  local arrow
  arrow=$(handles_cursor_digest)
  xdotool mousemove 600 380
  e2e_check "over the bottom-right handle the cursor changes" \
    e2e_wait_until 5 handles_cursor_is_not "$arrow"
  handles_shoot_cursor "$E2E_MODE-resize-cursor-over-handle" 600 380
  handles_drag 600 380 700 440
  e2e_check "the rectangle grows to 400 × 240 from the same top-left corner" \
    e2e_wait_until 10 handles_item_is 0 \
    '$a.bounds == [[300, 200], [400, 240]]'
  e2e_log "  stored: $(handles_item 0)"

  # The top-left handle dragged back: the bottom-right corner stays.
  handles_drag 300 200 350 230
  e2e_check "the top-left handle shrinks it to 350 × 210, the bottom-right corner kept" \
    e2e_wait_until 10 handles_item_is 0 '$a.bounds == [[350, 230], [350, 210]]'
  e2e_log "  stored: $(handles_item 0)"
  keys_stop_lumivo
}
e2e_shares_program a_corner_handle_resizes_and_shows_the_resize_cursor

e2e_case_a_super_alt_drag_on_a_corner_keeps_the_proportions_and_scales_the_stroke() {
  e2e_check "a rectangle is drawn and picked" handles_start_with_a_picked_rectangle || return
  local thickness
  thickness=$(jq '.annotations[0].thickness' "$CANVAS_STATE")
  # Super+Alt is the control key: a control-drag scales in proportion, the stroke with it.
  xdotool keydown super+alt
  handles_drag 600 380 750 410
  xdotool keyup super+alt
  e2e_check "the rectangle grows as 5 to 3 and its stroke grows with it" \
    e2e_wait_until 10 handles_item_is 0 \
    "\$a.bounds[1][0] > 300 and ((\$a.bounds[1][0] * 3 - \$a.bounds[1][1] * 5) | fabs) < 1
      and \$a.thickness > $thickness"
  e2e_log "  stored: $(handles_item 0), thickness $(jq '.annotations[0].thickness' "$CANVAS_STATE")"
  e2e_screenshot "$E2E_MODE-super-alt-corner-drag"
  keys_stop_lumivo
}
e2e_shares_program a_super_alt_drag_on_a_corner_keeps_the_proportions_and_scales_the_stroke

e2e_case_a_shift_drag_draws_a_square_and_resizes_a_corner_in_proportion() {
  e2e_check "a rectangle is drawn and picked" handles_start_with_a_picked_rectangle || return
  local thickness
  thickness=$(jq '.annotations[0].thickness' "$CANVAS_STATE")
  # Shift held on a corner: the box keeps its proportions, the stroke its width.
  xdotool keydown shift
  handles_drag 600 380 750 410
  xdotool keyup shift
  e2e_check "the rectangle grows as 5 to 3 and its stroke stays" \
    e2e_wait_until 10 handles_item_is 0 \
    "\$a.bounds[1][0] > 300 and ((\$a.bounds[1][0] * 3 - \$a.bounds[1][1] * 5) | fabs) < 1
      and \$a.thickness == $thickness"
  e2e_log "  stored: $(handles_item 0)"
  # Shift held while a rectangle is drawn: it is a square.
  xdotool key r
  xdotool keydown shift
  canvas_drag 900 150 950 190 1000 210
  xdotool keyup shift
  e2e_check "the new rectangle is a square" \
    e2e_wait_until 10 handles_item_is 1 \
    "\$a.bounds[1][0] > 50 and ((\$a.bounds[1][0] - \$a.bounds[1][1]) | fabs) < 1"
  e2e_log "  stored: $(handles_item 1)"
  keys_stop_lumivo
}

e2e_case_an_edge_handle_snaps_onto_another_items_edge() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  handles_rectangle 300 200 500 350
  handles_rectangle 800 150 950 300
  e2e_check "two rectangles are stored" \
    e2e_wait_until 10 canvas_stored_kinds_are "rectangle rectangle"
  xdotool key v
  xdotool mousemove 300 280 click 1
  # Released 3 points short of the other rectangle's left edge at x 800.
  handles_drag 500 280 797 280
  e2e_check "the right edge lands on the other rectangle's left edge" \
    e2e_wait_until 10 handles_item_is 0 '$a.bounds == [[300, 200], [500, 150]]'
  e2e_log "  stored: $(handles_item 0)"
  keys_stop_lumivo
}
e2e_shares_program an_edge_handle_snaps_onto_another_items_edge

# Ctrl held on a handle neither keeps the proportions nor scales the stroke: it resizes freely,
# without snapping.
e2e_case_a_ctrl_drag_on_a_handle_resizes_freely_without_snapping() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  handles_rectangle 300 200 500 350
  handles_rectangle 800 150 950 300
  e2e_check "two rectangles are stored" \
    e2e_wait_until 10 canvas_stored_kinds_are "rectangle rectangle"
  xdotool key v
  xdotool mousemove 300 280 click 1
  local thickness
  thickness=$(jq '.annotations[0].thickness' "$CANVAS_STATE")
  # Released 3 points short of the other rectangle's left edge at x 800.
  xdotool keydown ctrl
  handles_drag 500 280 797 280
  xdotool keyup ctrl
  e2e_check "the right edge stays where it was released, not snapped" \
    e2e_wait_until 10 handles_item_is 0 '$a.bounds == [[300, 200], [497, 150]]'
  xdotool keydown ctrl
  handles_drag 797 350 847 450
  xdotool keyup ctrl
  e2e_check "a corner goes where it is dragged, out of proportion, the stroke kept" \
    e2e_wait_until 10 handles_item_is 0 \
    "\$a.bounds == [[300, 200], [547, 250]] and \$a.thickness == $thickness"
  e2e_log "  stored: $(handles_item 0)"
  keys_stop_lumivo
}
e2e_shares_program a_ctrl_drag_on_a_handle_resizes_freely_without_snapping

e2e_case_the_ring_outside_a_corner_turns_the_item() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  handles_rectangle 400 250 600 350
  e2e_check "the rectangle is stored" e2e_wait_until 10 canvas_stored_kinds_are "rectangle"
  xdotool key v
  xdotool mousemove 400 300 click 1
  # From the ring 11 points out of the top-right corner, around the centre (500, 300) by 30
  # degrees, clockwise on the screen.
  local points
  read -r -a points < <(awk 'BEGIN {
    r = sqrt(108 * 108 + 58 * 58)
    for (i = 1; i <= 6; i++) {
      a = atan2(-58, 108) + i * 5 * 3.14159265 / 180
      printf " %d %d", 500 + r * cos(a) + 0.5, 300 + r * sin(a) + 0.5
    }
    print "" }')
  e2e_pointer drag 608 242 "${points[@]}"
  e2e_check "the rectangle is turned by about 30 degrees" \
    e2e_wait_until 10 handles_item_is 0 '($a.rotation - 30 | fabs) < 1'
  e2e_log "  stored: $(handles_item 0)"
  e2e_screenshot "$E2E_MODE-turned-by-the-ring"
  keys_stop_lumivo
}
e2e_shares_program the_ring_outside_a_corner_turns_the_item

e2e_case_a_turned_items_own_side_handle_resizes_along_its_axis() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  handles_rectangle 400 250 600 350
  e2e_check "the rectangle is stored" e2e_wait_until 10 canvas_stored_kinds_are "rectangle"
  xdotool key v
  xdotool mousemove 400 300 click 1
  # One o'clock: turned by 30 degrees.
  xdotool key ctrl+super+alt+1
  e2e_check "the rectangle is turned by 30 degrees" \
    e2e_wait_until 10 handles_item_is 0 '($a.rotation - 30 | fabs) < 0.01'
  # The middle of its right side in its turned box (corners from the top left, clockwise), the
  # point 40 further along its axis, and its left side.
  local o='.annotations[0].obbPoints as $o'
  local handle target left
  handle=$(jq -r "$o | \"\((\$o[1][0] + \$o[2][0]) / 2 | round) \((\$o[1][1] + \$o[2][1]) / 2 | round)\"" "$CANVAS_STATE")
  target=$(jq -r "$o | ((\$o[1][0] - \$o[0][0]) / 200) as \$ux | ((\$o[1][1] - \$o[0][1]) / 200) as \$uy
    | \"\((\$o[1][0] + \$o[2][0]) / 2 + 40 * \$ux | round) \((\$o[1][1] + \$o[2][1]) / 2 + 40 * \$uy | round)\"" "$CANVAS_STATE")
  left=$(jq -c '[.annotations[0].obbPoints[0], .annotations[0].obbPoints[3]]' "$CANVAS_STATE")
  local x y tx ty
  read -r x y <<<"$handle"
  read -r tx ty <<<"$target"
  e2e_log "  the right side's handle at $x, $y, dragged to $tx, $ty; left side $left"
  xdotool mousemove "$x" "$y"
  handles_shoot_cursor "$E2E_MODE-turned-side-handle" "$x" "$y" || true
  handles_drag "$x" "$y" "$tx" "$ty"
  e2e_check "the width along its axis grows by about 40, the opposite side kept" \
    e2e_wait_until 10 handles_item_is 0 "\$a.obbPoints as \$o | $left as \$l
      | ((\$o[1][0] - \$o[0][0]) * (\$o[1][0] - \$o[0][0]) + (\$o[1][1] - \$o[0][1]) * (\$o[1][1] - \$o[0][1]) | sqrt) as \$w
      | (\$w - 240 | fabs) < 2
      and ([\$o[0], \$o[3]] | flatten | to_entries | all(.value - (\$l | flatten)[.key] | fabs < 1))
      and (\$a.rotation - 30 | fabs) < 0.01"
  e2e_log "  stored: $(handles_item 0)"
  keys_stop_lumivo
}
e2e_shares_program a_turned_items_own_side_handle_resizes_along_its_axis

# handles_turned_side SIDE: "X Y TX TY FX FY" for the turned item's side that faces most to the
# right (SIDE right) or most upward (SIDE top) on the screen: its middle, the point 100 further out
# along the item's own axis, and the middle of the opposite side.
handles_turned_side() {
  jq -r --arg side "$1" '.annotations[0].obbPoints as $o
    | [range(0; 4) | [($o[.][0] + $o[(. + 1) % 4][0]) / 2, ($o[.][1] + $o[(. + 1) % 4][1]) / 2]] as $m
    | [range(0; 4) | $m[.] as $s | $m[(. + 2) % 4] as $f
        | ([$s[0] - $f[0], $s[1] - $f[1]] | (.[0] * .[0] + .[1] * .[1] | sqrt) as $l | [.[0] / $l, .[1] / $l])
        | {s: $s, f: $f, u: .}]
    | (if $side == "right" then max_by(.u[0]) else min_by(.u[1]) end)
    | [.s[0], .s[1], .s[0] + 100 * .u[0], .s[1] + 100 * .u[1], .f[0], .f[1]] | map(round) | join(" ")' \
    "$CANVAS_STATE"
}
# handles_turned_box_is WIDTH HEIGHT FX FY: the turned box has those sides (either way round,
# within 2) and one of its sides has its middle within 2 of (FX, FY).
handles_turned_box_is() {
  handles_item_is 0 "\$a.obbPoints as \$o
    | [range(0; 4) | [(\$o[.][0] + \$o[(. + 1) % 4][0]) / 2, (\$o[.][1] + \$o[(. + 1) % 4][1]) / 2]] as \$m
    | ([\$o[1][0] - \$o[0][0], \$o[1][1] - \$o[0][1]] | (.[0] * .[0] + .[1] * .[1]) | sqrt) as \$w
    | ([\$o[3][0] - \$o[0][0], \$o[3][1] - \$o[0][1]] | (.[0] * .[0] + .[1] * .[1]) | sqrt) as \$h
    | ([\$w, \$h] | sort) as \$sides | ([$1, $2] | sort) as \$want
    | (\$sides[0] - \$want[0] | fabs) < 2 and (\$sides[1] - \$want[1] | fabs) < 2
      and any(\$m[]; (.[0] - $3 | fabs) < 2 and (.[1] - $4 | fabs) < 2)"
}

# A rectangle mirrored by dragging its left handle across its right side, then turned: its own
# turned handles still move their sides with the pointer, outward growing it.
e2e_case_a_mirrored_then_turned_items_own_handles_follow_the_pointer() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  handles_rectangle 300 200 550 300
  e2e_check "the rectangle is stored" e2e_wait_until 10 canvas_stored_kinds_are "rectangle"
  xdotool key v
  xdotool mousemove 300 220 click 1
  handles_drag 300 250 800 250
  e2e_check "the left handle dragged across its right side mirrors it, 250 wide" \
    e2e_wait_until 10 handles_item_is 0 \
    '$a.isFlippedHorizontally == true and $a.bounds == [[550, 200], [250, 100]]'
  xdotool key ctrl+super+alt+1
  e2e_check "the rectangle is turned by 30 degrees" \
    e2e_wait_until 10 handles_item_is 0 '($a.rotation - 30 | fabs) < 0.01 or ($a.rotation - 210 | fabs) < 0.01'
  local x y tx ty fx fy
  read -r x y tx ty fx fy <<<"$(handles_turned_side right)"
  e2e_log "  the side on the right at $x, $y dragged out to $tx, $ty; the other side at $fx, $fy"
  handles_drag "$x" "$y" "$tx" "$ty"
  e2e_check "the side on the right moves out with the pointer: 350 wide, the other side kept" \
    e2e_wait_until 10 handles_turned_box_is 350 100 "$fx" "$fy"
  e2e_log "  stored: $(handles_item 0)"
  read -r x y tx ty fx fy <<<"$(handles_turned_side top)"
  e2e_log "  the side at the top at $x, $y dragged out to $tx, $ty; the other side at $fx, $fy"
  handles_drag "$x" "$y" "$tx" "$ty"
  e2e_check "the side at the top moves out with the pointer: 200 high, the other side kept" \
    e2e_wait_until 10 handles_turned_box_is 350 200 "$fx" "$fy"
  e2e_log "  stored: $(handles_item 0)"
  e2e_screenshot "$E2E_MODE-mirrored-turned-handles"
  keys_stop_lumivo
}
e2e_shares_program a_mirrored_then_turned_items_own_handles_follow_the_pointer

e2e_case_a_marquee_over_two_of_three_items_then_backspace_leaves_the_third() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  handles_rectangle 350 150 450 250
  handles_rectangle 550 150 650 250
  handles_rectangle 950 150 1050 250
  e2e_check "three rectangles are stored" \
    e2e_wait_until 10 canvas_stored_kinds_are "rectangle rectangle rectangle"
  xdotool key v
  handles_drag 300 100 700 300
  xdotool key BackSpace
  e2e_check "one item is left" e2e_wait_until 10 handles_item_count_is 1
  e2e_check "it is the third rectangle" handles_item_is 0 '$a.bounds[0][0] == 950'
  e2e_log "  stored: $(jq -c '[.annotations[].bounds]' "$CANVAS_STATE")"
  keys_stop_lumivo
}
e2e_shares_program a_marquee_over_two_of_three_items_then_backspace_leaves_the_third

e2e_case_the_forward_delete_key_deletes_the_selection() {
  e2e_check "a rectangle is drawn and picked" handles_start_with_a_picked_rectangle || return
  xdotool key Delete
  e2e_check "the board is empty" e2e_wait_until 10 handles_item_count_is 0
  keys_stop_lumivo
}
e2e_shares_program the_forward_delete_key_deletes_the_selection

# handles_text_box: the stored text's box, whole points: "x y width height".
handles_text_box() {
  jq -r '.annotations[0].bounds | flatten | map(floor) | join(" ")' "$CANVAS_STATE" 2>/dev/null
}
handles_text_is_narrower_than() {
  handles_item_is 0 "\$a.textWidth != null and \$a.textWidth < $1 and \$a.bounds[1][0] < $1"
}
handles_text_height_is() { handles_item_is 0 "(\$a.bounds[1][1] | floor) == $1"; }
# handles_region_is_plain X Y WIDTH HEIGHT: every pixel of the rectangle has one colour.
handles_region_is_plain() {
  [ "$(e2e_pixels "$@" 2>/dev/null | awk 'NR > 1 { print $3 }' | sort -u | wc -l)" = 1 ]
}

# A text narrowed by its box's corner handle wraps onto more lines: its box follows them down,
# also through undo, redo and a restart, so that the selection covers every line drawn.
e2e_case_a_text_narrowed_by_a_handle_keeps_its_wrapped_lines_in_its_box() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  xdotool key t
  xdotool mousemove 400 300 click 1
  e2e_check "the click places an empty text" e2e_wait_until 10 canvas_stored_kinds_are "text"
  xdotool type --delay 30 "Alpha beta"
  xdotool key Return 3
  e2e_check "the text is stored at size 36" \
    e2e_wait_until 10 handles_item_is 0 '$a.text == "Alpha beta" and $a.fontSize == 36'
  local x y width height
  read -r x y width height <<<"$(handles_text_box)"
  e2e_log "  one line: $x $y $width $height"
  # The move tool starts with nothing picked: a click on the text picks it.
  xdotool key v
  xdotool mousemove $((x + 40)) $((y + height / 2)) click 1
  xdotool mousemove $((x + width)) $((y + height))
  handles_drag $((x + width)) $((y + height)) $((x + width - 100)) $((y + height))
  e2e_check "the handle narrows the text by 100" \
    e2e_wait_until 10 handles_text_is_narrower_than $((width - 99))
  local narrowed
  read -r _ _ _ narrowed <<<"$(handles_text_box)"
  e2e_log "  stored: $(handles_item 0)"
  e2e_check "its box grows to the wrapped lines (was $height high, now $narrowed)" \
    test "$narrowed" -gt $((2 * height))
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-text-narrowed-by-a-handle"
  e2e_check "no line is drawn below its box" \
    handles_region_is_plain "$x" $((y + narrowed + 6)) $((width - 100)) 60

  xdotool key ctrl+z
  e2e_check "undo gives the one line back" e2e_wait_until 10 handles_text_height_is "$height"
  xdotool key ctrl+shift+z
  e2e_check "redo gives the wrapped lines back" \
    e2e_wait_until 10 handles_text_height_is "$narrowed"

  e2e_stop "$E2E_LUMIVO_PID"
  keys_start_lumivo || return
  xdotool key ctrl+a
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-text-narrowed-by-a-handle-after-a-restart"
  e2e_check "after a restart its box still holds every line" \
    handles_region_is_plain "$x" $((y + narrowed + 6)) $((width - 100)) 60
  e2e_check "  and its stored height is the same" handles_text_height_is "$narrowed"
  keys_stop_lumivo
}

handles_first_bounds_are() { handles_item_is 0 "\$a.bounds == $1"; }

# A drag cut short, by a hide or by another board opened while the button is still down, ends as
# its release would: the item stays where the drag left it and one Ctrl+Z takes exactly that drag
# back.
e2e_case_a_drag_cut_short_by_a_hide_or_a_board_switch_is_one_undo_step() {
  e2e_check "two boards" boards_start_with_two || return
  xdotool key alt+Left
  e2e_check "the first board opens" e2e_wait_until 10 e2e_log_has "switch_to_previous_board"
  CANVAS_STATE=$(boards_state "$BOARDS_MAIN")
  handles_rectangle 300 200 500 300
  e2e_check "a rectangle is drawn" e2e_wait_until 10 canvas_stored_kinds_are "rectangle"
  xdotool key v
  xdotool mousemove 300 250 click 1

  # A move from inside the box, held while the overlay hides.
  xdotool mousemove 450 270
  e2e_pointer hold 450 270 460 280 480 290 500 300
  keys_later_start --toggle
  e2e_check "the overlay hides during the move" e2e_wait_until 10 keys_own_overlay_hidden
  xdotool mouseup 1
  keys_later_start --toggle
  e2e_check "and shows again" e2e_wait_until 10 keys_is_active "$KEYS_OVERLAY"
  e2e_check "the rectangle stays where the move left it" \
    e2e_wait_until 10 handles_first_bounds_are '[[350, 230], [200, 100]]'
  xdotool key ctrl+z
  e2e_check "one Ctrl+Z takes the move back" \
    e2e_wait_until 10 handles_first_bounds_are '[[300, 200], [200, 100]]'

  # A click on its left edge after that: the release the hide took is not this click's.
  xdotool mousemove 300 250 click 1
  e2e_check "a click on its edge afterwards changes nothing" \
    e2e_wait_until 10 handles_first_bounds_are '[[300, 200], [200, 100]]'

  # The bottom-right handle, held while Alt+Right opens the other board.
  xdotool mousemove 500 300
  e2e_pointer hold 500 300 510 310 530 320 550 330
  xdotool key alt+Right
  e2e_check "Alt+Right opens the second board" \
    e2e_wait_until 10 e2e_log_has "switch_to_next_board"
  xdotool mouseup 1
  e2e_check "the board left keeps the resized rectangle alone" \
    e2e_wait_until 10 handles_first_bounds_are '[[300, 200], [250, 130]]'
  e2e_log "  stored: $(jq -c '[.annotations[].bounds]' "$CANVAS_STATE")"
  e2e_check "  and no copy of it" handles_item_count_is 1
  local mark
  mark=$(e2e_log_mark)
  xdotool key ctrl+z
  e2e_check "Ctrl+Z opens it again" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "Checking for legacy gradients"
  xdotool key ctrl+z
  e2e_check "and a second Ctrl+Z takes the resize back" \
    e2e_wait_until 10 handles_first_bounds_are '[[300, 200], [200, 100]]'
  keys_stop_lumivo
}

# Alt pressed during a handle's drag makes no copy: copies follow a move drag only.
e2e_case_alt_held_during_a_handle_drag_makes_no_copy() {
  e2e_check "a rectangle is drawn and picked" handles_start_with_a_picked_rectangle || return
  xdotool mousemove 600 380
  e2e_pointer hold 600 380 610 390 630 400
  # The button stays down: the pointer goes on moving with Alt held.
  xdotool keydown alt
  xdotool mousemove 640 410 mousemove 650 420
  xdotool mouseup 1
  xdotool keyup alt
  e2e_check "the rectangle is resized" \
    e2e_wait_until 10 handles_item_is 0 '$a.bounds == [[300, 200], [350, 220]]'
  e2e_check "and no copy of it is left" handles_item_count_is 1
  e2e_log "  stored: $(jq -c '[.annotations[].bounds]' "$CANVAS_STATE")"
  xdotool key ctrl+z
  e2e_check "Ctrl+Z takes the resize back" \
    e2e_wait_until 10 handles_item_is 0 '$a.bounds == [[300, 200], [300, 180]]'
  keys_stop_lumivo
}
e2e_shares_program alt_held_during_a_handle_drag_makes_no_copy
