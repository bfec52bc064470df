# End-to-end cases of what a web browser drags onto the overlay: a link with the picture's data,
# a link with its text, and a link alone, dropped through the X drag-and-drop protocol on the
# canvas and on the inspector's import zone. A browser offers more types than these; the three
# the program reads stand for them.

drops_snips() { jq -r '[.annotations[] | select(.type == "snip")] | length' "$CANVAS_STATE" 2>/dev/null; }
drops_snips_are() { [ "$(drops_snips)" = "$1" ]; }
drops_has_text() {
  jq -e --arg t "$1" 'any(.annotations[]; .type == "text" and .text == $t)' "$CANVAS_STATE" \
    >/dev/null 2>&1
}

e2e_case_drops_from_a_browser_give_the_picture_or_the_text() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  local picture="$E2E_WORK/browser-picture.png" answer
  convert -size 120x80 gradient:'#e08020-#2060c0' "$picture"

  answer=$("$E2E_HELPER" offer-drop 500 300 text/uri-list "https://example.com/photo.png" \
    image/png "@$picture" UTF8_STRING "https://example.com/photo.png")
  e2e_check "the canvas takes a picture's drop" [ "$answer" = dropped ]
  e2e_check "the picture's data becomes a picture item" e2e_wait_until 10 drops_snips_are 1
  e2e_check "of its own size centred on the drop point" \
    jq -e '[.annotations[] | select(.type == "snip")][0].bounds == [[440, 260], [120, 80]]' \
    "$CANVAS_STATE" >/dev/null

  answer=$("$E2E_HELPER" offer-drop 500 600 text/uri-list "https://example.com/page" \
    UTF8_STRING "Example page")
  e2e_check "the canvas takes a link's drop" [ "$answer" = dropped ]
  e2e_check "the link's text becomes a text item" e2e_wait_until 10 drops_has_text "Example page"
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-drops-from-a-browser"

  local items
  items=$(jq '.annotations | length' "$CANVAS_STATE")
  answer=$("$E2E_HELPER" offer-drop 800 300 text/uri-list "https://example.com/elsewhere")
  e2e_check "a link alone is taken" [ "$answer" = dropped ]
  e2e_check "and refused with a message" \
    e2e_wait_until 10 xdotool search --onlyvisible --name '^Lumivo warning$'
  e2e_check "which says why" e2e_log_has "A link alone cannot be dropped"
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-drops-link-refused"
  e2e_check "it adds nothing" test "$(jq '.annotations | length' "$CANVAS_STATE")" = "$items"
  keys_stop_lumivo
}

# The inspector's Import title on a first start with the move tool and nothing selected, and a
# point of its zone once the section is open (right of the bottom toolbar).
DROPS_IMPORT_TITLE_X=1110
DROPS_IMPORT_TITLE_Y=535
DROPS_ZONE_X=1200
DROPS_ZONE_Y=600

e2e_case_drops_from_a_browser_on_the_inspectors_import_zone() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  local picture="$E2E_WORK/zone-picture.png" answer
  convert -size 120x80 gradient:'#20a0a0-#a02060' "$picture"
  local mark
  mark=$(e2e_log_mark)
  xdotool key v
  e2e_wait_until 10 e2e_log_has_since "$mark" "Set current tool to move"
  # The inspector drops the shape section for the move tool: its Import title moves up.
  e2e_wait_screen_settled
  xdotool mousemove "$DROPS_IMPORT_TITLE_X" "$DROPS_IMPORT_TITLE_Y" click 1
  e2e_check "clicking the Import title opens the section" \
    e2e_wait_until 10 jq -e '.expandedSections | index("import")' "$E2E_CONFIG/global_state.json"
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-drops-import-zone"

  answer=$("$E2E_HELPER" offer-drop "$DROPS_ZONE_X" "$DROPS_ZONE_Y" \
    text/uri-list "https://example.com/photo.png" image/png "@$picture")
  e2e_check "the zone takes a browser's picture" [ "$answer" = dropped ]
  e2e_check "the picture's data becomes a picture item" e2e_wait_until 10 drops_snips_are 1
  e2e_check "of its own size in the middle of the overlay" \
    jq -e '[.annotations[] | select(.type == "snip")][0].bounds == [[580, 360], [120, 80]]' \
    "$CANVAS_STATE" >/dev/null
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-drops-import-zone-picture"
  answer=$("$E2E_HELPER" offer-drop "$DROPS_ZONE_X" "$DROPS_ZONE_Y" \
    text/uri-list "https://example.com/elsewhere")
  e2e_check "the zone declines a link alone" [ "$answer" = refused ]
  keys_stop_lumivo
}
