# End-to-end cases of the bottom toolbar: a tool chosen with its button and then used on the
# canvas, read back from the board's stored state; a screenshot of the toolbar with a tooltip.

# The row through the middle of the toolbar at its default place: 100 points above the bottom
# edge of the 800-point screen, 44 points high. Its buttons are 24 points high: the row 10 points
# higher crosses their plates above the glyphs.
TOOLBAR_ROW=678
TOOLBAR_PLATE_ROW=668

# The centres of the highlighted buttons on the toolbar's row (or the row Y), left to right, one
# per line: the pinned pin first, the swatch of the current colour, then the active tool. A
# highlight is the blue plate of an active button.
toolbar_highlights() {
  e2e_pixels 0 "${1:-$TOOLBAR_PLATE_ROW}" 1280 1 2>/dev/null |
    awk -F'[,:() ]+' 'NR > 1 {
      x = $1; r = $3; b = $5
      blue = (b - r > 50 && b > 150)
      if (blue && start < 0) start = x
      if (!blue && start >= 0) { if (x - start >= 12) print int((start + x - 1) / 2); start = -1 }
    } BEGIN { start = -1 }'
}

# The centre of the active tool's button.
toolbar_active_tool_x() { toolbar_highlights | tail -n 1; }
toolbar_active_tool_is_at() { [ "$(toolbar_active_tool_x)" = "$1" ]; }
toolbar_pixel_is_not() { [ "$(canvas_pixel "$1" "$2")" != "$3" ]; }
toolbar_shown() { [ "$(toolbar_highlights | wc -l)" -ge 2 ]; }

e2e_case_the_toolbars_rectangle_button_chooses_the_rectangle() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  e2e_check "the toolbar shows the pinned pin and the active pen" e2e_wait_until 10 toolbar_shown
  local pen
  pen=$(toolbar_active_tool_x)
  # The rectangle's button follows the pen's: 24 points wide, 4 apart.
  local rectangle=$((pen + 28))
  e2e_log "  pen button at $pen, rectangle button at $rectangle"
  xdotool mousemove "$rectangle" "$TOOLBAR_ROW" click 1
  e2e_check "the rectangle's button becomes the active one" \
    e2e_wait_until 10 toolbar_active_tool_is_at "$rectangle"
  canvas_drag 300 200 380 260 460 330 520 380
  e2e_check "the board holds the rectangle drawn after the click" \
    e2e_wait_until 10 canvas_stored_kinds_are "rectangle"
  e2e_log "  stored: $(canvas_stored_kinds)"
  # Resting on the button shows its name and shortcut just below it.
  local below
  below=$(canvas_pixel "$rectangle" 728)
  xdotool mousemove "$rectangle" "$TOOLBAR_ROW"
  e2e_check "the button's tooltip shows" \
    e2e_wait_until 5 toolbar_pixel_is_not "$rectangle" 728 "$below"
  e2e_screenshot "$E2E_MODE-toolbar"
  keys_stop_lumivo
}
e2e_shares_program the_toolbars_rectangle_button_chooses_the_rectangle
