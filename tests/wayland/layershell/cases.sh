# End-to-end cases under a wlroots compositor with a layer shell, where the overlay is a layer
# surface: it covers the output above a native window (and, under sway, above its panel) and
# shows that window through; keys typed after a show reach it (a text typed in place, Escape,
# Ctrl+Q); a menu and a dialog open above it and take the keyboard, which comes back to the
# overlay; passthrough lets every click and key reach the native window, and none once it is
# off; "lumivo --toggle" and the compositor's own shortcut show and hide it, timed; with two
# outputs of different sizes and scales it covers the one with the focus or the pointer exactly,
# each way; a snip takes its picture through the desktop portal's wlroots backend.

# The routes whose note of the missing system tray was told: a start says nothing of it (the
# dialog case lets it show).
ls_tray_note_told() { printf 'NoTrayNoticeRoutes=sway, labwc, desktop\n' >>"$(e2e_config)/defaults.conf"; }

# ls_shows_as_in PICTURE X Y: the screen's pixel at X,Y is the picture's.
ls_shows_as_in() { ls_grab && [ "$(ls_pixel "$E2E_WORK/shot.png" "$2" "$3")" = "$(ls_pixel "$1" "$2" "$3")" ]; }

# Starts the program and waits until its overlay covers an output and has the keyboard.
ls_start_and_wait_for_overlay() {
  local mark
  mark=$(e2e_log_mark)
  ds_start_lumivo
  e2e_wait_until 60 e2e_log_has_since "$mark" "The overlay's layer surface covers" || return 1
  e2e_wait_until 10 e2e_log_has_since "$mark" "Window became key"
}

# Runs "lumivo --toggle" and waits until the overlay is shown with the keyboard, or hidden.
ls_toggle_to_shown() {
  local mark
  mark=$(e2e_log_mark)
  ds_run_lumivo --toggle
  e2e_wait_until 10 e2e_log_has_since "$mark" "Window became key"
}
ls_toggle_to_hidden() {
  local mark
  mark=$(e2e_log_mark)
  ds_run_lumivo --toggle
  e2e_wait_until 10 e2e_log_has_since "$mark" "Window hidden"
}

# ls_type TEXT: types the text on the virtual keyboard (letters, digits, / . - and _).
ls_type() {
  local text=$1 i c keys=()
  for ((i = 0; i < ${#text}; i++)); do
    c=${text:i:1}
    case $c in
      [a-z0-9]) keys+=("$c") ;;
      [A-Z]) keys+=("shift+${c,,}") ;;
      /) keys+=(slash) ;;
      .) keys+=(dot) ;;
      -) keys+=(minus) ;;
      _) keys+=(shift+minus) ;;
      *) e2e_log "  ls_type: no key for '$c'"; return 1 ;;
    esac
  done
  ds_key "${keys[@]}"
}

# The open board's stored state, in CANVAS_STATE (as the X11 cases find it).
ls_find_state() {
  local id
  id=$(jq -r '.[0].id // empty' "$(e2e_config)/boards.json" 2>/dev/null)
  [ -n "$id" ] || return 1
  CANVAS_STATE="$(e2e_config)/boards/$id/state.json"
}
# The kinds of the stored items, in alphabetical order: "rectangle snip".
ls_stored_kinds_are() { [ "$(ls_stored_kinds)" = "$1" ]; }
ls_stored_kinds() { ls_find_state && jq -r '[.annotations[].type] | sort | join(" ")' "$CANVAS_STATE" 2>/dev/null; }
ls_stored_text_is() {
  ls_find_state && jq -e --arg t "$1" '[.annotations[] | select(.type == "text")][0].text == $t' \
    "$CANVAS_STATE" >/dev/null 2>&1
}

# The stored items' bounds, one line of JSON in paint order.
ls_stored_bounds() { ls_find_state && jq -c '[.annotations[].bounds | map(map(. + 0))]' "$CANVAS_STATE" 2>/dev/null; }
ls_stored_bounds_are() { [ "$(ls_stored_bounds)" = "$1" ]; }

# The native window's colour (click-window's) is on the screen at X Y.
ls_native_drawn_at() { ls_grab && [ "$(ls_pixel "$E2E_WORK/shot.png" "$1" "$2")" = "32,128,64" ]; }

# The pixel at X Y of a new picture differs from LS_PIXEL_BEFORE.
ls_pixel_changed() { ls_grab && [ "$(ls_pixel "$E2E_WORK/shot.png" "$1" "$2")" != "$LS_PIXEL_BEFORE" ]; }

# The native window's lines of a kind since line MARK of its record.
ls_native_lines_since() { tail -n "+$(($1 + 1))" "$E2E_WORK/clicks" | grep -c "^$2" || true; }
ls_native_mark() { wc -l <"$E2E_WORK/clicks"; }
# The native window's last news of the keyboard: it has it.
ls_native_has_keyboard() { [ "$(grep -E '^focus(in|out) ' "$E2E_WORK/clicks" | tail -n 1 | cut -d' ' -f1)" = focusin ]; }
ls_native_keys_since() { tail -n "+$(($1 + 1))" "$E2E_WORK/clicks" | sed -n 's/^key //p' | tr -d '\n'; }

ls_case_overlay_covers_the_output_above_a_native_window() {
  ls_tray_note_told
  e2e_check "a native window is shown" ds_start_native_window "$LS_CLICK_WINDOW" || return
  # Its first exposure comes before its first frame reaches the screen.
  e2e_check "its first frame shows" e2e_wait_until 10 ls_native_drawn_at 640 300 || return
  ls_screenshot "before-overlay"
  local before="$E2E_OUTPUT/$LS_COMPOSITOR-before-overlay.png"
  e2e_check "the overlay appears with the keyboard" ls_start_and_wait_for_overlay || return
  e2e_check "the program took the layer shell's route" \
    e2e_log_has "The overlay is a layer-shell surface (native Wayland)"
  e2e_check "it covers the whole output (was $(ls_overlay_place))" \
    ls_overlay_place_is "0,0,$LS_SIZE_W,$LS_SIZE_H on HEADLESS-1 at 1"
  # Read until the overlay's first frames have been drawn: one taken at once may still be on its
  # way.
  e2e_wait_until 5 ls_shows_as_in "$before" 640 300
  e2e_check "it is see-through: the native window shows as it did ($(ls_pixel "$E2E_WORK/shot.png" 640 300))" \
    ls_shows_as_in "$before" 640 300
  ls_screenshot "overlay-over-native-window"
  # A stroke over the whole width at the very top: under sway, where its panel stands.
  ds_key p
  ds_drag 40 6 1240 6
  e2e_check "the stroke is stored" e2e_wait_until 10 ls_stored_kinds_are "pen"
  ls_screenshot "stroke-along-the-top"
  local pixel
  pixel=$(ls_pixel "$E2E_WORK/shot.png" 640 6)
  e2e_check "the stroke shows at the top of the output, above every window and panel (it is $pixel there)" \
    test "$pixel" != "$(ls_pixel "$before" 640 6)"
  # Hide Others has no list of windows to minimise here: it says so, and the window stays.
  ds_key ctrl+alt+h
  e2e_check "Hide Others says it is not possible in this session" \
    e2e_wait_until 10 e2e_log_has "Hiding other programs is not possible in this session"
  # Clicks in the corners and the middle of the output land on the overlay, none below it.
  local mark
  mark=$(ls_native_mark)
  ds_key v
  ds_click 2 $((LS_SIZE_H - 2))
  ds_click $((LS_SIZE_W - 2)) 30
  ds_click 640 300
  # Then one click through passthrough: the native window gets its clicks in order.
  wl_switch_passthrough "Passthrough on"
  ds_click 900 500
  e2e_wait_until 5 test "$(ls_native_lines_since "$mark" press)" -ge 1
  e2e_check "no click on the overlay reached the window below (it had $(ls_native_lines_since "$mark" press), the one through passthrough)" \
    test "$(ls_native_lines_since "$mark" press)" -eq 1
  ds_stop_native_window
}

# A drag cut short by "lumivo --toggle": the button comes up while the overlay is hidden, so the
# program never hears it. Shown again, the pointer rests on the right panel and then presses on
# the canvas: the new rectangle is drawn where the drag went, as after any other hide.
ls_case_a_drag_after_one_cut_short_by_a_hide_draws_though_the_pointer_crossed_a_panel() {
  ls_tray_note_told
  e2e_check "the overlay appears with the keyboard" ls_start_and_wait_for_overlay || return
  ds_key r
  ds_input press 500 100
  ds_input move 550 130
  ds_input move 600 160
  e2e_check "lumivo --toggle hides it in the middle of the drag" ls_toggle_to_hidden || return
  ds_input move 650 180
  ds_input release
  e2e_check "lumivo --toggle shows it again" ls_toggle_to_shown || return
  e2e_check "the rectangle ends where the hide found it" \
    e2e_wait_until 10 ls_stored_bounds_are '[[[500,100],[100,60]]]'
  # Over the right panel, then a drag on the canvas from the output's corner.
  ds_input move 1200 560
  ds_input move 1220 580
  ds_drag 0 0 120 90
  e2e_check "the next drag draws its rectangle from the corner (was $(ls_stored_bounds))" \
    e2e_wait_until 10 ls_stored_bounds_are '[[[500,100],[100,60]],[[0,0],[120,90]]]'
}

# Starts the program with its overlay and the keyboard; where the portal offers no screen capture
# the settings page opens first, and Escape closes it.
ls_start_past_the_settings_page() {
  ls_tray_note_told
  local mark
  mark=$(e2e_log_mark)
  ls_start_and_wait_for_overlay || return 1
  if e2e_wait_until 2 e2e_log_has_since "$mark" "Showing the settings page"; then
    ds_key escape
    e2e_wait_until 5 e2e_log_has_since "$mark" "Hiding command palette"
  fi
}

# The same cut drag and the pointer over the right panel, then back on the canvas without a
# press: a right click there opens the canvas's menu, and the eraser's click removes the item
# under it, as the panel's missed leave no longer counts it as under the pointer.
ls_case_a_right_click_and_the_eraser_act_after_a_cut_drag_and_a_panel_crossed() {
  e2e_check "the overlay appears with the keyboard" ls_start_past_the_settings_page || return
  ds_key r
  ds_drag 300 300 400 380
  e2e_check "a rectangle is drawn" \
    e2e_wait_until 10 ls_stored_bounds_are '[[[300,300],[100,80]]]' || return
  ds_input press 500 100
  ds_input move 550 130
  ds_input move 600 160
  e2e_check "lumivo --toggle hides it in the middle of a drag" ls_toggle_to_hidden || return
  ds_input move 650 180
  ds_input release
  e2e_check "lumivo --toggle shows it again" ls_toggle_to_shown || return
  e2e_check "the cut drag's rectangle is stored" \
    e2e_wait_until 10 ls_stored_bounds_are '[[[300,300],[100,80]],[[500,100],[100,60]]]' || return
  ds_input move 1200 560
  ds_input move 1220 580
  ds_input move 640 500
  ds_input move 650 510
  ls_grab
  LS_PIXEL_BEFORE=$(ls_pixel "$E2E_WORK/shot.png" 680 530)
  ds_input rclick 650 510
  e2e_check "a right click on the canvas opens its menu" e2e_wait_until 5 ls_pixel_changed 680 530
  ls_screenshot "right-click-after-a-cut-drag"
  ds_key escape
  ds_key e
  ds_input move 300 340
  ds_input move 301 340
  ds_click 300 340
  e2e_check "the eraser's click removes the rectangle under it (was $(ls_stored_bounds))" \
    e2e_wait_until 10 ls_stored_bounds_are '[[[500,100],[100,60]]]'
}

# Ctrl+C then Ctrl+V on a selected rectangle pastes a copy of it, as on X11: the compositor
# announces our own copy twice, and before the second announcement counted as another program's
# copy, so that Ctrl+V pasted the clipboard's picture of the rectangle instead.
ls_case_a_copy_pasted_is_a_copy_of_the_items_not_their_picture() {
  local mark
  e2e_check "the overlay appears with the keyboard" ls_start_past_the_settings_page || return
  ds_key r
  ds_drag 300 300 400 380
  e2e_check "a rectangle is drawn" e2e_wait_until 10 ls_stored_kinds_are "rectangle" || return
  mark=$(e2e_log_mark)
  ds_key v
  ds_click 300 340
  e2e_check "a click on its edge selects it" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "registering undo for selection" || return
  ds_key ctrl+c
  # The pointer moved to where the copy goes, as a user pastes.
  ds_input move 500 500
  ds_input move 600 550
  e2e_check "the copy reaches the clipboard" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "Successfully placed PNG export on clipboard"
  ds_key ctrl+v
  e2e_check "Ctrl+C then Ctrl+V pastes a second rectangle" \
    e2e_wait_until 10 ls_stored_kinds_are "rectangle rectangle"
  e2e_log "  stored: $(ls_stored_kinds)"
  ds_key ctrl+z
  e2e_check "Ctrl+Z takes the paste back" e2e_wait_until 10 ls_stored_kinds_are "rectangle"
}

# Passthrough turned on (Super+Alt+A) while a layers row is dragged: the program lives on, and
# the hot key turns passthrough off again. Before, the overlay's surface was changed under the
# drag the compositor still ran: the program crashed, or stayed in passthrough deaf to keys.
ls_case_passthrough_during_a_layer_row_drag_leaves_the_program_answering() {
  local mark
  e2e_check "the overlay appears with the keyboard" ls_start_past_the_settings_page || return
  mark=$(e2e_log_mark)
  ds_key r
  ds_drag 400 300 500 400
  e2e_check "a rectangle is drawn" e2e_wait_until 10 ls_stored_bounds_are '[[[400,300],[100,100]]]' || return
  ds_input press 140 575
  ds_input move 150 590
  ds_input move 400 500
  e2e_check "its layers row is dragged" \
    e2e_wait_until 5 e2e_log_has_since "$mark" "Dragging the row of layer" || return
  mark=$(e2e_log_mark)
  ds_key super+alt+a
  ds_input move 500 500
  ds_input release
  e2e_check "passthrough turns on once the drag ended" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "Passthrough on"
  e2e_check "the program lives on" kill -0 "$DS_LUMIVO_PID" || return
  mark=$(e2e_log_mark)
  ds_key super+alt+a
  e2e_check "the hot key again turns passthrough off" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "Passthrough off"
  mark=$(e2e_log_mark)
  ds_key o
  e2e_check "and the overlay takes keys again" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "Set current tool to"
}

ls_case_keys_typed_after_a_show_reach_the_overlay() {
  ls_tray_note_told
  e2e_check "a native window is shown" ds_start_native_window "$LS_CLICK_WINDOW" || return
  e2e_check "the overlay appears with the keyboard" ls_start_and_wait_for_overlay || return
  e2e_check "lumivo --toggle hides it" ls_toggle_to_hidden || return
  # The native window has the keyboard back.
  local mark
  mark=$(ls_native_mark)
  ds_key k e y
  e2e_check "keys typed while it is hidden reach the native window ($(ls_native_keys_since "$mark"))" \
    e2e_wait_until 5 test "$(ls_native_keys_since "$mark")" = key
  e2e_check "lumivo --toggle shows it with the keyboard" ls_toggle_to_shown || return
  mark=$(ls_native_mark)
  # The canvas's menu opens above the overlay and takes its keys: T places a text.
  ls_grab
  LS_PIXEL_BEFORE=$(ls_pixel "$E2E_WORK/shot.png" 430 315)
  ds_input rclick 400 300
  e2e_check "a right click opens the canvas's menu there" e2e_wait_until 10 ls_pixel_changed 430 315
  ls_screenshot "context-menu"
  ds_key t
  e2e_check "T in the menu places a text" e2e_wait_until 10 ls_stored_kinds_are "text"
  ls_type Hello
  ds_key escape
  e2e_check "the typed text is stored" e2e_wait_until 10 ls_stored_text_is "Hello"
  ls_screenshot "text-typed-in-place"
  e2e_check "no key reached the native window below ($(ls_native_keys_since "$mark"))" \
    test -z "$(ls_native_keys_since "$mark")"
  ds_key ctrl+q
  e2e_check "Ctrl+Q quits" e2e_wait_until 10 e2e_has_ended "$DS_LUMIVO_PID"
  DS_LUMIVO_PID=""
  ds_stop_native_window
}

ls_case_a_dialog_and_the_palette_open_above_the_overlay_and_take_the_keys() {
  local mark
  mark=$(e2e_log_mark)
  e2e_check "the overlay appears with the keyboard" ls_start_and_wait_for_overlay || return
  # Without a tray (labwc here; swaybar has one), its note is the first box above the overlay,
  # told as soon as the route to the global commands is known.
  e2e_wait_until 20 e2e_log_has_since "$mark" "Global shortcuts in this session: DesktopShortcutRoute::Mechanism::commandLine"
  if e2e_wait_until 2 e2e_log_has_since "$mark" "This desktop shows no system tray, so"; then
    [ "$LS_COMPOSITOR" != labwc ] || e2e_check "it tells how to bind the keys in labwc's rc.xml" \
      e2e_log_has_since "$mark" "section of labwc's rc.xml (~/.config/labwc/rc.xml), then run labwc --reconfigure: <keybind key=\"W-A-f\"><action name=\"Execute\""
    e2e_check "the note of the missing tray opens above the overlay with the keyboard" \
      e2e_wait_until 20 e2e_log_has_since "$mark" "A window above the overlay has the keyboard: QMessageBox"
    ls_screenshot "tray-note-above-the-overlay"
    mark=$(e2e_log_mark)
    ds_key return
    e2e_check "Return closes it and the overlay has the keyboard again" \
      e2e_wait_until 10 e2e_log_has_since "$mark" "Window became key"
  else
    e2e_log "  $LS_COMPOSITOR's panel has a system tray: no note"
  fi
  # The image dialog: a path typed into it imports the picture.
  local picture="$E2E_WORK/picture.png"
  convert -size 160x100 gradient:'#d03030-#3050d0' "$picture"
  chmod 644 "$picture"
  mark=$(e2e_log_mark)
  ds_key ctrl+k
  e2e_check "Ctrl+K opens the image dialog above the overlay with the keyboard" \
    e2e_wait_until 20 e2e_log_has_since "$mark" "A window above the overlay has the keyboard: QFileDialog" || return
  ls_screenshot "file-dialog-above-the-overlay"
  ds_key ctrl+a
  ls_type "$picture"
  mark=$(e2e_log_mark)
  ds_key return
  e2e_check "the path typed into it inserts the picture" e2e_wait_until 10 ls_stored_kinds_are "snip"
  e2e_check "the overlay has the keyboard again" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "Window became key"
  # The settings page names the route in its see-through row.
  mark=$(e2e_log_mark)
  ls_grab
  LS_PIXEL_BEFORE=$(ls_pixel "$E2E_WORK/shot.png" 640 105)
  ds_key ctrl+comma
  e2e_check "Ctrl+, shows the settings page, whose see-through row is available" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "Capability available: See-through overlay"
  e2e_check "and names the route" e2e_log_has_since "$mark" \
    "Capability route: See-through overlay - a Wayland layer-shell surface, above every window"
  e2e_check "the page is drawn above the overlay" e2e_wait_until 10 ls_pixel_changed 640 105
  ls_screenshot "settings-page"
  ds_key escape
  # The palette, a panel of the overlay, takes the typed text.
  mark=$(e2e_log_mark)
  ds_key ctrl+shift+p
  e2e_check "Ctrl+Shift+P shows the command page" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "Showing command palette with content: commands"
  ls_type rectangle
  ls_screenshot "palette-above-the-overlay"
  ds_key return
  e2e_check "Return runs the command found (a rectangle tool)" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "Set current tool to rectangle"
  ds_key escape
  e2e_check "Escape hides the palette" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "Hiding command palette"
  ds_drag 500 300 700 450
  e2e_check "the next drag draws a rectangle" e2e_wait_until 10 ls_stored_kinds_are "rectangle snip"
}

# The passthrough checks shared with GNOME and KDE Plasma (../passthrough.sh): the overlay
# takes the keyboard at each show of its own; nothing to activate here.
ls_activate() { :; }
ls_overlay_hidden() { e2e_log_has_since "$WL_TOGGLE_MARK" "Window hidden"; }
ls_overlay_shown() { e2e_log_has_since "$WL_TOGGLE_MARK" "The overlay's layer surface covers"; }
ls_pixel_of() { ls_pixel "$@"; }

ls_case_passthrough_clicks_and_keys_reach_the_native_window_below() {
  ls_tray_note_told
  e2e_check "a native window is shown" ds_start_native_window "$LS_CLICK_WINDOW" || return
  e2e_check "the overlay appears with the keyboard" ls_start_and_wait_for_overlay || return
  ds_key p
  wl_check_clicks_pass ls
  local mark
  mark=$(ls_native_mark)
  ds_key p a s s
  e2e_check "keys typed in passthrough reach the native window ($(ls_native_keys_since "$mark"))" \
    e2e_wait_until 5 test "$(ls_native_keys_since "$mark")" = pass
  # Hidden and shown again (a new surface), the overlay keeps letting clicks through.
  ds_key super+alt+f
  e2e_check "Super+Alt+F (the compositor's shortcut) hides the overlay" \
    e2e_wait_until 10 e2e_log_has "Window hidden"
  mark=$(e2e_log_mark)
  ds_key super+alt+f
  e2e_check "pressed again, it shows it" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "The overlay's layer surface covers"
  local expected
  expected=$(($(ds_native_presses) + 3))
  wl_click_three_times
  e2e_check "shown again, every click reaches the native window ($(ds_native_presses) of $expected in all)" \
    e2e_wait_until 5 wl_native_has_presses "$expected"
  wl_check_clicks_pass_after_toggles ls
  wl_check_no_click_passes
  mark=$(ls_native_mark)
  # Passthrough is on again after that check: off once more, keys reach the overlay.
  wl_switch_passthrough "Passthrough off"
  e2e_check "the overlay has the keyboard again" e2e_wait_until 10 e2e_log_has "Window became key"
  ds_key o f f
  e2e_check "keys typed after passthrough is off stay on the overlay ($(ls_native_keys_since "$mark"))" \
    test -z "$(ls_native_keys_since "$mark")"
  ds_stop_native_window
}

# The times from the command to the overlay shown and hidden, as the native window below sees
# them: the compositor takes the keyboard from it as it maps the overlay, and gives it back as
# it takes the overlay off (the pointer's crossings come only with the pointer's next move).
ls_collect_keyboard_events() {
  sed -n 's/^focusout /shown /p; s/^focusin /hidden /p' "$E2E_WORK/clicks" >"$(lt_events_file)"
}
ls_latency_start() {
  ls_new_home
  ls_tray_note_told
  ls_start_and_wait_for_overlay || return 1
  # The native window has heard that the keyboard went to the overlay: Qt reports a window's
  # activation after a round trip to the compositor, so a loss and a return that both reach it
  # within one trip (a hide pressed before it heard of the loss) come out as no change at all.
  e2e_wait_until 10 ls_native_lost_keyboard
}
ls_native_lost_keyboard() { ! ls_native_has_keyboard; }
ls_native_takes_keyboard_on_a_click() { ls_native_has_keyboard || { ds_click 640 500; return 1; }; }
ls_case_toggle_and_the_shortcut_show_and_hide_with_times() {
  e2e_check "a native window is shown" ds_start_native_window "$LS_CLICK_WINDOW" || return
  # The native window has the keyboard: a click gives it (again, where the window took the first
  # one before it could take the keyboard).
  ds_click 640 500
  e2e_check "the native window has the keyboard" \
    e2e_wait_until 10 ls_native_takes_keyboard_on_a_click || return
  LT_COLLECT=ls_collect_keyboard_events
  e2e_log "  $LS_COMPOSITOR: lumivo --toggle run from another client"
  lt_measure ls_latency_start ls_stop_lumivo ds_run_lumivo --toggle
  e2e_log "  $LS_COMPOSITOR: Super+Alt+F, the compositor's shortcut running lumivo --toggle"
  lt_measure ls_latency_start ls_stop_lumivo ds_key super+alt+f
  LT_COLLECT=true
  ds_stop_native_window
}

# Shows the overlay again with --toggle and checks that it covers the rectangle given, on that
# output and at that scale.
ls_show_again_on() {
  local place=$1
  ls_toggle_to_hidden || return 1
  "ls_${LS_COMPOSITOR}_focus" "$2"
  ls_toggle_to_shown || return 1
  e2e_wait_until 5 ls_overlay_place_is "$place"
}
# The output that has the focus: sway's focus command; under labwc, the one under the pointer,
# which a click there moves.
ls_sway_focus() {
  local mark
  mark=$(e2e_log_mark)
  ls_swaymsg focus output "$1" >/dev/null
  # A running program hears of it over sway's IPC.
  [ -z "${DS_LUMIVO_PID:-}" ] || e2e_wait_until 10 e2e_log_has_since "$mark" "sway's focused output: $1"
}
ls_labwc_focus() {
  case $1 in
    HEADLESS-1) ds_click 640 400 ;;
    *) ds_click $((LS_SIZE_W + 640)) 360 ;;
  esac
}
ls_sway_add_output() {
  # Made once in a session; a case after the one that made it turns it on again.
  ls_swaymsg -t get_outputs | jq -e 'any(.[]; .name == "HEADLESS-2")' >/dev/null \
    || ls_swaymsg create_output >/dev/null
  ls_swaymsg output HEADLESS-2 enable resolution "$LS_SECOND_MODE" scale "$LS_SECOND_SCALE" \
    position "$LS_SIZE_W" 0 bg '#6e3aa5' solid_color >/dev/null
}
ls_labwc_add_output() {
  # labwc makes its headless outputs at the start: the second one is made by the session, off.
  ds_run WAYLAND_DISPLAY="$LS_WAYLAND" wlr-randr --output HEADLESS-2 --on --custom-mode "$LS_SECOND_MODE" \
    --scale "$LS_SECOND_SCALE" --pos "$LS_SIZE_W,0"
}
ls_sway_remove_output() { ls_swaymsg output HEADLESS-2 disable >/dev/null; }
ls_labwc_remove_output() { ds_run WAYLAND_DISPLAY="$LS_WAYLAND" wlr-randr --output HEADLESS-2 --off; }
ls_second_output_ready() { ls_outputs | grep -q "^HEADLESS-2 $LS_SIZE_W,0,$LS_SECOND_MODE $LS_SECOND_SCALE"; }

# The last case of each compositor's run (cases run in the order of their names): after labwc
# 0.8 has turned an output on and off, the first press of the next program's overlay reaches no
# surface.
ls_case_with_two_outputs_the_overlay_covers_the_focused_one_exactly_each_way() {
  ls_tray_note_told
  "ls_${LS_COMPOSITOR}_add_output"
  e2e_check "a second output: $LS_SECOND_MODE at scale $LS_SECOND_SCALE, right of the first" \
    e2e_wait_until 10 ls_second_output_ready || { e2e_log "  outputs: $(ls_outputs | tr '\n' ';')"; return; }
  # The pointer moves over both outputs now (the second is no taller than the first).
  ds_input layout $((LS_SIZE_W + LS_SECOND_W)) "$LS_SIZE_H"
  "ls_${LS_COMPOSITOR}_focus" HEADLESS-1
  e2e_check "the overlay appears" ls_start_and_wait_for_overlay || return
  local first="0,0,$LS_SIZE_W,$LS_SIZE_H on HEADLESS-1 at 1" second="$LS_SECOND_RECT on HEADLESS-2 at $LS_SECOND_SCALE"
  e2e_check "it covers the first output exactly (was $(ls_overlay_place))" \
    e2e_wait_until 5 ls_overlay_place_is "$first"
  e2e_check "shown again with the second focused, it covers the second exactly (was $(ls_overlay_place))" \
    ls_show_again_on "$second" HEADLESS-2
  ds_key p
  ds_drag $((LS_SIZE_W + 60)) 700 $((LS_SIZE_W + 1220)) 700
  e2e_check "a stroke drawn on it is stored" e2e_wait_until 10 ls_stored_kinds_are "pen"
  ls_screenshot "overlay-on-the-second-output"
  e2e_check "and back on the first, it covers the first exactly (was $(ls_overlay_place))" \
    ls_show_again_on "$first" HEADLESS-1
  ls_screenshot "overlay-back-on-the-first-output"
  "ls_${LS_COMPOSITOR}_remove_output"
  ds_input layout "$LS_SIZE_W" "$LS_SIZE_H"
}

# The desktop's picture behind the snip: the portal's wlroots backend takes it (through grim).
ls_case_a_snip_captures_the_native_window_through_the_portal() {
  ls_tray_note_told
  e2e_check "a native window is shown" ds_start_native_window "$LS_CLICK_WINDOW" || return
  e2e_check "the overlay appears with the keyboard" ls_start_and_wait_for_overlay || return
  ds_key s
  ds_drag 800 200 1000 350
  e2e_check "the snip holds a picture" e2e_wait_until 20 e2e_has_snip_image
  local image
  image=$(e2e_snip_image)
  [ -n "$image" ] && cp "$image" "$E2E_OUTPUT/$LS_COMPOSITOR-snip-picture.png"
  e2e_check "the snip shows the native window below (green)" \
    test "$(ls_pixel "$image" 10 10)" = "32,128,64"
  e2e_check "the overlay is back with the keyboard" e2e_wait_until 10 e2e_log_has "Window became key"
  ls_screenshot "snip"
  ds_stop_native_window
}

# The output the overlay covers unplugged while it is shown: the overlay comes back on the output
# left, taking drags there, and the next --toggle hides it. Before, the compositor closed its
# surface and the program still counted it as shown: nothing was drawn, and the next --toggle
# only hid what no longer showed. (Named to run after the case above, for the same reason.)
ls_case_with_two_outputs_the_overlay_moves_when_its_output_goes() {
  # labwc 0.8 leaves the next overlay's first press without a surface once an output was turned
  # off (see above): the case runs under sway.
  if [ "$LS_COMPOSITOR" != sway ]; then
    e2e_log "  under sway only"
    return
  fi
  ls_tray_note_told
  "ls_${LS_COMPOSITOR}_add_output"
  e2e_check "a second output" e2e_wait_until 10 ls_second_output_ready || return
  ds_input layout $((LS_SIZE_W + LS_SECOND_W)) "$LS_SIZE_H"
  "ls_${LS_COMPOSITOR}_focus" HEADLESS-1
  local mark
  mark=$(e2e_log_mark)
  e2e_check "the overlay appears" ls_start_and_wait_for_overlay || return
  if e2e_wait_until 2 e2e_log_has_since "$mark" "Showing the settings page"; then
    ds_key escape
  fi
  e2e_check "shown again on the second output" \
    ls_show_again_on "$LS_SECOND_RECT on HEADLESS-2 at $LS_SECOND_SCALE" HEADLESS-2 || return
  "ls_${LS_COMPOSITOR}_remove_output"
  ds_input layout "$LS_SIZE_W" "$LS_SIZE_H"
  e2e_check "the overlay covers the output left (was $(ls_overlay_place))" \
    e2e_wait_until 10 ls_overlay_place_is "0,0,$LS_SIZE_W,$LS_SIZE_H on HEADLESS-1 at 1"
  mark=$(e2e_log_mark)
  ds_key r
  e2e_check "it takes the keys: R picks the rectangle tool" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "Set current tool to rectangle"
  ds_drag 400 300 500 400
  e2e_check "a drag there draws a rectangle" \
    e2e_wait_until 10 ls_stored_bounds_are '[[[400,300],[100,100]]]'
  e2e_check "  of the rectangle tool (was $(ls_stored_kinds))" ls_stored_kinds_are rectangle
  ls_screenshot "overlay-after-its-output-went"
  e2e_check "the next --toggle hides it" ls_toggle_to_hidden
}
