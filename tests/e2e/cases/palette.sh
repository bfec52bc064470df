# End-to-end cases of the command palette: opening boards and creating one from the board page,
# running a command from the command page, choosing a font for a selected text, passthrough, and
# the settings page from the tray; read back from the stored board list and board states.

palette_boards() { printf '%s/boards.json' "$E2E_CONFIG"; }
palette_id_of() { jq -r --arg n "$1" '[.[] | select(.name == $n) | .id][0] // empty' "$(palette_boards)" 2>/dev/null; }
palette_state() { printf '%s/boards/%s/state.json' "$E2E_CONFIG" "$1"; }
palette_kinds_are() {
  e2e_json "$E2E_CONFIG/boards/$1/state.json" -r '[.annotations[].type] | join(" ")' \
    && [ "$E2E_JSON" = "$2" ]
}
palette_root_board_listed() {
  jq -e --arg n "$1" 'any(.[]; .name == $n and .path == "")' "$(palette_boards)" >/dev/null 2>&1
}
palette_font_of_texts() {
  jq -r '[.annotations[] | select(.type == "text") | .fontFamily] | join(",")' "$(palette_state "$1")" 2>/dev/null
}
palette_font_is() { [ "$(palette_font_of_texts "$1")" = "$2" ]; }
palette_selected_board_is() {
  jq -e --arg id "$1" '.selectedBoardId == $id' "$E2E_CONFIG/global_state.json" >/dev/null 2>&1
}

# Two boards: "Alpha" at the root (opened first) and "Roadmap" in Work/Plans.
palette_write_two_boards() {
  PALETTE_ALPHA=6B1C2D3E-0000-4000-8000-0000000000A1
  PALETTE_ROADMAP=6B1C2D3E-0000-4000-8000-0000000000B2
  mkdir -p "$E2E_CONFIG/boards/$PALETTE_ALPHA" "$E2E_CONFIG/boards/$PALETTE_ROADMAP"
  printf '[{"createdAt":700000000,"id":"%s","name":"Alpha","path":""},{"createdAt":700000001,"id":"%s","name":"Roadmap","path":"Work/Plans"}]\n' \
    "$PALETTE_ALPHA" "$PALETTE_ROADMAP" >"$E2E_CONFIG/boards.json"
}

palette_start() {
  palette_write_two_boards
  keys_start_lumivo || return 1
}

e2e_case_palette_board_page_opens_and_creates_boards() {
  e2e_check "the overlay appears with the focus" palette_start || return
  xdotool key ctrl+p
  e2e_check "Ctrl+P shows the board page" \
    e2e_wait_until 10 e2e_log_has "Showing command palette with content: boardSelection"
  xdotool type --delay 40 "road"
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-palette-boards-road"
  xdotool key Return
  e2e_check "Return hides the palette" e2e_wait_until 10 e2e_log_has "Hiding command palette"
  xdotool key p
  canvas_drag 300 300 380 340 460 320
  e2e_check "the next stroke lands on Roadmap" \
    e2e_wait_until 10 palette_kinds_are "$PALETTE_ROADMAP" "pen"

  xdotool key ctrl+p
  xdotool type --delay 40 "Ideas"
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-palette-create-ideas"
  xdotool key Return
  e2e_check "Return on the create row adds Ideas at the root" \
    e2e_wait_until 10 palette_root_board_listed "Ideas"
  local ideas
  ideas=$(palette_id_of "Ideas")
  xdotool key r
  canvas_drag 500 200 600 260 700 300
  e2e_check "Ideas is the open board" e2e_wait_until 10 palette_kinds_are "$ideas" "rectangle"
  keys_stop_lumivo
}

e2e_case_palette_command_page_runs_a_command() {
  e2e_check "the overlay appears with the focus" palette_start || return
  xdotool key r
  xdotool key ctrl+shift+p
  e2e_check "Ctrl+Shift+P shows the command page" \
    e2e_wait_until 10 e2e_log_has "Showing command palette with content: commands"
  xdotool type --delay 40 "p"
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-palette-commands-p"
  xdotool key BackSpace
  xdotool type --delay 40 "whiteboard"
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-palette-commands-whiteboard"
  xdotool key Return
  e2e_check "Return runs Show/Hide Whiteboard" \
    e2e_wait_until 10 e2e_log_has "executing Show/Hide Whiteboard"
  e2e_check "the palette stays open" e2e_log_lacks 'Hiding command palette'
  xdotool key Escape
  e2e_check "Escape hides the palette" e2e_wait_until 10 e2e_log_has "Hiding command palette"
  canvas_drag 300 300 400 360 500 420
  e2e_check "the typed p left the rectangle tool alone" \
    e2e_wait_until 10 palette_kinds_are "$PALETTE_ALPHA" "rectangle"
  keys_stop_lumivo
}

# Keys typed in one burst with the key that opens a page, as a quick hand or a busy moment
# delivers them, go into the page's search: the board page creates the board typed, and the
# command page runs the command typed.
e2e_case_palette_keys_typed_at_once_after_opening_go_into_the_search() {
  e2e_check "the overlay appears with the focus" palette_start || return
  # Keys pressed before the board is open are held and handed on later, one a turn.
  e2e_check "the board is open" e2e_wait_until 10 e2e_log_has "Board open and taking input"
  xdotool key ctrl+p type --delay 0 "Quickboard"
  xdotool key Return
  e2e_check "Ctrl+P and Quickboard typed at once create the board Quickboard" \
    e2e_wait_until 10 palette_root_board_listed "Quickboard"
  local quick mark
  quick=$(palette_id_of "Quickboard")
  xdotool key p
  canvas_drag 300 300 380 340 460 320
  e2e_check "  and open it: the next stroke lands on it" \
    e2e_wait_until 10 palette_kinds_are "$quick" "pen"
  mark=$(e2e_log_mark)
  xdotool key ctrl+shift+p type --delay 0 "blackboard"
  xdotool key Return
  e2e_check "Ctrl+Shift+P and blackboard typed at once run Show/Hide Blackboard" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "executing Show/Hide Blackboard"
  keys_stop_lumivo
}

# The same keys typed at once as soon as the overlay has the keyboard, while the board may still
# be opening: what comes before the board is open is held and handed on in the order it came, and
# Return does not overtake the name once a held key has opened the palette.
e2e_case_palette_keys_typed_at_once_after_the_start_keep_their_order() {
  e2e_check "the overlay appears with the focus" palette_start || return
  xdotool key ctrl+p type --delay 0 "Quickboard"
  xdotool key Return
  e2e_check "Ctrl+P, Quickboard and Return create the board Quickboard" \
    e2e_wait_until 10 palette_root_board_listed "Quickboard"
  if e2e_log_has 'input events until the board was open'; then
    e2e_log "  the keys came while the board was being opened, and were held"
  fi
  e2e_check "  and no letter of it ran as a shortcut" e2e_log_lacks "handled via command! clear_annotations" \
    "handled via command! change_tool_circle"
  keys_stop_lumivo
}

e2e_case_palette_font_page_sets_the_family_of_a_selected_text() {
  e2e_check "the overlay appears with the focus" palette_start || return
  xdotool key t
  xdotool mousemove 400 300 click 1
  xdotool type --delay 40 "Hi"
  e2e_wait_until 10 palette_kinds_are "$PALETTE_ALPHA" "text"
  xdotool key Escape
  xdotool key ctrl+a
  xdotool key ctrl+shift+f
  e2e_check "Ctrl+Shift+F shows the font page" \
    e2e_wait_until 10 e2e_log_has "Showing command palette with content: fontFamily"
  xdotool type --delay 40 "dejavu serif"
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-palette-fonts"
  xdotool key Return
  e2e_check "Return stores DejaVu Serif on the text" \
    e2e_wait_until 10 palette_font_is "$PALETTE_ALPHA" "DejaVu Serif"
  e2e_log "  stored family: $(palette_font_of_texts "$PALETTE_ALPHA")"
  xdotool key ctrl+l
  e2e_check "Ctrl+L shows the layer page" \
    e2e_wait_until 10 e2e_log_has "Showing command palette with content: layerSearch"
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-palette-layers"
  keys_stop_lumivo
}

palette_view_shown() { [ -n "$(e2e_overlay_window)" ]; }

e2e_case_palette_passthrough_hides_it_and_brings_it_back() {
  e2e_check "the overlay appears with the focus" palette_start || return
  xdotool key ctrl+p
  e2e_wait_until 10 e2e_log_has "Showing command palette with content: boardSelection"
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-palette-before-passthrough"
  xdotool key super+alt+a
  e2e_check "passthrough on" e2e_wait_until 5 e2e_log_has "Passthrough on"
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-palette-in-passthrough"
  xdotool key super+alt+a
  e2e_check "passthrough off" e2e_wait_until 5 e2e_log_has "Passthrough off"
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-palette-after-passthrough"
  xdotool type --delay 40 "alp"
  xdotool key Return
  e2e_check "the palette is back on its page and takes the keys" \
    e2e_wait_until 10 e2e_log_has "Hiding command palette"
  keys_stop_lumivo
}

# Whether the screen's pixel is the palette's light plate rather than the grey canvas.
# The palette's plate is light (red at least 192) or, with PALETTE_APPEARANCE dark, dark gray
# (red from 24 to 63); the canvas is mid-gray, or black without a compositor.
PALETTE_APPEARANCE=light
palette_plate_at() {
  local pixel red
  pixel=$(canvas_pixel "$1" "$2")
  red=$((16#${pixel:1:2}))
  if [ "$PALETTE_APPEARANCE" = dark ]; then
    [ "$red" -ge 24 ] && [ "$red" -lt 64 ]
  else
    [ "$red" -ge 192 ]
  fi
}

palette_canvas_at() { ! palette_plate_at "$1" "$2"; }

# palette_pixels_alike X1 Y1 X2 Y2: the two screen pixels differ by at most 6 in each channel.
palette_pixels_alike() {
  local first second channel
  first=$(canvas_pixel "$1" "$2")
  second=$(canvas_pixel "$3" "$4")
  e2e_log "  the pixels at $1,$2 and $3,$4: $first $second"
  for channel in 1 3 5; do
    local difference=$((16#${first:channel:2} - 16#${second:channel:2}))
    [ "${difference#-}" -le 6 ] || return 1
  done
}

# The footer's font button switches the page; the panel dragged by its search row stays where it
# was put when it is shown again.
e2e_case_palette_footer_switches_pages_and_the_panel_can_be_dragged() {
  e2e_check "the overlay appears with the focus" palette_start || return
  xdotool key ctrl+shift+p
  e2e_check "Ctrl+Shift+P shows the command page" \
    e2e_wait_until 10 e2e_log_has "Showing command palette with content: commands"
  # The footer's fourth of nine 28-wide buttons, on the 600-wide command page centred on the
  # 1280-wide screen.
  xdotool mousemove 612 679 click 1
  e2e_check "the footer's font button shows the font page" \
    e2e_wait_until 10 e2e_log_has "Showing command palette with content: fontFamily"
  e2e_check "the 300-wide font page covers the middle" e2e_wait_until 10 palette_plate_at 520 400
  # Pressed on the search row's icon, moved 200 right and 100 down.
  "$E2E_HELPER" drag 511,21 530,30 600,60 700,121 711,121
  e2e_check "the panel has moved right" e2e_wait_until 10 palette_plate_at 900 400
  e2e_check "its old place shows the canvas" e2e_wait_until 10 palette_canvas_at 520 400
  e2e_screenshot "$E2E_MODE-palette-dragged"
  xdotool key Escape
  e2e_check "Escape hides it" e2e_wait_until 10 e2e_log_has "Hiding command palette"
  xdotool key ctrl+shift+f
  e2e_check "shown again, it opens where it was dragged" e2e_wait_until 10 palette_plate_at 900 400
  keys_stop_lumivo
}

# A click on the search row, then at once a second press there that moves: Qt hands the panel
# that press as a double click, and it drags the panel all the same.
e2e_case_palette_a_quick_second_press_on_the_search_row_drags_the_panel() {
  e2e_check "the overlay appears with the focus" palette_start || return
  xdotool key ctrl+shift+f
  e2e_check "Ctrl+Shift+F shows the font page" \
    e2e_wait_until 10 e2e_log_has "Showing command palette with content: fontFamily"
  e2e_check "the 300-wide font page covers the middle" e2e_wait_until 10 palette_plate_at 520 400
  # On the search row's icon, moved 200 right and 100 down, well inside a double click's time.
  xdotool mousemove 511 21 click 1 mousedown 1 mousemove 530 30 mousemove 600 60 \
    mousemove 700 121 mousemove 711 121 mouseup 1
  e2e_check "the panel has moved right" e2e_wait_until 10 palette_plate_at 900 400
  e2e_check "its old place shows the canvas" e2e_wait_until 10 palette_canvas_at 520 400
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-palette-dragged-by-a-second-press"
  keys_stop_lumivo
}

# The settings page drags the panel from its background; its controls keep their presses.
palette_dragged_by_the_settings_page_background_in() {
  local appearance=$1
  [ "$appearance" = dark ] && looks_use_dark_appearance
  PALETTE_APPEARANCE=$appearance
  e2e_check "the overlay appears with the focus ($appearance)" palette_start || return 1
  xdotool key ctrl+comma
  e2e_check "Ctrl+, shows the settings page ($appearance)" \
    e2e_wait_until 10 e2e_log_has "Showing command palette with content: settings"
  e2e_check "the 600-wide page covers the middle ($appearance)" \
    e2e_wait_until 10 palette_plate_at 640 400
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-palette-settings-$appearance"
  # The page's footer lies over the bottom toolbar's colour swatches (blue, green, purple): the
  # plate there is as even as beside them, with no swatch showing through it.
  local swatch
  for swatch in 360 388 472; do
    e2e_check "the palette hides the toolbar's swatch at $swatch ($appearance)" \
      e2e_wait_until 10 palette_pixels_alike "$swatch" 678 346 678
  done
  # Pressed on the page's background right of its rows, moved 300 left and 60 down.
  "$E2E_HELPER" drag 900,560 890,566 700,600 600,620
  e2e_check "the panel has moved left ($appearance)" e2e_wait_until 10 palette_plate_at 100 400
  e2e_check "its old right edge shows the canvas ($appearance)" \
    e2e_wait_until 10 palette_canvas_at 920 400
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-palette-settings-dragged-$appearance"
  keys_stop_lumivo
  E2E_EXTRA_ENV=()
  PALETTE_APPEARANCE=light
}

e2e_case_palette_dragged_by_the_settings_page_background() {
  palette_dragged_by_the_settings_page_background_in light
  e2e_new_home
  palette_dragged_by_the_settings_page_background_in dark
}

# palette_bluish X Y: the pixel's blue is well above its red (a blue layer over the row).
palette_bluish() {
  local pixel
  pixel=$(canvas_pixel "$1" "$2")
  e2e_log "  the selected row's pixel: $pixel"
  [ $((16#${pixel:5:2} - 16#${pixel:1:2})) -ge 24 ]
}

# The selected command row lays its own blue over the list's backdrop, in both appearances.
palette_selected_command_row_in() {
  local appearance=$1
  [ "$appearance" = dark ] && looks_use_dark_appearance
  e2e_check "the overlay appears ($appearance)" palette_start || return 1
  xdotool key ctrl+shift+p
  e2e_check "Ctrl+Shift+P shows the command page ($appearance)" \
    e2e_wait_until 10 e2e_log_has "Showing command palette with content: commands"
  xdotool mousemove 700 760
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-palette-selected-command-$appearance"
  # The first row, left of its glyph.
  e2e_check "the selected row is blue ($appearance)" e2e_wait_until 10 palette_bluish 346 61
  keys_stop_lumivo
  E2E_EXTRA_ENV=()
}

e2e_case_palette_selected_command_row_in_light_and_dark() {
  palette_selected_command_row_in light
  palette_selected_command_row_in dark
}
