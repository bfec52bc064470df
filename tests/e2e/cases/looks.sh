# End-to-end cases of how the program looks in the light and the dark appearance, and of the
# gestures that change what it shows: an Alt-click with the move tool leaves a copy in place; the
# shortcuts page finds commands by the modifier names its key caps show; the tray menu's items
# carry their commands' glyphs; the canvas's labels follow the appearance.

# The appearance comes from the desktop's palette. A KDE session gives it through kdeglobals: a
# dark colour scheme there gives the program a dark palette.
looks_use_dark_appearance() {
  mkdir -p "$E2E_HOME/.config"
  cat >"$E2E_HOME/.config/kdeglobals" <<'EOF'
[Colors:Button]
BackgroundNormal=49,54,59
ForegroundNormal=239,240,241
[Colors:Window]
BackgroundNormal=42,46,50
ForegroundNormal=239,240,241
[Colors:View]
BackgroundNormal=27,30,32
ForegroundNormal=239,240,241
[Colors:Selection]
BackgroundNormal=61,174,233
ForegroundNormal=239,240,241
[Colors:Tooltip]
BackgroundNormal=49,54,59
ForegroundNormal=239,240,241
EOF
  E2E_EXTRA_ENV=(XDG_CURRENT_DESKTOP=KDE KDE_SESSION_VERSION=5)
}

# The mean luminance (0 to 255) of a rectangle of the display: looks_luminance W H X Y.
looks_luminance() {
  import -window root -crop "$1x$2+$3+$4" +repage -colorspace Gray -format '%[fx:int(255*mean)]' \
    info: 2>/dev/null
}

# The open board's items as compact JSON: [[kind, points], ...].
looks_items() { jq -c '[.annotations[] | [.type, .points]]' "$CANVAS_STATE" 2>/dev/null; }
looks_item_count_is() {
  e2e_json "$CANVAS_STATE" '.annotations | length' && [ "$E2E_JSON" = "$1" ]
}
looks_stays_one_item() { ! e2e_wait_until 2 looks_item_count_is 2 && looks_item_count_is 1; }
# Two items of one kind lying on the same points, with different ids.
looks_two_alike() {
  jq -e '.annotations | length == 2 and .[0].type == .[1].type and .[0].points == .[1].points
    and .[0].id != .[1].id' "$CANVAS_STATE" >/dev/null 2>&1
}

e2e_case_looks_an_alt_click_with_the_move_tool_leaves_a_copy_in_place() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  xdotool key r
  canvas_drag 520 200 640 300 760 400
  e2e_check "a rectangle is drawn" e2e_wait_until 10 looks_item_count_is 1
  xdotool key v
  e2e_wait_until 10 e2e_log_has "handled via command! change_tool_move"
  # On the rectangle's left edge, with Alt held.
  xdotool mousemove 520 300 keydown alt click 1 keyup alt
  e2e_check "the Alt-click leaves a copy exactly on the rectangle" e2e_wait_until 10 looks_two_alike
  e2e_log "  stored: $(looks_items)"
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-looks-alt-click-copy"
  xdotool key ctrl+z
  e2e_check "one undo takes the copy away" e2e_wait_until 10 looks_item_count_is 1
  # A plain click copies nothing.
  xdotool mousemove 520 300 click 1
  e2e_check "a plain click copies nothing" looks_stays_one_item
  keys_stop_lumivo
}

# The shortcuts page (1000 × 700 at the top centre of the 1280 × 800 screen): its search field, and
# the first row of the right column, which takes a lone group.
LOOKS_FIELD=(640 70)
LOOKS_ROW_NAME=(760 161)

e2e_case_looks_the_shortcuts_page_finds_commands_by_the_modifier_names_it_shows() {
  mkdir -p "$E2E_CONFIG"
  # Keys named in their own words on the caps: Ctrl+Home for undo, Ctrl+Shift+Page Up for redo.
  printf '{"undo":{"key":"HOME","modifiers":["command"]},"redo":{"key":"PAGEUP","modifiers":["command","shift"]}}\n' \
    >"$E2E_CONFIG/keybindings.json"
  e2e_check "the overlay appears with the focus" canvas_start || return
  xdotool key shift+slash
  e2e_check "Shift+/ opens the shortcuts page" e2e_wait_until 10 shortcuts_page_shown
  xdotool mousemove "${LOOKS_FIELD[@]}" click 1
  xdotool type --delay 30 "ctrl+shift+b"
  e2e_wait_until 10 looks_one_row_listed
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-looks-shortcuts-search-modifiers"
  local mark
  mark=$(e2e_log_mark)
  xdotool mousemove "${LOOKS_ROW_NAME[@]}" click 1
  e2e_check "the search lists the command whose caps read Ctrl+Shift+B, and its name runs it" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "executing Show/Hide Blackboard"
  xdotool mousemove "${LOOKS_FIELD[@]}" click 1 key ctrl+a
  xdotool type --delay 30 "Undo"
  xdotool mousemove 640 760
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-looks-shortcuts-key-caps"
  keys_stop_lumivo
}

# The open tray menu's window, and whether its glyph column holds paint: the column left of the
# items' titles differs from the menu's plain background over the first rows.
# The first row of the right column shows its key caps (darker than the plain page below).
looks_one_row_listed() {
  local caps blank
  caps=$(looks_luminance 90 14 1010 155)
  blank=$(looks_luminance 90 14 1010 255)
  [ -n "$caps" ] && [ -n "$blank" ] && [ "$caps" -lt "$((blank - 20))" ]
}

looks_tray_menu() { xdotool search --onlyvisible --name '^Lumivo menu$' 2>/dev/null | head -n 1; }
looks_tray_glyphs_painted() {
  local menu
  menu=$(looks_tray_menu) || return 1
  [ -n "$menu" ] || return 1
  eval "$(xdotool getwindowgeometry --shell "$menu")"
  local column background
  column=$(import -window root -crop "18x90+$((X + 4))+$((Y + 4))" +repage -colorspace Gray \
    -format '%[fx:int(1000*standard_deviation)]' info: 2>/dev/null)
  e2e_log "  tray menu glyph column: deviation $column (per mille)"
  [ -n "$column" ] && [ "$column" -gt 20 ]
}

looks_tray_menu_in() {
  local appearance=$1
  tray_start_and_open_menu_in "$appearance" || return 1
  xdotool mousemove 10 790
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-looks-tray-menu-$appearance"
  e2e_check "its items show their commands' glyphs ($appearance)" looks_tray_glyphs_painted
  xdotool key Escape
  E2E_EXTRA_ENV=()
  keys_stop_lumivo
}

e2e_case_looks_the_tray_menu_shows_the_commands_glyphs() {
  looks_tray_menu_in light
  e2e_new_home
  looks_tray_menu_in dark
}

# Draws a rectangle and selects it with the move tool, then shows its size labels while another
# is drawn: one screenshot each.
looks_canvas_labels_in() {
  local appearance=$1
  [ "$appearance" = dark ] && looks_use_dark_appearance
  e2e_check "the overlay appears ($appearance)" canvas_start || return 1
  # The inspector's "Visuals" row: its second switch shows the size labels.
  xdotool mousemove 1172 210 click 1
  e2e_check "the size labels are switched on" \
    e2e_wait_until 10 e2e_log_has "executing Enable/Disable Dimension Labels"
  xdotool key r
  canvas_drag 420 200 520 260 620 340
  e2e_wait_until 10 looks_item_count_is 1
  xdotool key v
  e2e_wait_until 10 e2e_log_has "handled via command! change_tool_move"
  xdotool mousemove 420 270 click 1
  xdotool mousemove 900 600
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-looks-selection-label-$appearance"
  # The label, 20 points below the box's bottom edge at its middle: mostly plate, some text.
  local plate
  plate=$(looks_luminance 70 10 485 359)
  e2e_log "  selection label plate luminance ($appearance): $plate"
  if [ "$appearance" = dark ]; then
    e2e_check "the selection's size label is on a dark plate" test "${plate:-255}" -lt 110
  else
    e2e_check "the selection's size label is on a light plate" test "${plate:-0}" -gt 150
  fi
  xdotool key r
  e2e_pointer hold 700 200 760 260 820 320
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-looks-drawing-label-$appearance"
  xdotool mouseup 1
  E2E_EXTRA_ENV=()
  keys_stop_lumivo
}

e2e_case_looks_the_canvas_labels_follow_the_appearance() {
  [ "$E2E_MODE" = compositor ] || return 0
  looks_canvas_labels_in light
  e2e_new_home
  looks_canvas_labels_in dark
}

looks_texts() { jq -c '[.annotations[] | select(.type == "text") | .text]' "$CANVAS_STATE" 2>/dev/null; }
looks_texts_are() { [ "$(looks_texts)" = "$1" ]; }
looks_edits_started_above() {
  e2e_log_has_at_least $(($1 + 1)) 'Starting to edit text for annotation'
}

looks_empty_text_in() {
  local appearance=$1 started
  [ "$appearance" = dark ] && looks_use_dark_appearance
  e2e_check "the overlay appears ($appearance)" canvas_start || return 1
  xdotool key t
  e2e_wait_until 10 e2e_log_has "handled via command! change_tool_text"
  started=$(e2e_log_count 'Starting to edit text for annotation')
  xdotool mousemove 600 400 click 1
  e2e_check "a click with the text tool opens the editor" \
    e2e_wait_until 10 looks_edits_started_above "$started"
  xdotool mousemove 900 600
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-looks-empty-text-$appearance"
  # The selected space lies right of the click, in the selection's blue.
  e2e_log "  placeholder luminance ($appearance): $(looks_luminance 6 10 601 405)"
  xdotool type --delay 30 "ab"
  xdotool key Return
  e2e_check "the first key replaces the space: the text reads ab" \
    e2e_wait_until 10 looks_texts_are '["ab"]'
  # A new text takes the move tool afterwards: the text tool again.
  xdotool key t
  started=$(e2e_log_count 'Starting to edit text for annotation')
  xdotool mousemove 600 550 click 1
  e2e_wait_until 10 looks_edits_started_above "$started"
  xdotool key Return
  e2e_check "an empty text left at once goes away" looks_stays_one_text
  E2E_EXTRA_ENV=()
  keys_stop_lumivo
}
# The empty text is stored while it is edited; once left, it goes and does not come back.
looks_stays_one_text() {
  e2e_wait_until 10 looks_texts_are '["ab"]' && ! e2e_wait_until 2 looks_texts_are '["ab",""]'
}

e2e_case_looks_an_empty_text_shows_one_selected_space() {
  looks_empty_text_in light
  [ "$E2E_MODE" = compositor ] || return 0
  e2e_new_home
  looks_empty_text_in dark
}

looks_first_dark_on_undo_row() { shortcuts_first_dark_x 900 194 300; }
# The Undo row shows its key caps alone, at the right end of the column: Ctrl and Z begin past
# x 1040 (1057 with the test fonts); a row a shorter search listed there begins further left.
looks_undo_caps_shown() {
  local x
  x=$(looks_first_dark_on_undo_row)
  [ -n "$x" ] && [ "$x" -ge 1040 ]
}
looks_undo_caps_settled() { shortcuts_dark_settled 900 194 300 && [ "$SHORTCUTS_BUTTON_X" -ge 1040 ]; }

e2e_case_looks_recording_shows_the_held_modifiers_and_the_keys_own_name() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  xdotool key shift+slash
  e2e_check "Shift+/ opens the shortcuts page" e2e_wait_until 10 shortcuts_page_shown
  xdotool mousemove "${LOOKS_FIELD[@]}" click 1
  xdotool type --delay 30 "Undo"
  # The second row of the right column: Undo. Hovered, it shows its record button left of its
  # key caps: the first dark thing right of its name moves left. The caps are measured once the
  # list has settled on the whole word: a row a shorter search listed there has other caps.
  local caps_x record_x recordings
  e2e_wait_screen_settled
  e2e_check "the Undo row shows its key caps" e2e_wait_until 5 looks_undo_caps_shown
  # Read once it has settled: a list still laid out showed the row bare for a moment, and the
  # hover was then looked for left of no caps.
  SHORTCUTS_BUTTON_X=
  e2e_wait_until 15 looks_undo_caps_settled
  caps_x=$SHORTCUTS_BUTTON_X
  xdotool mousemove 900 194
  SHORTCUTS_BUTTON_X=
  e2e_check "the row's record button shows" \
    e2e_wait_until 15 shortcuts_dark_settled 900 194 300 "${caps_x:-1000}" ||
    e2e_screenshot "$E2E_MODE-looks-record-button-missing"
  e2e_log "  caps from x $caps_x, the hovered row's first dark x $SHORTCUTS_BUTTON_X"
  record_x=$SHORTCUTS_BUTTON_X
  recordings=$(shortcuts_recordings)
  xdotool mousemove "$((record_x + 6))" 194 click 1
  e2e_check "recording starts" e2e_wait_until 5 shortcuts_recordings_above "$recordings"
  xdotool keydown ctrl keydown alt keydown shift
  xdotool mousemove 640 760
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-looks-recording-modifiers"
  xdotool keydown Home keyup Home keyup shift keyup alt keyup ctrl
  e2e_check "Ctrl+Alt+Shift+Home is recorded for undo" e2e_wait_until 10 shortcuts_stored_is undo \
    '{"key":"Home","modifiers":["command","option","shift"]}'
  e2e_log "  stored: $(shortcuts_stored undo)"
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-looks-recorded-home"
  keys_stop_lumivo
}

# The spread of grey levels (0–255) over the area W×H at X,Y: how much what lies behind a plate
# shows through it.
looks_spread() {
  import -window root -crop "$1x$2+$3+$4" +repage -colorspace Gray \
    -format '%[fx:int(255*(maxima-minima))]' info: 2>/dev/null
}

# A new user's first start puts the welcome board's largest text behind the sidebar: the
# sidebar's plate hides it, and its own label stays clear of it.
looks_welcome_behind_the_sidebar_in() {
  local appearance=$1
  rm -f "$E2E_CONFIG/defaults.conf"
  [ "$appearance" = dark ] && looks_use_dark_appearance
  e2e_check "the overlay appears ($appearance)" shell_start_with_overlay || return 1
  e2e_check "the welcome board opens ($appearance)" \
    e2e_wait_until 10 e2e_log_has "Switched to Welcome board"
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-looks-welcome-behind-the-sidebar-$appearance"
  # The sidebar's empty rows in front of the title's line of text; beside it, on the open
  # canvas, the same line shows at full strength.
  local behind open
  behind=$(looks_spread 170 60 70 110)
  open=$(looks_spread 200 60 300 110)
  e2e_log "  grey levels over the title: $behind behind the sidebar, $open on the canvas"
  e2e_check "the title shows on the canvas ($appearance)" test "${open:-0}" -gt 100
  e2e_check "it does not read through the sidebar ($appearance)" test "${behind:-255}" -lt 16
  E2E_EXTRA_ENV=()
  shell_stop_lumivo
}

e2e_case_looks_the_welcome_title_does_not_read_through_the_sidebar() {
  looks_welcome_behind_the_sidebar_in light
  e2e_new_home
  looks_welcome_behind_the_sidebar_in dark
}
