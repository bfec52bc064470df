# End-to-end cases of the board explorer in the sidebar's upper pane, with real pointer input on
# a 1280 × 800 display: the sidebar's panel stands at (20, 30), its tree starts 59 points in, and
# its first 22-point row's centre lies at EXPLORER_ROW0_Y. Each reads the stored board list,
# folder list and board states.

EXPLORER_ROW_X=140
EXPLORER_ROW0_Y=65
EXPLORER_ROW_HEIGHT=22

explorer_row_y() { printf '%d' $((EXPLORER_ROW0_Y + $1 * EXPLORER_ROW_HEIGHT)); }
explorer_folders() { printf '%s/folders.json' "$E2E_CONFIG"; }
# The stored folder path of the board whose name starts with the text.
explorer_path_of() {
  jq -r --arg p "$1" '[.[] | select(.name | startswith($p)) | .path][0] // "none"' "$(boards_list)" 2>/dev/null
}
explorer_path_is() { [ "$(explorer_path_of "$1")" = "$2" ]; }
explorer_has_folder() { grep -qF "\"$1\"" "$(explorer_folders)" 2>/dev/null; }
explorer_lacks_folder() { ! explorer_has_folder "$1"; }

# explorer_click_row ROW KIND [MODIFIER]: clicks the row (KIND "board" or "folder"), with the
# modifier key held when one is given, and waits until the click is handled (a single click is
# told from a double click only a moment later).
explorer_click_row() {
  local mark
  mark=$(e2e_log_mark)
  xdotool mousemove "$EXPLORER_ROW_X" "$(explorer_row_y "$1")"
  if [ -n "${3:-}" ]; then
    xdotool keydown "$3" click 1 keyup "$3"
  else
    xdotool click 1
  fi
  e2e_wait_until 10 e2e_log_has_since "$mark" "Handled a click on the $2 row"
}

# explorer_await_name_field MARK: the name field opened after the mark has the keyboard.
explorer_await_name_field() { e2e_wait_until 10 e2e_log_has_since "$1" "The name field has the keyboard"; }

# explorer_key_closing_name_field KEY: presses the key in an open name field, waits until it closes.
explorer_key_closing_name_field() {
  local mark
  mark=$(e2e_log_mark)
  xdotool key "$1"
  e2e_wait_until 10 e2e_log_has_since "$mark" "The name field is closed"
}

# Starts with the root's "Main Board" and a folder "New Folder" (Ctrl+Shift+N, its name taken
# with Return); the rows are then the folder, then Main Board.
explorer_start_with_a_folder() {
  canvas_start || return 1
  e2e_wait_until 10 boards_count_is 1 || return 1
  BOARDS_MAIN=$(boards_id_of "Main Board")
  local mark
  mark=$(e2e_log_mark)
  xdotool key ctrl+shift+n
  e2e_wait_until 10 explorer_has_folder "New Folder" || return 1
  explorer_await_name_field "$mark" || return 1
  explorer_key_closing_name_field Return
}

# explorer_row_not_dimmed ROW X: the pixel at a board's icon is its full blue, not a dimmed one
# (the icon of a root board stands at x = 87, one folder deep at 103).
explorer_row_not_dimmed() {
  local pixel step
  pixel=$(canvas_pixel "$2" "$(explorer_row_y "$1")")
  step=$(((${#pixel} - 1) / 3))
  e2e_log "  the icon's pixel: $pixel"
  # Full blue (0, 122, 255) over the light plate: red under 0x40.
  [ $((16#${pixel:1:2})) -lt 64 ]
}

e2e_case_explorer_click_opens_a_board() {
  e2e_check "the overlay appears" canvas_start || return
  e2e_wait_until 10 boards_count_is 1
  local main
  main=$(boards_id_of "Main Board")
  xdotool key ctrl+n
  e2e_check "Ctrl+N adds a board" e2e_wait_until 10 boards_count_is 2 || return
  # The root's boards: Main Board, then the new Untitled one.
  e2e_check "a click on Main Board's row is handled" explorer_click_row 0 board || return
  xdotool key p
  canvas_drag 500 300 600 350 700 320
  e2e_check "after a click on Main Board's row a stroke lands on it" \
    e2e_wait_until 10 boards_kinds_are "$main" "pen"
  keys_stop_lumivo
}

e2e_case_explorer_new_board_takes_the_typed_name() {
  e2e_check "the overlay appears" canvas_start || return
  e2e_wait_until 10 boards_count_is 1
  # A click gives the explorer the keys: its Ctrl+N names the board in place.
  e2e_check "a click on Main Board's row is handled" explorer_click_row 0 board || return
  local mark
  mark=$(e2e_log_mark)
  xdotool key ctrl+n
  e2e_wait_until 10 boards_count_is 2
  e2e_check "the new board's name field opens" explorer_await_name_field "$mark" || return
  xdotool type "Roadmap"
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-explorer-rename-field"
  xdotool key Return
  e2e_check "boards.json holds Roadmap at the root" e2e_wait_until 10 explorer_path_is "Roadmap" ""
  keys_stop_lumivo
}

e2e_case_explorer_cut_and_paste_moves_a_board_into_a_folder() {
  e2e_check "a folder and Main Board" explorer_start_with_a_folder || return
  # Row 0 is the folder, row 1 Main Board.
  e2e_check "a click on Main Board's row is handled" explorer_click_row 1 board || return
  xdotool key ctrl+x
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-explorer-cut"
  xdotool key k ctrl+v
  e2e_check "Main Board is stored in New Folder" \
    e2e_wait_until 10 explorer_path_is "Main Board" "New Folder"
  keys_stop_lumivo
}

e2e_case_explorer_drag_moves_a_board_onto_a_folder() {
  e2e_check "a folder and Main Board" explorer_start_with_a_folder || return
  local from i points
  from=$(explorer_row_y 1)
  points=("$EXPLORER_ROW_X" "$from")
  for i in 2 4 6 8 10 12 14 16 18 20 22 24; do
    points+=("$EXPLORER_ROW_X" $((from - i)))
  done
  e2e_pointer hold "${points[@]}"
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-explorer-during-drag"
  xdotool mouseup 1
  e2e_check "Main Board is stored in New Folder" \
    e2e_wait_until 10 explorer_path_is "Main Board" "New Folder"
  # The folder opens to show it: Main Board is row 1 again.
  e2e_check "a click on the folder's row is handled" explorer_click_row 0 folder || return
  xdotool mousemove 700 500
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-explorer-after-drag"
  e2e_check "no row is left dimmed" explorer_row_not_dimmed 1 103
  keys_stop_lumivo
}

e2e_case_explorer_row_dragged_onto_the_canvas_adds_nothing() {
  e2e_check "the overlay appears" canvas_start || return
  local before mark
  before=$(canvas_stored_kinds)
  mark=$(e2e_log_mark)
  "$E2E_HELPER" drag "$EXPLORER_ROW_X,$(explorer_row_y 0)" "$EXPLORER_ROW_X,$(($(explorer_row_y 0) + 6))" \
    "$EXPLORER_ROW_X,$(($(explorer_row_y 0) + 12))" 300,200 450,300 600,400
  e2e_check "the drag ends" e2e_wait_until 10 e2e_log_has_since "$mark" "resetting drag state"
  e2e_check "the open board holds no new item" test "$(canvas_stored_kinds)" = "$before"
  xdotool mousemove 700 500
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-explorer-after-canvas-drag"
  e2e_check "no row is left dimmed" explorer_row_not_dimmed 0 87
  keys_stop_lumivo
}

# Input that comes while the board opens is held and handed on once it is open. A row dragged
# then ends with its release, as any drag does: handed on after the release came, it starts no
# drag that waits for a release already gone, and the canvas takes the next stroke.
e2e_case_explorer_row_dragged_while_the_board_opens_ends_with_its_release() {
  keys_write_board_with_a_rectangle
  # Enough items that the board is still opening when the drag is made.
  e2e_write_copies_of_stroke "$KEYS_STATE" 20000 4
  local mark
  mark=$(e2e_log_mark)
  e2e_start_lumivo
  e2e_check "the overlay appears" e2e_await_overlay 30 || return
  "$E2E_HELPER" drag "$EXPLORER_ROW_X,$(explorer_row_y 0)" "$EXPLORER_ROW_X,$(($(explorer_row_y 0) + 6))" \
    "$EXPLORER_ROW_X,$(($(explorer_row_y 0) + 12))" 300,200 450,300 600,400
  e2e_check "the board opens" e2e_wait_until 60 e2e_log_has_since "$mark" "Board open and taking input"
  e2e_log "  $(grep -o 'Held [0-9]* input events' "$E2E_WORK/lumivo.log" | tail -n 1)"
  e2e_check "the drag ends" e2e_wait_until 10 e2e_log_has_since "$mark" "resetting drag state"
  xdotool key r
  canvas_drag 700 300 760 340 820 380
  e2e_check "the canvas takes a rectangle after it" \
    e2e_wait_until 20 keys_board_items_are 20001
  keys_stop_lumivo
}

e2e_case_explorer_folder_menu_delete_and_undo() {
  e2e_check "a folder and Main Board" explorer_start_with_a_folder || return
  xdotool mousemove "$EXPLORER_ROW_X" "$(explorer_row_y 0)" click 3
  e2e_check "a right click on the folder opens its menu" e2e_wait_until 5 ctxmenu_shown || return
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-explorer-folder-menu"
  xdotool key ctrl+BackSpace
  e2e_check "the menu's Delete removes the folder from folders.json" \
    e2e_wait_until 10 explorer_lacks_folder "New Folder"
  xdotool key ctrl+z
  e2e_check "Ctrl+Z brings it back" e2e_wait_until 10 explorer_has_folder "New Folder"
  keys_stop_lumivo
}

e2e_case_explorer_screenshot_of_nested_folders_a_cut_board_and_a_rename() {
  e2e_check "a folder and Main Board" explorer_start_with_a_folder || return
  explorer_click_row 1 board || return
  xdotool key ctrl+x
  explorer_click_row 0 folder || return
  local mark
  mark=$(e2e_log_mark)
  xdotool key ctrl+shift+n
  e2e_wait_until 10 explorer_has_folder "New Folder/New Folder"
  explorer_await_name_field "$mark" || return
  explorer_key_closing_name_field Return || return
  # Both folders selected, then a new board in the nested one, its name being typed.
  explorer_click_row 0 folder ctrl || return
  explorer_click_row 1 folder ctrl || return
  mark=$(e2e_log_mark)
  xdotool key ctrl+n
  e2e_wait_until 10 boards_count_is 2
  explorer_await_name_field "$mark" || return
  xdotool type "Sketch"
  xdotool mousemove 700 500
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-explorer-tree"
  keys_stop_lumivo
}

# Three boards at the root, Alpha, Beta and Gamma, each with an empty stored state.
# explorer_write_boards NAME...: stores boards of these names at the root, in that order.
explorer_write_boards() {
  local list="" id name entry folder n=1 folders=()
  # printf -v and one mkdir: a subshell or a process for each board is slow on a loaded machine.
  for name in "$@"; do
    printf -v id '7A1C2D3E-0000-4000-8000-%012d' "$n"
    folders+=("$E2E_CONFIG/boards/$id")
    printf -v entry '{"createdAt":700000000,"id":"%s","name":"%s","path":""}' "$id" "$name"
    list="$list${list:+,}$entry"
    n=$((n + 1))
  done
  mkdir -p "${folders[@]}"
  for folder in "${folders[@]}"; do
    printf '{"annotations":[],"isBackgroundEnabled":false,"zoomScale":1,"zoomOffset":[0,0]}\n' \
      >"$folder/state.json"
  done
  printf '[%s]\n' "$list" >"$(boards_list)"
}
explorer_write_three_boards() { explorer_write_boards Alpha Beta Gamma; }

e2e_case_explorer_deleting_a_board_hands_the_keys_to_its_neighbour() {
  explorer_write_three_boards
  e2e_check "the overlay appears" keys_start_lumivo || return
  local beta gamma alpha
  alpha=$(boards_id_of "Alpha")
  beta=$(boards_id_of "Beta")
  gamma=$(boards_id_of "Gamma")
  # Rows: Alpha, Beta, Gamma. A click opens Beta and gives the explorer the keys.
  e2e_check "a click on Beta's row is handled" explorer_click_row 1 board || return
  xdotool key ctrl+BackSpace
  e2e_check "Ctrl+Backspace deletes Beta" e2e_wait_until 10 boards_unlisted "$beta"
  xdotool mousemove 700 500
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-explorer-after-delete"
  # The cursor stands on Gamma: Up moves it to Alpha, whose name Return then opens.
  local mark
  mark=$(e2e_log_mark)
  xdotool key Up Return
  e2e_check "Up then Return edits the name of the row above Gamma" \
    explorer_await_name_field "$mark" || return
  xdotool key ctrl+a
  xdotool type "First"
  explorer_key_closing_name_field Return
  e2e_check "the renamed board is Alpha" e2e_wait_until 10 \
    bash -c "[ \"\$(jq -r '.[] | select(.id == \"$alpha\") | .name' '$(boards_list)')\" = First ]"
  # Gamma is the open board: a stroke lands on it.
  xdotool key p
  canvas_drag 500 300 600 350 700 320
  e2e_check "a stroke lands on Gamma, opened in Beta's place" \
    e2e_wait_until 10 boards_kinds_are "$gamma" "pen"
  keys_stop_lumivo
}

# A board in a folder dropped on a board row at the root goes to the root.
explorer_board_dropped_on_a_board_row_in() {
  local appearance=$1
  [ "$appearance" = dark ] && looks_use_dark_appearance
  e2e_check "the overlay appears ($appearance)" canvas_start || return 1
  e2e_wait_until 10 boards_count_is 1
  xdotool key ctrl+n
  e2e_check "Ctrl+N adds a board" e2e_wait_until 10 boards_count_is 2 || return 1
  e2e_check "a click on Main Board's row is handled" explorer_click_row 0 board || return 1
  xdotool key ctrl+x
  local mark
  mark=$(e2e_log_mark)
  xdotool key ctrl+shift+n
  e2e_wait_until 10 explorer_has_folder "New Folder" || return 1
  explorer_await_name_field "$mark" || return 1
  explorer_key_closing_name_field Return
  # The folder's row, at the top: the click opens it and the paste goes into it.
  e2e_check "a click on the folder's row is handled" explorer_click_row 0 folder || return 1
  xdotool key ctrl+v
  e2e_check "Main Board is pasted into New Folder" \
    e2e_wait_until 10 explorer_path_is "Main Board" "New Folder" || return 1
  xdotool mousemove 700 500
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-explorer-before-board-row-drop-$appearance"
  # Row 0 the open folder, row 1 Main Board in it, row 2 the root's Untitled board.
  local from to i points
  from=$(explorer_row_y 1)
  to=$(explorer_row_y 2)
  points=("$EXPLORER_ROW_X" "$from")
  for i in 2 4 6 8 10 12 14 16 18 20 22; do
    points+=("$EXPLORER_ROW_X" $((from + i)))
  done
  e2e_pointer hold "${points[@]}"
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-explorer-over-a-board-row-$appearance"
  xdotool mouseup 1
  e2e_check "Main Board is stored at the root" e2e_wait_until 10 explorer_path_is "Main Board" ""
  e2e_check "Untitled stays at the root" explorer_path_is "Untitled" ""
  keys_stop_lumivo
  E2E_EXTRA_ENV=()
}

e2e_case_explorer_board_dropped_on_a_board_row_goes_to_the_root() {
  explorer_board_dropped_on_a_board_row_in light
  e2e_new_home
  explorer_board_dropped_on_a_board_row_in dark
}

# explorer_name_area ROW: a digest of the pixels of the row's name, right of a root board's icon.
explorer_name_area() {
  e2e_screen_digest 100 $(($(explorer_row_y "$1") - 8)) 150 16 2>/dev/null
}
explorer_name_area_is() { [ "$(explorer_name_area "$1")" = "$2" ]; }
explorer_name_area_is_not() { ! explorer_name_area_is "$1" "$2"; }

# A name longer than its row scrolls sideways under the wheel's sideways turns and back.
e2e_case_explorer_long_name_scrolls_sideways() {
  e2e_check "the overlay appears" canvas_start || return
  e2e_wait_until 10 boards_count_is 1
  e2e_check "a click on Main Board's row is handled" explorer_click_row 0 board || return
  local mark
  mark=$(e2e_log_mark)
  xdotool key ctrl+n
  e2e_wait_until 10 boards_count_is 2
  e2e_check "the new board's name field opens" explorer_await_name_field "$mark" || return
  xdotool type "Quarterly planning notes for the whole design team 👍🏽 and friends"
  xdotool key Return
  e2e_check "the long name is stored" \
    e2e_wait_until 10 explorer_path_is "Quarterly planning notes" ""
  # The rows: Main Board, then the new board.
  xdotool mousemove "$EXPLORER_ROW_X" "$(explorer_row_y 1)"
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-explorer-long-name"
  local start
  start=$(explorer_name_area 1)
  # Button 7 turns the wheel sideways to the right.
  xdotool click --repeat 4 7
  e2e_check "the name has scrolled sideways" e2e_wait_until 10 explorer_name_area_is_not 1 "$start"
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-explorer-long-name-scrolled"
  xdotool click --repeat 40 6
  e2e_check "turned back, it shows its start again" \
    e2e_wait_until 10 explorer_name_area_is 1 "$start"
  keys_stop_lumivo
}

# explorer_cursor_row_top [X FROM TO]: the y of the first pixel of the column at X (the board
# rows' column unless told), from y FROM to TO, drawn in the cursor's full blue frame (#007AFF);
# nothing when no cursor frame is on screen there.
explorer_cursor_row_top() {
  local x=${1:-$EXPLORER_ROW_X} from=${2:-50} to=${3:-790}
  e2e_pixels "$x" "$from" 1 $((to - from)) 2>/dev/null |
    awk -F'[,:]' -v from="$from" '/#007AFF/ { print $2 + from; exit }'
}
# explorer_cursor_row_within TOP BOTTOM [X FROM TO]: the cursor's frame is on screen between the
# two ys.
explorer_cursor_row_within() {
  local top
  top=$(explorer_cursor_row_top "${@:3}")
  [ -n "$top" ] && [ "$top" -ge "$1" ] && [ "$top" -le "$2" ]
}

# Arrow keys walk the cursor down a list longer than the pane (rows 0 to 21 show); the list
# glides so that the cursor's row stands in the middle of the pane.
e2e_case_explorer_arrow_keys_scroll_the_cursors_row_into_view() {
  local names=() n
  for n in $(seq -w 0 39); do names+=("Board $n"); done
  explorer_write_boards "${names[@]}"
  e2e_check "the overlay appears" keys_start_lumivo || return
  e2e_check "a click on the first row is handled" explorer_click_row 0 board || return
  xdotool mousemove 700 500
  e2e_check "the cursor stands on the first row" \
    e2e_wait_until 10 explorer_cursor_row_within 50 "$EXPLORER_ROW0_Y"
  local first
  first=$(explorer_name_area 0)
  xdotool key --delay 40 --repeat 20 Down
  e2e_check "the list has scrolled" e2e_wait_until 10 explorer_name_area_is_not 0 "$first"
  # Unscrolled, row 20's frame would stand at y 494, at the pane's foot; centred, near 281.
  e2e_check "the cursor's row stands in the middle of the pane" \
    e2e_wait_until 10 explorer_cursor_row_within 260 300
  e2e_wait_screen_settled
  e2e_log "  the cursor's frame stands at y $(explorer_cursor_row_top)"
  e2e_screenshot "$E2E_MODE-explorer-cursor-scrolled-into-view"
  keys_stop_lumivo
}

# explorer_write_listed_boards ID:NAME:PATH...: stores the boards, in that order, each with an
# empty stored state unless its folder has one already.
explorer_write_listed_boards() {
  local list="" board id name path entry folder
  for board in "$@"; do
    IFS=: read -r id name path <<<"$board"
    folder="$E2E_CONFIG/boards/$id"
    mkdir -p "$folder"
    [ -e "$folder/state.json" ] ||
      printf '{"annotations":[],"isBackgroundEnabled":false,"zoomScale":1,"zoomOffset":[0,0]}\n' \
        >"$folder/state.json"
    printf -v entry '{"createdAt":700000000,"id":"%s","name":"%s","path":"%s"}' "$id" "$name" "$path"
    list="$list${list:+,}$entry"
  done
  printf '[%s]\n' "$list" >"$(boards_list)"
}

# Pictures whose file names are not the hash of the program's own PNG form of them, as earlier
# versions, migrated boards and other encoders left them: an orange PNG under a 64-digit id, and a
# blue TIFF under a UUID. Their ids are in EXPLORER_PNG_ID and EXPLORER_TIFF_ID, their files in
# E2E_WORK.
EXPLORER_PNG_ID=aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa
EXPLORER_TIFF_ID=0F0E0D0C-0B0A-4908-8706-0504030201A1
explorer_make_pictures() {
  convert -size 200x140 xc:'#FF8000' -depth 8 "png:$E2E_WORK/explorer-orange.png"
  convert -size 200x140 xc:'#2060C0' -depth 8 -compress lzw "tiff:$E2E_WORK/explorer-blue.tiff"
}

# explorer_write_picture_board ID: the board's state holds two picture items, the orange one at
# (500, 300) and the blue one at (800, 300), each 200 × 140; its Images folder holds their files.
explorer_write_picture_board() {
  local board="$E2E_CONFIG/boards/$1" solid='{"color":{"red":0,"green":0,"blue":0,"opacity":1}}'
  local snips="" x id n=1
  mkdir -p "$board/Images"
  cp "$E2E_WORK/explorer-orange.png" "$board/Images/$EXPLORER_PNG_ID.png"
  cp "$E2E_WORK/explorer-blue.tiff" "$board/Images/$EXPLORER_TIFF_ID.tiff"
  for x in 500:"$EXPLORER_PNG_ID" 800:"$EXPLORER_TIFF_ID"; do
    id=${x#*:} x=${x%%:*}
    snips="$snips${snips:+,}$(printf '{"id":"11111111-2222-4333-8444-55555555550%d","type":"snip","fillStyle":%s,"borderStyle":%s,"points":[[%d,300],[%d,300],[%d,440],[%d,440]],"thickness":0,"cornerRadius":0,"bounds":[[%d,300],[200,140]],"filled":true,"fontWeight":"regular","backgroundImageID":"%s"}' \
      "$n" "$solid" "$solid" "$x" $((x + 200)) $((x + 200)) "$x" "$x" "$id")"
    n=$((n + 1))
  done
  printf '{"annotations":[%s],"isBackgroundEnabled":false,"zoomScale":1,"zoomOffset":[0,0]}\n' \
    "$snips" >"$board/state.json"
}

# Both pictures show in their places: the middle of each is its colour.
explorer_pictures_shown() {
  [ "$(e2e_pixel 600 370)" = "#FF8000" ] && [ "$(e2e_pixel 900 370)" = "#2060C0" ]
}
# explorer_names_pictures ID: the board's stored state still names both pictures.
explorer_names_pictures() {
  e2e_json "$(boards_state "$1")" -r '[.annotations[].backgroundImageID] | join(" ")' \
    && [ "$E2E_JSON" = "$EXPLORER_PNG_ID $EXPLORER_TIFF_ID" ]
}
# explorer_holds_pictures_as_made ID: the board's Images folder holds both pictures' files as
# they were made, under their names.
explorer_holds_pictures_as_made() {
  cmp -s "$E2E_CONFIG/boards/$1/Images/$EXPLORER_PNG_ID.png" "$E2E_WORK/explorer-orange.png" \
    && cmp -s "$E2E_CONFIG/boards/$1/Images/$EXPLORER_TIFF_ID.tiff" "$E2E_WORK/explorer-blue.tiff"
}

EXPLORER_ALPHA=7A1C2D3E-0000-4000-8000-0000000000A1
EXPLORER_PICTURES=7A1C2D3E-0000-4000-8000-0000000000A2

# A board holding a TIFF picture and a PNG not named by its hash, copied with Ctrl+C and Ctrl+V
# in the explorer, shows both pictures after a restart of the program: the copy keeps the files
# its items name.
e2e_case_explorer_a_copied_board_shows_its_pictures_after_a_restart() {
  explorer_make_pictures
  explorer_write_listed_boards "$EXPLORER_ALPHA:Alpha:" "$EXPLORER_PICTURES:Pictures:"
  explorer_write_picture_board "$EXPLORER_PICTURES"
  e2e_check "the overlay appears" keys_start_lumivo || return
  # Rows: Alpha, Pictures. The click opens Alpha; Down puts the cursor on Pictures, unopened.
  e2e_check "a click on Alpha's row is handled" explorer_click_row 0 board || return
  xdotool key Down ctrl+c ctrl+v
  e2e_check "Ctrl+C, Ctrl+V adds the copy 1. Pictures at the root" \
    e2e_wait_until 10 explorer_path_is "1. Pictures" "" || return
  local copy
  copy=$(boards_id_of "1. Pictures")
  e2e_check "the copy's state names both pictures" explorer_names_pictures "$copy"
  e2e_check "the copy holds both picture files as they are, under their names" \
    explorer_holds_pictures_as_made "$copy"
  e2e_log "  the copy's pictures: $(ls "$E2E_CONFIG/boards/$copy/Images" | tr '\n' ' ')"
  keys_stop_lumivo
  e2e_check "the overlay appears again" keys_start_lumivo || return
  # Rows: Alpha, Pictures, 1. Pictures.
  e2e_check "a click on the copy's row is handled" explorer_click_row 2 board || return
  xdotool mousemove 700 600
  e2e_check "the copy shows both pictures" e2e_wait_until 10 explorer_pictures_shown
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-explorer-copy-after-restart"
  e2e_check "the copy's state still names both pictures" explorer_names_pictures "$copy"
  e2e_check "no picture item was dropped" e2e_log_lacks "Marking invalid snip"
  keys_stop_lumivo
}

# A copy an earlier version made names the source's pictures, while its own folder holds them
# under the hash of its PNG form. Opened, it takes the files from the source, whose own stay.
e2e_case_explorer_a_board_copied_by_an_earlier_version_gets_its_pictures_back() {
  local copy=7A1C2D3E-0000-4000-8000-0000000000A3 renamed
  explorer_make_pictures
  explorer_write_listed_boards "$EXPLORER_ALPHA:Alpha:" "$EXPLORER_PICTURES:Pictures:" \
    "$copy:1. Pictures:"
  explorer_write_picture_board "$EXPLORER_PICTURES"
  mkdir -p "$E2E_CONFIG/boards/$copy/Images"
  cp "$E2E_CONFIG/boards/$EXPLORER_PICTURES/state.json" "$E2E_CONFIG/boards/$copy/"
  renamed=$(sha256sum "$E2E_WORK/explorer-orange.png" | cut -d' ' -f1)
  cp "$E2E_WORK/explorer-orange.png" "$E2E_CONFIG/boards/$copy/Images/$renamed.png"
  e2e_check "the overlay appears" keys_start_lumivo || return
  # Rows: Alpha, Pictures, 1. Pictures.
  e2e_check "a click on the copy's row is handled" explorer_click_row 2 board || return
  xdotool mousemove 700 600
  e2e_check "the copy shows both pictures" e2e_wait_until 10 explorer_pictures_shown
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-explorer-earlier-copy-healed"
  e2e_check "the copy's state still names both pictures" explorer_names_pictures "$copy"
  e2e_check "the copy's folder has the PNG as the source has it" \
    cmp -s "$E2E_CONFIG/boards/$copy/Images/$EXPLORER_PNG_ID.png" "$E2E_WORK/explorer-orange.png"
  e2e_check "the source keeps its files as they were" \
    explorer_holds_pictures_as_made "$EXPLORER_PICTURES"
  keys_stop_lumivo
}

# A folder deleted while another board is open: the cursor moves to the board row after it, which
# opens. One Ctrl+Z brings back the folder with its board, and the board that was open.
e2e_case_explorer_one_undo_brings_back_a_deleted_folder_and_the_board_that_was_open() {
  explorer_write_listed_boards "$EXPLORER_ALPHA:Alpha:" "7A1C2D3E-0000-4000-8000-0000000000C1:Beta:Work" \
    "7A1C2D3E-0000-4000-8000-0000000000C2:Delta:"
  e2e_check "the overlay appears" keys_start_lumivo || return
  # Rows: Work, Alpha, Delta. Delta opens; Work takes the cursor and opens: Work, Beta, Alpha, Delta.
  e2e_check "a click on Delta opens it" explorer_click_row 2 board || return
  e2e_check "a click on the folder Work" explorer_click_row 0 folder || return
  xdotool key ctrl+BackSpace
  e2e_check "Ctrl+Backspace deletes the folder and its board" \
    e2e_wait_until 10 boards_unlisted "7A1C2D3E-0000-4000-8000-0000000000C1" || return
  xdotool key ctrl+z
  e2e_check "one Ctrl+Z lists the folder's board again" \
    e2e_wait_until 10 boards_listed "7A1C2D3E-0000-4000-8000-0000000000C1" || return
  xdotool key Escape Escape Escape p
  canvas_drag 500 300 600 350 700 320
  e2e_check "and Delta is open again: a stroke lands on it" \
    e2e_wait_until 10 boards_kinds_are "7A1C2D3E-0000-4000-8000-0000000000C2" "pen"
  keys_stop_lumivo
}

EXPLORER_OUTER_PLAN=7A1C2D3E-0000-4000-8000-0000000000B1
EXPLORER_INNER_PLAN=7A1C2D3E-0000-4000-8000-0000000000B2
EXPLORER_INNER_NOTES=7A1C2D3E-0000-4000-8000-0000000000B3
# Root folders Delta (board Plan) and Gamma, which holds Gamma/Delta (boards Plan and Notes), and
# the root's board Alpha, opened at the start. The rows: Delta, Gamma, Alpha.
explorer_write_folders_of_one_name() {
  explorer_write_listed_boards "$EXPLORER_ALPHA:Alpha:" "$EXPLORER_OUTER_PLAN:Plan:Delta" \
    "$EXPLORER_INNER_PLAN:Plan:Gamma/Delta" "$EXPLORER_INNER_NOTES:Notes:Gamma/Delta"
}
# explorer_board_is ID FULL_PATH: the stored board list has the board (its first entry) at that
# path and name.
explorer_board_is() {
  e2e_json "$(boards_list)" -r --arg id "$1" \
    '[.[] | select(.id == $id)][0] | if .path == "" then .name else .path + "/" + .name end' \
    && [ "$E2E_JSON" = "$2" ]
}
explorer_root_lacks_folder() {
  e2e_json "$(explorer_folders)" --arg name "$1" \
    '[.folders[] | select(.path == "" and .name == $name)] | length == 0' \
    && [ "$E2E_JSON" = true ]
}
explorer_folders_merged() {
  explorer_board_is "$EXPLORER_OUTER_PLAN" "Gamma/Delta/1. Plan" \
    && explorer_board_is "$EXPLORER_INNER_PLAN" "Gamma/Delta/Plan" \
    && explorer_board_is "$EXPLORER_INNER_NOTES" "Gamma/Delta/Notes"
}
explorer_folders_apart() {
  explorer_board_is "$EXPLORER_OUTER_PLAN" "Delta/Plan" \
    && explorer_board_is "$EXPLORER_INNER_PLAN" "Gamma/Delta/Plan" \
    && explorer_board_is "$EXPLORER_INNER_NOTES" "Gamma/Delta/Notes"
}

# Delta dragged onto Gamma, which holds a Delta: the two merge, the moved Plan taking the next
# free number; Ctrl+Z parts them again in one step, Ctrl+Shift+Z merges them again.
e2e_case_explorer_a_folder_dropped_on_one_holding_its_name_merges_with_it() {
  explorer_write_folders_of_one_name
  e2e_check "the overlay appears" keys_start_lumivo || return
  # Input that comes while the board opens is held until it is open: a drag must not begin then.
  e2e_check "the board is open" e2e_wait_until 10 e2e_log_has "Board open and taking input" || return
  xdotool mousemove 700 600
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-explorer-before-merge"
  local from i points
  from=$(explorer_row_y 0)
  points=("$EXPLORER_ROW_X" "$from")
  for i in 2 4 6 8 10 12 14 16 18 20 22 24; do
    points+=("$EXPLORER_ROW_X" $((from + i)))
  done
  e2e_pointer hold "${points[@]}"
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-explorer-folder-over-folder"
  xdotool mouseup 1
  e2e_check "Delta's Plan joins Gamma/Delta as 1. Plan, the boards there stay" \
    e2e_wait_until 10 explorer_folders_merged
  e2e_check "nothing was refused" e2e_log_lacks "Refused a move"
  e2e_check "folders.json has no Delta at the root" \
    e2e_wait_until 10 explorer_root_lacks_folder "Delta"
  e2e_check "a click on Gamma's row is handled" explorer_click_row 0 folder || return
  e2e_check "a click on Gamma/Delta's row is handled" explorer_click_row 1 folder || return
  xdotool mousemove 700 600
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-explorer-merged"
  xdotool key ctrl+z
  e2e_check "one Ctrl+Z parts them as they were" e2e_wait_until 10 explorer_folders_apart
  xdotool key ctrl+shift+z
  e2e_check "Ctrl+Shift+Z merges them again" e2e_wait_until 10 explorer_folders_merged
  keys_stop_lumivo
}

# The same merge by Ctrl+X on Delta and Ctrl+V on Gamma.
e2e_case_explorer_a_folder_cut_and_pasted_into_one_holding_its_name_merges_with_it() {
  explorer_write_folders_of_one_name
  e2e_check "the overlay appears" keys_start_lumivo || return
  # Rows: Delta, Gamma, Alpha. The click opens Alpha; Up twice puts the cursor on Delta.
  e2e_check "a click on Alpha's row is handled" explorer_click_row 2 board || return
  xdotool key Up Up ctrl+x Down ctrl+v
  e2e_check "Delta's Plan joins Gamma/Delta as 1. Plan, the boards there stay" \
    e2e_wait_until 10 explorer_folders_merged
  e2e_check "nothing was refused" e2e_log_lacks "Refused a move"
  e2e_check "folders.json has no Delta at the root" \
    e2e_wait_until 10 explorer_root_lacks_folder "Delta"
  xdotool key ctrl+z
  e2e_check "one Ctrl+Z parts them as they were" e2e_wait_until 10 explorer_folders_apart
  keys_stop_lumivo
}

# A folder list that gives Delta's id to another folder too cannot be merged safely: the drop of
# Delta on Gamma moves nothing, and a warning says why.
e2e_case_explorer_a_merge_that_cannot_be_done_safely_is_refused_with_a_warning() {
  explorer_write_folders_of_one_name
  # The folder list gives Delta's id to a second folder too: moving Delta's records by id would
  # move that one with them.
  local folder=7C2D3E4F-0000-4000-8000-0000000000A1
  printf '{"canonicalCases":{},"folders":[%s,%s]}\n' \
    "{\"createdAt\":700000000,\"id\":\"$folder\",\"isExplicitlyCreated\":true,\"name\":\"Delta\",\"path\":\"\"}" \
    "{\"createdAt\":700000000,\"id\":\"$folder\",\"isExplicitlyCreated\":true,\"name\":\"Elsewhere\",\"path\":\"\"}" \
    >"$(explorer_folders)"
  e2e_check "the overlay appears" keys_start_lumivo || return
  e2e_check "the board is open" e2e_wait_until 10 e2e_log_has "Board open and taking input" || return
  # Rows: Delta, Elsewhere, Gamma, Alpha: Delta is dragged two rows down, onto Gamma.
  local from i points
  from=$(explorer_row_y 0)
  points=("$EXPLORER_ROW_X" "$from")
  for i in 4 8 12 16 20 24 28 32 36 40 44 46; do
    points+=("$EXPLORER_ROW_X" $((from + i)))
  done
  e2e_pointer hold "${points[@]}"
  xdotool mouseup 1
  e2e_check "a warning says the merge cannot be done" \
    e2e_wait_until 10 xdotool search --onlyvisible --name '^Lumivo warning$' || return
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-explorer-merge-refused"
  e2e_check "the log says why, without names" e2e_log_has "Refused a merge of folders: a folder id is listed twice"
  e2e_check "nothing moved" explorer_folders_apart
  xdotool key Return
  e2e_check "the warning closes" \
    e2e_wait_until 10 bash -c "! xdotool search --onlyvisible --name '^Lumivo warning$'"
  keys_stop_lumivo
}

# A double click on a board's row opens its name field in place; the typed name and Return rename
# the board.
e2e_case_explorer_a_double_click_on_a_board_row_renames_it_in_place() {
  e2e_check "the overlay appears" canvas_start || return
  e2e_wait_until 10 boards_count_is 1
  local mark
  mark=$(e2e_log_mark)
  xdotool mousemove "$EXPLORER_ROW_X" "$(explorer_row_y 0)" click --repeat 2 --delay 80 1
  e2e_check "a double click on Main Board's row opens its name field" \
    explorer_await_name_field "$mark" || return
  xdotool key ctrl+a
  xdotool type "Plans"
  e2e_check "Return closes the field" explorer_key_closing_name_field Return || return
  e2e_check "boards.json holds the board as Plans" e2e_wait_until 10 explorer_path_is "Plans" ""
  keys_stop_lumivo
}
e2e_shares_program explorer_a_double_click_on_a_board_row_renames_it_in_place
