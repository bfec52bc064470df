# End-to-end cases of the board commands: a new board by its key, stepping between boards, and a
# deleted board brought back by undo, read back from the stored board list and board states.

boards_list() { printf '%s/boards.json' "$E2E_CONFIG"; }
boards_count_is() { e2e_json "$E2E_CONFIG/boards.json" 'length' && [ "$E2E_JSON" = "$1" ]; }
# The id of the board whose name starts with the text.
boards_id_of() { jq -r --arg p "$1" '[.[] | select(.name | startswith($p)) | .id][0] // empty' "$(boards_list)" 2>/dev/null; }
boards_state() { printf '%s/boards/%s/state.json' "$E2E_CONFIG" "$1"; }
# The kinds of the items stored for the board, in paint order: "pen rectangle".
boards_kinds_are() {
  e2e_json "$E2E_CONFIG/boards/$1/state.json" -r '[.annotations[].type] | join(" ")' \
    && [ "$E2E_JSON" = "$2" ]
}
boards_listed() { jq -e --arg id "$1" 'any(.[]; .id == $id)' "$(boards_list)" >/dev/null 2>&1; }
boards_unlisted() { ! boards_listed "$1"; }

# Starts the program and adds a board with Ctrl+N; the first board's id is in BOARDS_MAIN, the
# new one's in BOARDS_NEW.
boards_start_with_two() {
  canvas_start || return 1
  e2e_wait_until 10 boards_count_is 1 || return 1
  BOARDS_MAIN=$(boards_id_of "Main Board")
  xdotool key ctrl+n
  e2e_wait_until 10 boards_count_is 2 || return 1
  BOARDS_NEW=$(boards_id_of "Untitled")
  [ -n "$BOARDS_MAIN" ] && [ -n "$BOARDS_NEW" ]
}

e2e_case_ctrl_n_adds_a_board_and_opens_it() {
  e2e_check "Ctrl+N adds an Untitled board to boards.json" boards_start_with_two || return
  e2e_log "  boards: $(jq -c '[.[].name]' "$(boards_list)")"
  # The stroke goes to the board just created: it is the open one.
  xdotool key p
  canvas_drag 300 300 400 350 500 320
  e2e_check "a stroke lands on the new board" e2e_wait_until 10 boards_kinds_are "$BOARDS_NEW" "pen"
  e2e_screenshot "$E2E_MODE-new-board"
  keys_stop_lumivo
}

e2e_case_alt_arrows_switch_the_open_board() {
  e2e_check "two boards" boards_start_with_two || return
  # The root's boards in order: "Main Board.blue", then "Untitled …".
  xdotool key alt+Left
  xdotool key p
  canvas_drag 300 300 400 350 500 320
  e2e_check "after Alt+Left a stroke lands on the first board" \
    e2e_wait_until 10 boards_kinds_are "$BOARDS_MAIN" "pen"
  xdotool key alt+Right
  xdotool key r
  canvas_drag 500 200 600 300 700 400
  e2e_check "after Alt+Right a rectangle lands on the second board" \
    e2e_wait_until 10 boards_kinds_are "$BOARDS_NEW" "rectangle"
  e2e_check "the first board keeps only its stroke" boards_kinds_are "$BOARDS_MAIN" "pen"
  keys_stop_lumivo
}

# The board's stored zoom, "SCALE" with its offset when it is zoomed in and panned (the wheel
# zooms about the pointer); empty otherwise.
boards_stored_zoom() {
  jq -r 'select(.zoomScale > 1.05 and .zoomOffset != [0, 0]) | .zoomScale' \
    "$(boards_state "$1")" 2>/dev/null
}
boards_zoomed() { [ -n "$(boards_stored_zoom "$1")" ]; }
# boards_zoomed_past BOARD SCALE: stored zoomed in farther than SCALE.
boards_zoomed_past() {
  local stored
  stored=$(boards_stored_zoom "$1")
  [ -n "$stored" ] && awk -v a="$stored" -v b="$2" 'BEGIN { exit !(a > b + 0.01) }'
}
# boards_wheel_zoom NOTCHES: turns the wheel up that many notches with Ctrl held, over the
# canvas; each notch zooms in by 3 %.
boards_wheel_zoom() {
  xdotool mousemove 640 400 keydown ctrl
  xdotool click --repeat "$1" --delay 40 4
  xdotool keyup ctrl
}

e2e_case_a_board_switch_and_a_quit_keep_the_zoom_of_the_board() {
  e2e_check "two boards" boards_start_with_two || return
  xdotool key r
  canvas_drag 500 300 600 350 700 400
  e2e_check "a rectangle lands on the new board" \
    e2e_wait_until 10 boards_kinds_are "$BOARDS_NEW" "rectangle"
  boards_wheel_zoom 8
  xdotool key alt+Left
  e2e_check "Alt+Left writes the board left at its zoom (up to 1.03^8 = 1.267)" \
    e2e_wait_until 10 boards_zoomed "$BOARDS_NEW"
  local left
  left=$(boards_stored_zoom "$BOARDS_NEW")
  e2e_log "  stored at the switch: $(jq -c '{zoomScale, zoomOffset}' "$(boards_state "$BOARDS_NEW")")"
  local mark
  mark=$(e2e_log_mark)
  xdotool key alt+Right
  e2e_check "Alt+Right opens it zoomed in again" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "setting zoom level to: 1."
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-board-back-zoomed"
  # Two notches more from where it came back: 1.03^2 times its zoom (from an unzoomed board,
  # 1.061, less than it was left at).
  boards_wheel_zoom 2
  xdotool key ctrl+q
  e2e_check "Ctrl+Q ends the program" e2e_wait_until 10 e2e_has_ended "$E2E_LUMIVO_PID"
  e2e_stop "$E2E_LUMIVO_PID"
  local status=$?
  e2e_check "with status 0 (was $status)" test "$status" -eq 0
  e2e_log "  stored at the quit: $(jq -c '{zoomScale, zoomOffset}' "$(boards_state "$BOARDS_NEW")")"
  # Without a zoom stored at the switch, past what seven notches give (1.23).
  e2e_check "the board came back at its zoom, and the quit keeps it zoomed past it (${left:-1.2})" \
    boards_zoomed_past "$BOARDS_NEW" "${left:-1.2}"
}

e2e_case_a_deleted_board_comes_back_with_undo() {
  e2e_check "two boards" boards_start_with_two || return
  xdotool key alt+Left
  xdotool key p
  canvas_drag 300 300 400 350 500 320
  e2e_check "the first board holds a stroke" \
    e2e_wait_until 10 boards_kinds_are "$BOARDS_MAIN" "pen"
  xdotool key ctrl+shift+BackSpace
  e2e_check "Ctrl+Shift+Backspace deletes the open board" \
    e2e_wait_until 10 boards_unlisted "$BOARDS_MAIN"
  e2e_check "its files are put aside" e2e_wait_until 10 test ! -e "$(boards_state "$BOARDS_MAIN")"
  e2e_screenshot "$E2E_MODE-board-deleted"
  xdotool key ctrl+z
  e2e_check "Ctrl+Z lists it again" e2e_wait_until 10 boards_listed "$BOARDS_MAIN"
  e2e_check "with its stroke" e2e_wait_until 10 boards_kinds_are "$BOARDS_MAIN" "pen"
  keys_stop_lumivo
}

e2e_case_a_listed_board_without_its_folder_leaves_the_list() {
  local gone=6B1C2D3E-0000-4000-8000-0000000000D1 kept=6B1C2D3E-0000-4000-8000-0000000000D2
  # "Gone" is the first board at the root, the one a start opens; its folder is missing. "Kept"
  # has a folder but no stored state yet.
  mkdir -p "$E2E_CONFIG/boards/$kept"
  printf '[{"createdAt":700000000,"id":"%s","name":"Gone","path":""},{"createdAt":700000001,"id":"%s","name":"Kept","path":""}]\n' \
    "$gone" "$kept" >"$(boards_list)"
  e2e_check "the overlay appears with the focus" keys_start_lumivo || return
  e2e_check "the board without a folder leaves boards.json" e2e_wait_until 10 boards_unlisted "$gone"
  e2e_check "the other board stays" boards_listed "$kept"
  e2e_check "the log tells which board left" \
    e2e_log_has "Dropped board $gone from the board list: its folder is missing"
  e2e_check "the board opened, which had no stored state, is written at start" \
    e2e_wait_until 10 boards_kinds_are "$kept" ""
  xdotool key p
  canvas_drag 300 300 400 350 500 320
  e2e_check "a stroke drawn on it is saved" e2e_wait_until 10 boards_kinds_are "$kept" "pen"
  e2e_screenshot "$E2E_MODE-board-without-folder-dropped"
  keys_stop_lumivo
}

boards_images() { printf '%s/boards/%s/Images' "$E2E_CONFIG" "$1"; }
boards_parked() { test -s "$E2E_CONFIG/temp/images/$1.png" && test ! -e "$(boards_images "$2")/$1.png"; }
# The middle of the picture item is its orange, as 8-bit hexadecimal.
boards_picture_shown() {
  [ "$(e2e_pixel 600 370)" = "#FF8000" ]
}
boards_picture_hidden() { ! boards_picture_shown; }

# One board at the root holding a picture item, in BOARDS_PICTURE_BOARD; its picture's id in
# BOARDS_PICTURE_ID. Its Images folder also holds a picture no item names, in BOARDS_ORPHAN_ID.
boards_write_picture_board() {
  BOARDS_PICTURE_BOARD=6B1C2D3E-0000-4000-8000-0000000000C1
  local board="$E2E_CONFIG/boards/$BOARDS_PICTURE_BOARD"
  local picture="$E2E_WORK/boards-picture.png" orphan="$E2E_WORK/boards-orphan.png"
  mkdir -p "$board/Images"
  convert -size 200x140 xc:'#FF8000' -depth 8 "png:$picture"
  convert -size 10x10 xc:blue -depth 8 "png:$orphan"
  BOARDS_PICTURE_ID=$(sha256sum "$picture" | cut -d' ' -f1)
  BOARDS_ORPHAN_ID=$(sha256sum "$orphan" | cut -d' ' -f1)
  cp "$picture" "$board/Images/$BOARDS_PICTURE_ID.png"
  cp "$orphan" "$board/Images/$BOARDS_ORPHAN_ID.png"
  printf '[{"createdAt":700000000,"id":"%s","name":"Pictures","path":""}]\n' "$BOARDS_PICTURE_BOARD" \
    >"$(boards_list)"
  local solid='{"color":{"red":0,"green":0,"blue":0,"opacity":1}}' snip
  snip=$(printf '{"id":"11111111-2222-4333-8444-5555555555C1","type":"snip","fillStyle":%s,"borderStyle":%s,%s,%s}' \
    "$solid" "$solid" \
    '"points":[[500,300],[700,300],[700,440],[500,440]],"thickness":0,"cornerRadius":0' \
    "\"bounds\":[[500,300],[200,140]],\"filled\":false,\"fontWeight\":\"regular\",\"backgroundImageID\":\"$BOARDS_PICTURE_ID\"")
  printf '{"annotations":[%s],"isBackgroundEnabled":false,"zoomScale":1,"zoomOffset":[0,0]}\n' \
    "$snip" >"$board/state.json"
}

e2e_case_a_deleted_picture_comes_back_with_undo() {
  boards_write_picture_board
  local board=$BOARDS_PICTURE_BOARD picture=$BOARDS_PICTURE_ID
  e2e_check "the overlay appears with the focus" keys_start_lumivo || return
  e2e_check "the picture shows" e2e_wait_until 10 boards_picture_shown
  e2e_screenshot "$E2E_MODE-picture-shown"
  xdotool key v mousemove 600 370 click 1
  xdotool key Delete
  e2e_check "Delete takes the picture item off the stored board" \
    e2e_wait_until 10 boards_kinds_are "$board" ""
  e2e_check "the picture is gone from the screen" e2e_wait_until 10 boards_picture_hidden
  e2e_check "its file is parked" boards_parked "$picture" "$board"
  e2e_check "the save parks the picture no item names" \
    e2e_wait_until 10 boards_parked "$BOARDS_ORPHAN_ID" "$board"
  e2e_screenshot "$E2E_MODE-picture-deleted"
  xdotool key ctrl+z
  e2e_check "Ctrl+Z puts the item back on the stored board" \
    e2e_wait_until 10 boards_kinds_are "$board" "snip"
  e2e_check "the picture shows again" e2e_wait_until 10 boards_picture_shown
  e2e_check "its file is back in the board's folder" test -s "$(boards_images "$board")/$picture.png"
  e2e_screenshot "$E2E_MODE-picture-undone"
  keys_stop_lumivo
  e2e_check "and stays there once the program has ended" test -s "$(boards_images "$board")/$picture.png"
}

# A filled rectangle item in stored form, with the id, left edge and colour given.
boards_stored_rectangle() {
  local fill
  fill=$(printf '{"color":{"red":%s,"green":%s,"blue":%s,"opacity":1}}' $3)
  printf '{"id":"%s","type":"rectangle","fillStyle":%s,"borderStyle":%s,%s,%s,%s}' "$1" "$fill" "$fill" \
    "\"points\":[[$2,300],[$(($2 + 100)),300],[$(($2 + 100)),400],[$2,400]]" \
    '"thickness":4,"cornerRadius":0,"filled":true,"fontWeight":"regular"' \
    "\"bounds\":[[$2,300],[100,100]]"
}
boards_both_rectangles_shown() {
  [ "$(e2e_pixel 350 350)" = "#FF0000" ] && [ "$(e2e_pixel 650 350)" = "#0000FF" ]
}
boards_only_the_red_rectangle_left() {
  e2e_json "$(boards_state "$1")" -c '[.annotations[] | [.type, .bounds[0][0]]]' \
    && [ "$E2E_JSON" = '[["rectangle",300]]' ]
}

e2e_case_two_stored_items_under_one_id_are_both_shown_and_deleted_one_at_a_time() {
  local board=6B1C2D3E-0000-4000-8000-0000000000E1 id=11111111-2222-4333-8444-5555555555E1
  mkdir -p "$E2E_CONFIG/boards/$board"
  printf '[{"createdAt":700000000,"id":"%s","name":"Copied by hand","path":""}]\n' "$board" \
    >"$(boards_list)"
  # A file put together by hand: the blue rectangle was copied from the red one, id and all.
  printf '{"annotations":[%s,%s],"isBackgroundEnabled":false,"zoomScale":1,"zoomOffset":[0,0]}\n' \
    "$(boards_stored_rectangle "$id" 300 "1 0 0")" "$(boards_stored_rectangle "$id" 600 "0 0 1")" \
    >"$(boards_state "$board")"
  e2e_check "the overlay appears with the focus" keys_start_lumivo || return
  e2e_check "both rectangles show" e2e_wait_until 10 boards_both_rectangles_shown
  e2e_screenshot "$E2E_MODE-two-items-one-id"
  xdotool key v mousemove 650 350 click 1
  xdotool key Delete
  e2e_check "Delete on the blue one takes only it off the stored board" \
    e2e_wait_until 10 boards_only_the_red_rectangle_left "$board"
  e2e_screenshot "$E2E_MODE-two-items-one-id-one-deleted"
  keys_stop_lumivo
}

boards_names_are() { e2e_json "$(boards_list)" -c '[.[] | .name]' && [ "$E2E_JSON" = "$1" ]; }

e2e_case_a_board_listed_twice_is_listed_once() {
  local board=6B1C2D3E-0000-4000-8000-0000000000F1
  mkdir -p "$E2E_CONFIG/boards/$board"
  printf '[{"createdAt":700000000,"id":"%s","name":"First","path":""},{"createdAt":700000001,"id":"%s","name":"Twin","path":""}]\n' \
    "$board" "$board" >"$(boards_list)"
  printf '{"annotations":[%s],"isBackgroundEnabled":false,"zoomScale":1,"zoomOffset":[0,0]}\n' \
    "$(boards_stored_rectangle 11111111-2222-4333-8444-5555555555F1 300 "1 0 0")" \
    >"$(boards_state "$board")"
  e2e_check "the overlay appears with the focus" keys_start_lumivo || return
  # A second row would share the first's folder: deleting it would take the drawing with it.
  e2e_check "boards.json lists the board once, under its first name" \
    e2e_wait_until 10 boards_names_are '["First"]'
  e2e_check "the log tells which board was listed twice" \
    e2e_log_has "Dropped board $board from the board list: it is listed twice"
  e2e_check "its rectangle shows" e2e_wait_until 10 test "$(e2e_pixel 350 350)" = "#FF0000"
  keys_stop_lumivo
}

# Two boards at the root: "A Empty", which a first start opens, and "Z Large", holding a picture
# of 8,000 × 8,000 pixels (orange where its middle is shown), in BOARDS_LARGE_BOARD; the
# picture's file in BOARDS_LARGE_PICTURE.
boards_write_large_picture_boards() {
  BOARDS_LARGE_BOARD=6B1C2D3E-0000-4000-8000-0000000000D1
  local empty=6B1C2D3E-0000-4000-8000-0000000000D2
  local board="$E2E_CONFIG/boards/$BOARDS_LARGE_BOARD"
  local picture="$E2E_WORK/boards-large.png" id
  mkdir -p "$board/Images" "$E2E_CONFIG/boards/$empty/Images"
  # A picture of many colours: ImageMagick runs out of its memory for one of few colours.
  convert -size 8000x8000 gradient:'#2060d0-#f0c020' -fill '#FF8000' \
    -draw 'rectangle 3000,3000 5000,5000' -depth 8 "png:$picture"
  BOARDS_LARGE_PICTURE=$picture
  id=$(sha256sum "$picture" | cut -d' ' -f1)
  cp "$picture" "$board/Images/$id.png"
  printf '[{"createdAt":700000000,"id":"%s","name":"A Empty","path":""},{"createdAt":700000000,"id":"%s","name":"Z Large","path":""}]\n' \
    "$empty" "$BOARDS_LARGE_BOARD" >"$(boards_list)"
  local solid='{"color":{"red":0,"green":0,"blue":0,"opacity":1}}'
  printf '{"annotations":[{"id":"11111111-2222-4333-8444-5555555555D1","type":"snip","fillStyle":%s,"borderStyle":%s,%s,%s}],"isBackgroundEnabled":false,"zoomScale":1,"zoomOffset":[0,0]}\n' \
    "$solid" "$solid" \
    '"points":[[-3400,-3630],[4600,-3630],[4600,4370],[-3400,4370]],"thickness":0,"cornerRadius":0' \
    "\"bounds\":[[-3400,-3630],[8000,8000]],\"filled\":true,\"fontWeight\":\"regular\",\"backgroundImageID\":\"$id\"" \
    >"$board/state.json"
  printf '{"annotations":[],"isBackgroundEnabled":false,"zoomScale":1,"zoomOffset":[0,0]}\n' \
    >"$E2E_CONFIG/boards/$empty/state.json"
}

# Alt+Right to a board holding a picture of 8,000 × 8,000 pixels, and R at once: R takes the
# rectangle tool while the picture is read, and the picture then shows. Before, the overlay
# answered nothing until the picture was read, R among it.
e2e_case_a_board_with_a_large_picture_opens_and_leaves_the_keys_answered() {
  boards_write_large_picture_boards
  e2e_check "the picture is made" \
    test "$(identify -format '%wx%h' "$BOARDS_LARGE_PICTURE" 2>/dev/null)" = 8000x8000 || return
  e2e_check "the overlay appears with the focus" keys_start_lumivo || return
  local mark
  mark=$(e2e_log_mark)
  xdotool key alt+Right r
  e2e_check "the board with the picture opens" \
    e2e_wait_until 60 e2e_log_has_since "$mark" "Set current tool to rectangle"
  e2e_check "the picture shows" e2e_wait_until 60 boards_picture_shown
  e2e_check "R took the rectangle tool before the picture was read" \
    e2e_log_order "$mark" "Set current tool to rectangle" "Read the pictures of board"
  e2e_screenshot "$E2E_MODE-large-picture-board"
  keys_stop_lumivo
  e2e_check "the picture stays with its board" \
    e2e_wait_until 10 boards_kinds_are "$BOARDS_LARGE_BOARD" "snip"
}
