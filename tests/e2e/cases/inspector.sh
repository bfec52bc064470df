# End-to-end case of the inspector on a 1280 × 800 display: pinned open on a first start, its
# 200-point panel stands 20 points from the right edge and 30 down (x 1060 … 1260); its sections
# follow one another from y 78, each a 24-point title row above its content; with a rectangle
# selected the shape section's stroke-width field stands below the window, zoom and colour
# sections. Closed, it
# is a strip on the right edge from y 300 to 508. Each step reads the stored state.

INSPECTOR_PIN_X=1088
INSPECTOR_HEADER_Y=58
INSPECTOR_FIELD_X=1160
INSPECTOR_STROKE_FIELD_Y=534
INSPECTOR_TITLE_X=1110
INSPECTOR_POSITION_TITLE_Y=610
# A point inside the open panel, below its sections, and one on the closed strip.
INSPECTOR_INSIDE_X=1150
INSPECTOR_INSIDE_Y=700
INSPECTOR_STRIP_X=1275
INSPECTOR_STRIP_Y=400

inspector_global_state() { printf '%s/global_state.json' "$E2E_CONFIG"; }
# The drag's steps are added one by one: the stored width may miss by a rounding error.
inspector_thickness_is() {
  e2e_json "$CANVAS_STATE" -e --argjson wanted "$1" \
    '(.annotations[0].thickness - $wanted) | fabs < 0.001'
}
inspector_global_check() { jq -e "$1" "$(inspector_global_state)" >/dev/null 2>&1; }
inspector_pixel_is() { [ "$(canvas_pixel "$INSPECTOR_INSIDE_X" "$INSPECTOR_INSIDE_Y")" = "$1" ]; }
inspector_pixel_is_not() { [ "$(canvas_pixel "$INSPECTOR_INSIDE_X" "$INSPECTOR_INSIDE_Y")" != "$1" ]; }

e2e_case_inspector_drag_pin_hover_and_sections() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  xdotool key r
  canvas_drag 400 250 500 320 640 420
  e2e_check "the rectangle is stored" e2e_wait_until 10 canvas_stored_kinds_are "rectangle"
  xdotool key ctrl+a
  local before
  before=$(jq '.annotations[0].thickness' "$CANVAS_STATE")
  e2e_log "  stroke width before: $before"
  e2e_screenshot "$E2E_MODE-inspector-open"

  # 20 points at 0.05 a point: one more.
  local x=$INSPECTOR_FIELD_X y=$INSPECTOR_STROKE_FIELD_Y
  "$E2E_HELPER" drag "$x,$y" "$((x + 2)),$y" "$((x + 5)),$y" "$((x + 10)),$y" "$((x + 15)),$y" \
    "$((x + 20)),$y"
  e2e_check "dragging the stroke-width field stores width $before + 1" \
    e2e_wait_until 10 inspector_thickness_is "$(jq -n "$before + 1")"
  xdotool key ctrl+z
  e2e_check "Ctrl+Z gives the rectangle its width back" \
    e2e_wait_until 10 inspector_thickness_is "$before"

  xdotool mousemove "$INSPECTOR_TITLE_X" "$INSPECTOR_POSITION_TITLE_Y" click 1
  e2e_check "clicking the Position title collapses it in the saved state" \
    e2e_wait_until 10 inspector_global_check '.expandedSections | index("position") | not'

  local open_pixel
  open_pixel=$(canvas_pixel "$INSPECTOR_INSIDE_X" "$INSPECTOR_INSIDE_Y")
  xdotool mousemove "$INSPECTOR_PIN_X" "$INSPECTOR_HEADER_Y" click 1
  e2e_check "the pin button unpins the panel in the saved state" \
    e2e_wait_until 10 inspector_global_check '.isRightToolbarPinned == false'
  xdotool key p
  canvas_drag 300 600 350 620 420 640
  e2e_check "drawing closes the unpinned panel" e2e_wait_until 10 inspector_pixel_is_not "$open_pixel"
  # Once it has closed: the strip opens a closed panel, not one still on its way out.
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-inspector-closed"
  xdotool mousemove "$INSPECTOR_STRIP_X" "$INSPECTOR_STRIP_Y"
  e2e_check "the pointer on the right-edge strip opens it" \
    e2e_wait_until 10 inspector_pixel_is "$open_pixel"
  keys_stop_lumivo

  e2e_check "the overlay appears again" canvas_start || return
  keys_stop_lumivo
  e2e_check "after a restart the panel is still unpinned" \
    inspector_global_check '.isRightToolbarPinned == false'
  e2e_check "after a restart Position is still collapsed" \
    inspector_global_check '(.expandedSections | index("position") | not) and (.expandedSections | index("shape"))'
}

# With a rectangle and a text selected and the panel scrolled by five wheel steps, the text
# section's Bold button; five steps further, the layout section's width field.
INSPECTOR_BOLD_X=1129
INSPECTOR_BOLD_Y=298
INSPECTOR_WIDTH_X=1110
INSPECTOR_WIDTH_Y=385

inspector_text_is_bold() {
  jq -e '[.annotations[] | select(.type == "text")][0].fontWeight == "bold"' "$CANVAS_STATE" \
    >/dev/null 2>&1
}
inspector_rectangle_width_is() {
  jq -e --argjson wanted "$1" \
    '([.annotations[] | select(.type == "rectangle")][0].bounds[1][0] - $wanted) | fabs < 0.5' \
    "$CANVAS_STATE" >/dev/null 2>&1
}

e2e_case_inspector_sections_bold_and_width() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  xdotool key r
  canvas_drag 300 250 400 300 450 350
  e2e_check "the rectangle is stored" e2e_wait_until 10 canvas_stored_kinds_are "rectangle"
  xdotool key t
  xdotool mousemove 300 500 click 1
  xdotool type Hello
  xdotool key Escape
  e2e_check "the text is stored" e2e_wait_until 10 canvas_stored_kinds_are "rectangle text"
  xdotool key ctrl+a
  xdotool mousemove 1150 600 click 5 click 5 click 5 click 5 click 5
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-inspector-sections"
  xdotool mousemove "$INSPECTOR_BOLD_X" "$INSPECTOR_BOLD_Y" click 1
  e2e_check "clicking Bold makes the text bold" e2e_wait_until 10 inspector_text_is_bold
  xdotool mousemove 1150 600 click 5 click 5 click 5 click 5 click 5
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-inspector-sections-lower"
  local before
  before=$(jq '[.annotations[] | select(.type == "rectangle")][0].bounds[1][0]' "$CANVAS_STATE")
  xdotool mousemove "$INSPECTOR_WIDTH_X" "$INSPECTOR_WIDTH_Y" click 1
  xdotool key ctrl+a
  xdotool type 200
  xdotool key Return
  e2e_log "  rectangle width before: $before"
  e2e_check "200 in the width field makes the rectangle 200 wide" \
    e2e_wait_until 10 inspector_rectangle_width_is 200
  e2e_screenshot "$E2E_MODE-inspector-width"
  xdotool key ctrl+z
  e2e_check "Ctrl+Z gives the rectangle its width back" \
    e2e_wait_until 10 inspector_rectangle_width_is "$before"
  keys_stop_lumivo
}

# With a rectangle selected and nothing scrolled, the position section's X field, below the shape
# section.
INSPECTOR_X_FIELD_X=1116
INSPECTOR_X_FIELD_Y=642

inspector_rectangle_x_is() {
  jq -e --argjson wanted "$1" \
    '([.annotations[] | select(.type == "rectangle")][0].bounds[0][0] - $wanted) | fabs < 0.5' \
    "$CANVAS_STATE" >/dev/null 2>&1
}

# X follows an arrow-key nudge: Up in the X field then steps from the nudged position. A drag
# over the stroke-width field's number moves it while the field has the focus.
e2e_case_inspector_x_follows_a_nudge_and_a_focused_field_drags() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  xdotool key r
  canvas_drag 400 250 500 320 640 420
  e2e_check "the rectangle is stored" e2e_wait_until 10 canvas_stored_kinds_are "rectangle"
  xdotool key ctrl+a
  local x
  x=$(jq '.annotations[0].bounds[0][0]' "$CANVAS_STATE")
  e2e_log "  x before: $x"
  xdotool key shift+Right
  e2e_check "Shift+Right stores the rectangle 10 points to the right" \
    e2e_wait_until 10 inspector_rectangle_x_is "$(jq -n "$x + 10")"
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-inspector-x-after-nudge"
  xdotool mousemove "$INSPECTOR_X_FIELD_X" "$INSPECTOR_X_FIELD_Y" click 1
  xdotool key Up
  e2e_check "Up in the X field steps from the nudged X" \
    e2e_wait_until 10 inspector_rectangle_x_is "$(jq -n "$x + 11")"

  local before
  before=$(jq '.annotations[0].thickness' "$CANVAS_STATE")
  local fx=$INSPECTOR_FIELD_X fy=$INSPECTOR_STROKE_FIELD_Y
  xdotool mousemove "$fx" "$fy" click 1
  # 20 points at 0.05 a point, over the number being typed: one more.
  "$E2E_HELPER" drag "$fx,$fy" "$((fx + 2)),$fy" "$((fx + 5)),$fy" "$((fx + 10)),$fy" \
    "$((fx + 15)),$fy" "$((fx + 20)),$fy"
  e2e_check "dragging the focused stroke-width field stores width $before + 1" \
    e2e_wait_until 10 inspector_thickness_is "$(jq -n "$before + 1")"
  keys_stop_lumivo
}

# With a rectangle alone selected, the preset button at the right end of the stroke-width field.
INSPECTOR_STROKE_PRESETS_X=1221

# inspector_pick_stroke_preset DOWNS: opens the stroke-width field's presets and picks the one
# that many rows down, by the keyboard.
inspector_pick_stroke_preset() {
  xdotool mousemove "$INSPECTOR_STROKE_PRESETS_X" "$INSPECTOR_STROKE_FIELD_Y" click 1
  e2e_wait_screen_settled
  xdotool key --repeat "$1" Down
  xdotool key Return
}

# Each preset picked is one undo step, the second one picked on the field built anew after the
# first: one Ctrl+Z takes back the whole pick.
e2e_case_inspector_a_picked_preset_is_one_undo_step() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  xdotool key r
  canvas_drag 400 250 500 320 640 420
  e2e_check "the rectangle is stored" e2e_wait_until 10 canvas_stored_kinds_are "rectangle"
  xdotool key ctrl+a
  local before
  before=$(jq '.annotations[0].thickness' "$CANVAS_STATE")
  e2e_log "  stroke width before: $before"
  # The presets: 0.1, 0.2, 0.25, 0.5, 1, 1.5, 2, 3, 4.
  inspector_pick_stroke_preset 5
  e2e_check "the first pick stores width 1" e2e_wait_until 10 inspector_thickness_is 1
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-inspector-first-preset"
  inspector_pick_stroke_preset 9
  e2e_check "the second pick stores width 4" e2e_wait_until 10 inspector_thickness_is 4
  xdotool mousemove 700 600
  xdotool key ctrl+z
  e2e_check "one Ctrl+Z gives back the first pick's width" \
    e2e_wait_until 10 inspector_thickness_is 1
  xdotool key ctrl+z
  e2e_check "a second Ctrl+Z gives back the width before" \
    e2e_wait_until 10 inspector_thickness_is "$before"
  keys_stop_lumivo
}

# With the zoom off, the zoom section's offset fields are disabled; the dark boards button above
# them shows a tooltip.
INSPECTOR_DARK_BOARDS_X=1148
INSPECTOR_DARK_BOARDS_Y=182
INSPECTOR_ZOOM_X_FIELD_X=1100
INSPECTOR_ZOOM_X_FIELD_Y=318

# inspector_tooltip_area: a digest of where a tooltip shows, under the dark boards button.
inspector_tooltip_area() {
  e2e_screen_digest $((INSPECTOR_DARK_BOARDS_X - 60)) $((INSPECTOR_DARK_BOARDS_Y + 14)) 150 50 \
    2>/dev/null
}
inspector_tooltip_area_is() { [ "$(inspector_tooltip_area)" = "$1" ]; }
inspector_tooltip_area_is_not() { ! inspector_tooltip_area_is "$1"; }

# Entering a disabled field (drawn at 0.8) takes away the tooltip another control showed.
e2e_case_inspector_a_disabled_field_clears_an_earlier_tooltip() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  xdotool mousemove 700 600
  e2e_wait_screen_settled
  local plain
  plain=$(inspector_tooltip_area)
  xdotool mousemove "$INSPECTOR_DARK_BOARDS_X" "$INSPECTOR_DARK_BOARDS_Y"
  e2e_check "resting on the dark boards button shows its tooltip" \
    e2e_wait_until 10 inspector_tooltip_area_is_not "$plain"
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-inspector-button-tooltip"
  xdotool mousemove "$INSPECTOR_ZOOM_X_FIELD_X" "$INSPECTOR_ZOOM_X_FIELD_Y"
  e2e_check "entering the disabled offset field takes the tooltip away" \
    e2e_wait_until 10 inspector_tooltip_area_is "$plain"
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-inspector-disabled-field-entered"
  keys_stop_lumivo
}

# The strip of the inspector's column between its sections and its scroll bar, x 1238 to 1245
# with the panel at its default place and the scroll bar shown: the column's own inset, which
# holds nothing but the panel's background unless a section runs past the column.
inspector_edge_colours() {
  e2e_pixels 1238 80 8 660 2>/dev/null | awk 'NR > 1 { print $3 }' | sort -u | wc -l
}
inspector_edge_is_plain() { [ "$(inspector_edge_colours)" -eq 1 ]; }

# inspector_shows_every_section_within_the_panel APPEARANCE STATE: looks at the panel scrolled to
# its top and to its bottom, the pointer away from it; a screenshot of each.
inspector_shows_every_section_within_the_panel() {
  local place
  for place in top bottom; do
    if [ "$place" = top ]; then
      xdotool mousemove 1150 400 click --repeat 15 --delay 20 4
    else
      xdotool mousemove 1150 400 click --repeat 15 --delay 20 5
    fi
    xdotool mousemove 700 650
    e2e_wait_screen_settled
    e2e_screenshot "$E2E_MODE-inspector-every-section-$2-$1-$place"
    e2e_check "$2, $1, scrolled to the $place: no section runs past the column (colours at its edge: $(inspector_edge_colours))" \
      inspector_edge_is_plain
  done
}

# Every section open (Ctrl+/), with nothing selected and with a rectangle, a text and a stroke
# selected, in the light and the dark appearance: each section is laid out within the panel.
e2e_case_inspector_every_section_fits_the_panel() {
  local appearance
  for appearance in light dark; do
    [ "$appearance" = light ] || e2e_new_home
    [ "$appearance" = dark ] && looks_use_dark_appearance
    e2e_check "the overlay appears with the focus ($appearance)" canvas_start || return
    E2E_EXTRA_ENV=()
    xdotool key ctrl+slash
    e2e_check "Ctrl+/ opens every section" \
      e2e_wait_until 10 inspector_global_check '.expandedSections | length == 17'
    inspector_shows_every_section_within_the_panel "$appearance" nothing-selected
    xdotool key r
    canvas_drag 300 200 400 260 500 300
    xdotool key t
    local mark
    mark=$(e2e_log_mark)
    xdotool mousemove 300 500 click 1
    xdotool type --delay 30 "Hello"
    xdotool key Escape
    e2e_wait_until 10 e2e_log_has_since "$mark" "Stopping text editing for:"
    xdotool key p
    e2e_wait_until 10 e2e_log_has_since "$mark" "Set current tool to pen"
    canvas_drag 600 500 650 520 700 560
    e2e_check "a rectangle, a text and a stroke are stored" \
      e2e_wait_until 10 canvas_stored_kinds_are "rectangle text pen"
    xdotool key ctrl+a
    inspector_shows_every_section_within_the_panel "$appearance" mixed-selection
    keys_stop_lumivo
  done
}

# The zoom section's zoom level field, first in its row.
INSPECTOR_ZOOM_FIELD_X=1115
INSPECTOR_ZOOM_FIELD_Y=286

inspector_zoom_scale_is() { e2e_json "$CANVAS_STATE" -e --argjson wanted "$1" '.zoomScale == $wanted'; }
# The middle of the bottom toolbar's red swatch, which stays as it is whatever the zoom (the
# toolbar's own background shows the canvas below it, blurred).
INSPECTOR_TOOLBAR_X=332
INSPECTOR_TOOLBAR_Y=678
# inspector_overlay_settled COLOUR: the screen stands still with the overlay shown (the toolbar's
# point has the colour), twice in a row: the picture of the screen below has been taken (the
# overlay is not shown meanwhile) and the zoom's animation has ended.
inspector_overlay_settled() {
  local i
  for i in 1 2; do
    "$E2E_HELPER" settle 5 && [ "$(canvas_pixel "$INSPECTOR_TOOLBAR_X" "$INSPECTOR_TOOLBAR_Y")" = "$1" ] \
      || return 1
  done
}

# 50 typed into the zoom level field and Return: the zoom goes to 50 % with its animation, and the
# keys are the canvas's again. The picture of the screen below that the zoomed canvas shows is
# taken meanwhile: the overlay keeps the keyboard through it, the field commits once and opens no
# edit of its own (it shows the zoom reached), and R chooses the rectangle.
e2e_case_inspector_return_in_the_zoom_field_gives_the_keys_back() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  local mark
  xdotool mousemove "$INSPECTOR_ZOOM_FIELD_X" "$INSPECTOR_ZOOM_FIELD_Y" click 1
  e2e_check "a click on the zoom level field opens its edit" \
    e2e_wait_until 10 e2e_log_has "Starting edit session with value: 100"
  xdotool key ctrl+a
  xdotool type 50
  local toolbar
  toolbar=$(canvas_pixel "$INSPECTOR_TOOLBAR_X" "$INSPECTOR_TOOLBAR_Y")
  mark=$(e2e_log_mark)
  xdotool key Return
  e2e_check "Return commits 50" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "Finalizing edit from 100 to 50"
  e2e_check "the zoom's animation ends" e2e_wait_until 10 inspector_overlay_settled "$toolbar"
  e2e_screenshot "$E2E_MODE-inspector-zoom-50"
  # At 50 % the picture of the screen below spans (320, 200) to (960, 600): where the panel would
  # show, had the picture caught the overlay itself, it is the desktop as elsewhere.
  e2e_check "the zoom shows the screen below the overlay, not the overlay" \
    test "$(canvas_pixel 900 400)" = "$(canvas_pixel 500 400)"
  e2e_check "the overlay kept the keyboard" e2e_log_lacks_since "$mark" "Window resigned key"
  e2e_check "the field committed once" test "$(e2e_log_count "Finalizing edit")" -eq 1
  e2e_check "the field opened no new edit" \
    e2e_log_lacks_since "$mark" "Starting edit session"
  xdotool key r
  e2e_check "R then chooses the rectangle" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "handled via command! change_tool_rectangle"
  canvas_drag 500 300 560 340 620 380
  e2e_check "and a drag draws one" e2e_wait_until 10 canvas_stored_kinds_are "rectangle"
  keys_stop_lumivo
  e2e_check "the board keeps the zoom at 50 %" inspector_zoom_scale_is 0.5
}

# The zoom section's X and Y offset fields, in the row below the zoom level.
INSPECTOR_OFFSET_X_FIELD_X=1110
INSPECTOR_OFFSET_Y_FIELD_X=1200
INSPECTOR_OFFSET_FIELD_Y=318
# The zoom section's button that turns the zoom's animation on and off, in the zoom level's row.
INSPECTOR_ZOOM_EFFECT_X=1228

# inspector_type_into X Y TEXT: a click on the field at (X, Y), its text replaced by TEXT, Return;
# then the pointer leaves, so that no tooltip covers the next field, and the screen settles.
inspector_type_into() {
  local mark
  mark=$(e2e_log_mark)
  xdotool mousemove "$1" "$2" click 1
  e2e_wait_until 10 e2e_log_has_since "$mark" "Starting edit session" || return 1
  xdotool key ctrl+a
  xdotool type "$3"
  xdotool key Return
  e2e_wait_until 10 e2e_log_has_since "$mark" "to $3.0 with" || return 1
  xdotool mousemove 700 700
  e2e_wait_screen_settled
}
inspector_stored_zoom_is() {
  e2e_json "$CANVAS_STATE" -e --argjson scale "$1" --argjson offset "$2" \
    '.zoomScale == $scale and .zoomOffset == $offset'
}

# Zoomed to 50 %, an offset typed, then back to 100 %: the view stays shifted, still zoomed. The
# offsets typed back to 0 bring it back to unzoomed, which makes the offset fields anew. With the
# zoom's animation, a quit at once keeps the view unzoomed, not a point the animation was
# passing; without it, the fields are made anew inside the key press that typed the 0, and the
# program goes on.
e2e_case_inspector_offsets_typed_back_to_unzoomed_keep_the_view_unzoomed() {
  local animation mark
  for animation in on off; do
    e2e_check "$animation: the overlay appears with the focus" canvas_start || return
    if [ "$animation" = off ]; then
      mark=$(e2e_log_mark)
      xdotool mousemove "$INSPECTOR_ZOOM_EFFECT_X" "$INSPECTOR_ZOOM_FIELD_Y" click 1
      e2e_check "$animation: the zoom's animation is turned off" \
        e2e_wait_until 10 e2e_log_has_since "$mark" "executing Enable/Disable Zoom Animation"
    fi
    e2e_check "$animation: the zoom goes to 50 %" \
      inspector_type_into "$INSPECTOR_ZOOM_FIELD_X" "$INSPECTOR_ZOOM_FIELD_Y" 50
    e2e_check "$animation: the view is shifted to 40" \
      inspector_type_into "$INSPECTOR_OFFSET_X_FIELD_X" "$INSPECTOR_OFFSET_FIELD_Y" 40
    e2e_check "$animation: the zoom goes back to 100 %" \
      inspector_type_into "$INSPECTOR_ZOOM_FIELD_X" "$INSPECTOR_ZOOM_FIELD_Y" 100
    e2e_check "$animation: X goes back to 0" \
      inspector_type_into "$INSPECTOR_OFFSET_X_FIELD_X" "$INSPECTOR_OFFSET_FIELD_Y" 0
    mark=$(e2e_log_mark)
    xdotool mousemove "$INSPECTOR_OFFSET_Y_FIELD_X" "$INSPECTOR_OFFSET_FIELD_Y" click 1
    e2e_wait_until 10 e2e_log_has_since "$mark" "Starting edit session"
    xdotool key ctrl+a
    xdotool type 0
    # Return and at once Ctrl+Q, while the view still moves.
    xdotool key Return ctrl+q
    e2e_check "$animation: Y goes back to 0" \
      e2e_wait_until 10 e2e_log_has_since "$mark" "to 0.0 with"
    e2e_check "$animation: Ctrl+Q then ends the program" \
      e2e_wait_until 10 e2e_has_ended "$E2E_LUMIVO_PID"
    e2e_stop "$E2E_LUMIVO_PID"
    local status=$?
    e2e_check "$animation: with status 0 (was $status)" test "$status" -eq 0
    e2e_log "  $animation: stored $(jq -c '{zoomScale, zoomOffset}' "$CANVAS_STATE")"
    e2e_check "$animation: the board is stored unzoomed" inspector_stored_zoom_is 1 '[0,0]'
  done
}

# inspector_zoom_scale_near WANTED: the board stored after a quit holds that zoom, to 0.005.
inspector_zoom_scale_near() {
  e2e_json "$CANVAS_STATE" -e --argjson wanted "$1" '((.zoomScale - $wanted) | fabs) < 0.005'
}

# The zoom level field dragged 100 points to the right from its % sign, with the zoom's animation
# on as on a first start: each step adds to where the zoom is going, one percentage point for
# every 5 points, so 100 % becomes 120 %, as it does without the animation.
e2e_case_inspector_dragging_the_zoom_level_field_adds_up_its_steps() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  local x=1085 y=$INSPECTOR_ZOOM_FIELD_Y points=() i toolbar
  for i in $(seq 5 5 100); do points+=("$((x + i)),$y"); done
  toolbar=$(canvas_pixel "$INSPECTOR_TOOLBAR_X" "$INSPECTOR_TOOLBAR_Y")
  "$E2E_HELPER" drag "$x,$y" "${points[@]}"
  e2e_check "the drag commits a total of 20" \
    e2e_wait_until 10 e2e_log_has "Finalizing drag with total offset: 20.0"
  e2e_wait_until 10 inspector_overlay_settled "$toolbar"
  e2e_screenshot "$E2E_MODE-inspector-zoom-dragged"
  keys_stop_lumivo
  e2e_check "the board keeps the zoom at 120 % ($(jq -c .zoomScale "$CANVAS_STATE" 2>/dev/null))" \
    inspector_zoom_scale_near 1.2
}

# The program ended with Ctrl+Q: it ends with status 0.
inspector_quit() {
  xdotool key ctrl+q
  e2e_check "Ctrl+Q ends the program" e2e_wait_until 10 e2e_has_ended "$E2E_LUMIVO_PID"
  e2e_stop "$E2E_LUMIVO_PID"
  local status=$?
  e2e_check "with status 0 (was $status)" test "$status" -eq 0
}

# Two boards; 50 typed into the zoom level field, and Alt+Right pressed at once with Return, while
# the zoom still moves: the board left keeps 50 %, and the board opened keeps its own zoom.
# Before, the animation went on over the board opened, which was shown and stored at 50 %.
e2e_case_inspector_a_board_opened_while_the_zoom_moves_keeps_its_own_zoom() {
  fieldedits_write_boards
  local other="$E2E_CONFIG/boards/$FIELDEDITS_OTHER/state.json" mark
  e2e_check "the overlay appears with the focus" canvas_start || return
  mark=$(e2e_log_mark)
  xdotool mousemove "$INSPECTOR_ZOOM_FIELD_X" "$INSPECTOR_ZOOM_FIELD_Y" click 1
  e2e_wait_until 10 e2e_log_has_since "$mark" "Starting edit session" || return
  xdotool key ctrl+a
  xdotool type 50
  xdotool key Return alt+Right
  e2e_check "the other board opens" e2e_wait_until 10 e2e_log_has_since "$mark" \
    "Board state saved successfully for board $FIELDEDITS_BOARD"
  e2e_wait_screen_settled
  inspector_quit
  e2e_log "  other: $(jq -c '{zoomScale, zoomOffset}' "$other"), board: $(jq -c '{zoomScale, zoomOffset}' "$FIELDEDITS_STATE")"
  e2e_check "the board left keeps 50 %" e2e_json "$FIELDEDITS_STATE" -e '.zoomScale == 0.5'
  e2e_check "the board opened stays unzoomed" \
    e2e_json "$other" -e '.zoomScale == 1 and .zoomOffset == [0,0]'
}

# Zoomed to 200 %, then 300 % typed, and the X offset field dragged 50 points at once, while the
# zoom still moves, and again once it has settled: both drags' 50 points are kept. Before, the
# zoom's animation ended over the first drag, which the log told as committed.
e2e_case_inspector_an_offset_dragged_while_the_zoom_moves_is_kept() {
  local run points i
  for run in settled moving; do
    fieldedits_write_boards
    e2e_check "$run: the overlay appears with the focus" canvas_start || return
    e2e_check "$run: the zoom goes to 200 %" \
      inspector_type_into "$INSPECTOR_ZOOM_FIELD_X" "$INSPECTOR_ZOOM_FIELD_Y" 200
    local mark
    mark=$(e2e_log_mark)
    xdotool mousemove "$INSPECTOR_ZOOM_FIELD_X" "$INSPECTOR_ZOOM_FIELD_Y" click 1
    e2e_wait_until 10 e2e_log_has_since "$mark" "Starting edit session" || return
    xdotool key ctrl+a
    xdotool type 300
    xdotool key Return
    [ "$run" = settled ] && e2e_wait_screen_settled
    points=()
    for i in $(seq 5 5 50); do points+=("$((INSPECTOR_OFFSET_X_FIELD_X + i)),$INSPECTOR_OFFSET_FIELD_Y"); done
    "$E2E_HELPER" drag "$INSPECTOR_OFFSET_X_FIELD_X,$INSPECTOR_OFFSET_FIELD_Y" "${points[@]}"
    e2e_check "$run: the drag ends" e2e_wait_until 10 e2e_log_has_since "$mark" \
      "Finalizing drag with total offset: 50.0"
    e2e_wait_screen_settled
    inspector_quit
    e2e_log "  $run: stored $(jq -c '{zoomScale, zoomOffset}' "$FIELDEDITS_STATE")"
    # 200 % then 300 % about the zoom field (x 1115) put the offset at -2230; the drag adds 50.
    e2e_check "$run: the drag's 50 points are kept" \
      e2e_json "$FIELDEDITS_STATE" -e '.zoomScale == 3 and .zoomOffset[0] == -2180'
  done
}
