# End-to-end cases of the canvas's right-click menu, with real pointer and key input: the menu of
# an item under the pointer (only the move and eraser tools hover items) chooses Delete with the
# arrow keys, the empty canvas's menu places a text where it was opened, and a right click on the
# bottom toolbar opens no menu. Each reads the board's stored state.

ctxmenu_shown() { xdotool search --onlyvisible --name '^Lumivo context menu$' >/dev/null 2>&1; }
ctxmenu_hidden() { ! ctxmenu_shown; }
# Whether no menu shows within two seconds.
ctxmenu_stays_hidden() { ! e2e_wait_until 2 ctxmenu_shown; }
ctxmenu_item_count_is() {
  e2e_json "$CANVAS_STATE" '.annotations | length' && [ "$E2E_JSON" = "$1" ]
}

# ctxmenu_text_at X Y: the stored text item reads "Hi", starts at X (within a point) and its line
# holds Y (it was placed centred on Y and grows downwards as it is typed into).
ctxmenu_text_at() {
  jq -e --argjson x "$1" --argjson y "$2" '[.annotations[] | select(.type == "text")][0] as $t
    | $t.text == "Hi" and (($t.points[0][0] - $x) | fabs) <= 1
      and $t.bounds[0][1] < $y and $y < $t.bounds[0][1] + $t.bounds[1][1]' "$CANVAS_STATE" >/dev/null 2>&1
}

e2e_case_the_menu_of_a_hovered_rectangle_deletes_it() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  handles_rectangle 300 200 600 380
  handles_rectangle 800 200 1000 380
  e2e_check "two rectangles are stored" \
    e2e_wait_until 10 canvas_stored_kinds_are "rectangle rectangle"
  xdotool key v
  # Nothing selected: the menu is the hovered item's, with the two selection rows first.
  xdotool mousemove 700 600 click 1
  xdotool mousemove 300 300
  xdotool click 3
  e2e_check "a right click over the first rectangle opens the menu" e2e_wait_until 5 ctxmenu_shown
  e2e_screenshot "$E2E_MODE-context-menu-of-a-rectangle"
  # Select This Item, Add to Selection, Copy, Cut, Delete.
  xdotool key Down Down Down Down Down Return
  e2e_check "the menu closes" e2e_wait_until 5 ctxmenu_hidden
  e2e_check "one rectangle is left" e2e_wait_until 10 ctxmenu_item_count_is 1
  e2e_check "it is the second rectangle" handles_item_is 0 '$a.bounds[0][0] == 800'
  e2e_log "  stored: $(jq -c '[.annotations[].bounds]' "$CANVAS_STATE")"
  keys_stop_lumivo
}
e2e_shares_program the_menu_of_a_hovered_rectangle_deletes_it

e2e_case_text_from_the_empty_canvas_menu_is_placed_where_it_opened() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  xdotool mousemove 400 300
  xdotool click 3
  e2e_check "a right click on the empty canvas opens the menu" e2e_wait_until 5 ctxmenu_shown
  e2e_screenshot "$E2E_MODE-context-menu-of-the-canvas"
  # T is the key shown beside "Text" in the Create submenu.
  xdotool key t
  e2e_check "the menu closes" e2e_wait_until 5 ctxmenu_hidden
  e2e_check "an empty text is placed" e2e_wait_until 10 canvas_stored_kinds_are "text"
  xdotool type Hi
  e2e_check "the typed text is stored where the menu opened" \
    e2e_wait_until 10 ctxmenu_text_at 400 300
  e2e_log "  stored: $(jq -c '[.annotations[] | {text, points, bounds}]' "$CANVAS_STATE")"
  keys_stop_lumivo
}
e2e_shares_program text_from_the_empty_canvas_menu_is_placed_where_it_opened

e2e_case_a_right_click_on_the_bottom_toolbar_opens_no_menu() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  e2e_check "the toolbar is shown" e2e_wait_until 10 toolbar_shown
  xdotool mousemove "$(toolbar_active_tool_x)" "$TOOLBAR_ROW"
  xdotool click 3
  e2e_check "no menu opens over the toolbar" ctxmenu_stays_hidden
  # The same click on the canvas does open it.
  xdotool mousemove 400 300
  xdotool click 3
  e2e_check "the canvas's menu opens beside it" e2e_wait_until 5 ctxmenu_shown
  xdotool key Escape
  e2e_check "Escape closes it" e2e_wait_until 5 ctxmenu_hidden
  keys_stop_lumivo
}
e2e_shares_program a_right_click_on_the_bottom_toolbar_opens_no_menu

# A right click while a rectangle is still being drawn with the left button: the drawing ends
# there, as drawn so far, and the menu opens; the left button let go off the menu and Escape
# leave it so, and the next drag draws a rectangle of its own. Before, the drawing stayed open
# behind the menu and the next drag went on with it from its first corner.
e2e_case_a_right_click_during_a_drag_ends_the_drag() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  xdotool key r
  e2e_pointer hold 400 400 430 420 450 430
  xdotool click 3
  e2e_check "the menu opens" e2e_wait_until 10 ctxmenu_shown || return
  xdotool mousemove 420 380 mouseup 1
  xdotool key Escape
  e2e_check "Escape closes it" e2e_wait_until 10 ctxmenu_hidden || return
  canvas_drag 600 400 650 430 700 450
  e2e_check "the drawing cut by the menu and the next one are stored apart ($(jq -c '[.annotations[].bounds]' "$CANVAS_STATE" 2>/dev/null))" \
    e2e_wait_until 10 e2e_json "$CANVAS_STATE" -e \
    '[.annotations[].bounds | map(map(round))] == [[[400,400],[50,30]],[[600,400],[100,50]]]'
  keys_stop_lumivo
}

# A right click while a text is being typed in place, away from it and on it: the program lives
# on, the text typed is kept, and the canvas's menu opens. Before, the editor handed the press it
# did not take back to the canvas, which handed it to the editor again, until the stack ran out.
e2e_case_a_right_click_while_typing_a_text_opens_the_menu() {
  local row x y
  for row in "away 700 450" "on 410 300"; do
    read -r row x y <<<"$row"
    rm -rf "$E2E_CONFIG/boards" "$E2E_CONFIG/boards.json"
    e2e_check "$row: the overlay appears with the focus" canvas_start || return
    text_open_editor_at 400 300 "$row" || return
    xdotool type --delay 30 Hi
    xdotool mousemove "$x" "$y" click 3
    e2e_check "$row: a right click opens the menu" e2e_wait_until 5 ctxmenu_shown
    e2e_check "$row: the program lives on" kill -0 "$E2E_LUMIVO_PID" || return
    xdotool key Escape
    e2e_check "$row: the typed text is stored" \
      e2e_wait_until 10 bash -c "jq -e '[.annotations[] | select(.type == \"text\")][0].text == \"Hi\"' '$CANVAS_STATE' >/dev/null"
    keys_stop_lumivo
  done
}
