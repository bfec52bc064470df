# End-to-end cases of the placeholders of the palette pages' fields: the search row, the shortcuts
# page's search, the combos page's name field and command search, and the settings page's AI key
# field keep their empty fields' hints readable, at 4.5:1 or more against what lies behind them,
# in the light and the dark appearance.

# placeholders_contrast W H X Y: the contrast ratio (such as 5.12) between a placeholder's text and
# its field's background, read off a screenshot of the area W×H at X,Y. The background is the
# area's commonest pixel, the text the pixel that differs most from it (the core of a glyph's
# stroke); luminances as in the usual contrast formula, from sRGB.
placeholders_contrast() {
  e2e_pixels "$3" "$4" "$1" "$2" 2>/dev/null | awk '
    function linear(c) { c /= 255; return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ^ 2.4 }
    function luminance(rgb,   part) {
      split(rgb, part, ",")
      return 0.2126 * linear(part[1]) + 0.7152 * linear(part[2]) + 0.0722 * linear(part[3])
    }
    NR > 1 {
      rgb = $2
      gsub(/[()]/, "", rgb)
      count[rgb]++
    }
    END {
      for (rgb in count) if (count[rgb] > most) { most = count[rgb]; background = rgb }
      if (most == 0) exit 1
      back = luminance(background)
      best = 1
      for (rgb in count) {
        here = luminance(rgb)
        ratio = here > back ? (here + 0.05) / (back + 0.05) : (back + 0.05) / (here + 0.05)
        if (ratio > best) best = ratio
      }
      printf "%.2f\n", best
    }'
}

# placeholders_area_drawn W H X Y: the area holds more than one colour.
placeholders_area_drawn() {
  awk -v ratio="$(placeholders_contrast "$@")" 'BEGIN { exit !(ratio > 1.2) }'
}

# placeholders_check WHAT APPEARANCE W H X Y: the placeholder in that area reads at 4.5:1 or more.
placeholders_check() {
  local what=$1 appearance=$2 ratio
  shift 2
  # The page's log line and the first change of the screen can come before the field is painted
  # (on a loaded machine the old page's going was that change): the area must show something.
  e2e_wait_until 10 placeholders_area_drawn "$@" && e2e_wait_screen_settled >/dev/null || true
  ratio=$(placeholders_contrast "$@")
  e2e_log "  placeholder contrast of $what ($appearance): ${ratio:-none}:1"
  e2e_check "the placeholder of $what reads at 4.5:1 or more ($appearance)" \
    awk -v ratio="${ratio:-0}" 'BEGIN { exit !(ratio >= 4.5) }'
}

# placeholders_open KEYS CONTENT: the palette page the keys show, drawn, with the pointer away
# from it.
placeholders_screen() { e2e_screen_digest 2>/dev/null; }
placeholders_screen_differs_from() { [ "$(placeholders_screen)" != "$1" ]; }
placeholders_open() {
  local mark before
  mark=$(e2e_log_mark)
  xdotool mousemove 1270 790
  before=$(placeholders_screen)
  xdotool key "$1"
  e2e_wait_until 10 e2e_log_has_since "$mark" "Showing command palette with content: $2" || return 1
  e2e_wait_until 10 placeholders_screen_differs_from "$before" || return 1
  # The field's blinking caret may keep the screen from settling.
  e2e_wait_screen_settled || true
}

placeholders_close() {
  local mark
  mark=$(e2e_log_mark)
  xdotool key Escape
  e2e_wait_until 10 e2e_log_has_since "$mark" "Hiding command palette"
}

placeholders_in() {
  local appearance=$1
  [ "$appearance" = dark ] && looks_use_dark_appearance
  e2e_check "the overlay appears ($appearance)" canvas_start || return 1

  e2e_check "Ctrl+P shows the board page ($appearance)" \
    placeholders_open ctrl+p boardSelection || return 1
  e2e_screenshot "$E2E_MODE-placeholders-boards-$appearance"
  # Right of the caret at the field's start.
  placeholders_check "the search row" "$appearance" 120 16 384 14
  placeholders_close

  e2e_check "Shift+/ shows the shortcuts page ($appearance)" \
    placeholders_open shift+slash keyboardShortcuts || return 1
  e2e_screenshot "$E2E_MODE-placeholders-shortcuts-$appearance"
  placeholders_check "the shortcuts page's search" "$appearance" 100 14 380 60
  placeholders_close

  e2e_check "Ctrl+Shift+M shows the combos page ($appearance)" \
    placeholders_open ctrl+shift+m combos || return 1
  placeholders_check "the combo's name field" "$appearance" 80 14 492 98
  local mark before
  mark=$(e2e_log_mark)
  before=$(placeholders_screen)
  # "Add Command" opens the command search.
  xdotool mousemove 413 140 click 1 mousemove 1270 790
  e2e_check "Add Command opens the command search ($appearance)" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "Showing the command search" || return 1
  e2e_wait_until 10 placeholders_screen_differs_from "$before"
  e2e_wait_screen_settled || true
  e2e_screenshot "$E2E_MODE-placeholders-combos-$appearance"
  placeholders_check "the command search" "$appearance" 100 14 390 139
  placeholders_close

  e2e_check "Ctrl+, shows the settings page ($appearance)" \
    placeholders_open ctrl+comma settings || return 1
  # The AI key row is the page's last: the wheel scrolls the page to its end.
  before=$(placeholders_screen)
  xdotool mousemove 640 400 click --repeat 15 --delay 20 5 mousemove 1270 790
  e2e_wait_until 10 placeholders_screen_differs_from "$before"
  e2e_wait_screen_settled || true
  e2e_screenshot "$E2E_MODE-placeholders-settings-$appearance"
  placeholders_check "the AI key field" "$appearance" 100 12 352 615
  placeholders_close

  keys_stop_lumivo
  E2E_EXTRA_ENV=()
}

e2e_case_placeholders_read_on_the_palette_pages_in_light_and_dark() {
  placeholders_in light
  e2e_new_home
  placeholders_in dark
}
