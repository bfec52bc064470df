# End-to-end case of the Sketch export: a board holding a picture and a gradient rectangle, the
# export bound to Ctrl+Alt+K in keybindings.json, the save dialog typed into, and the archive's
# entries and preview read back.

sketch_dialog_shown() { xdotool search --onlyvisible --name '^Save as Sketch File$' >/dev/null 2>&1; }
sketch_overlay_hidden() { ! e2e_overlay_shown; }

# One board "Sketchy" at the root holding a picture and a rectangle filled with a gradient.
sketch_write_board() {
  local id=6B1C2D3E-0000-4000-8000-0000000000A1
  local board="$E2E_CONFIG/boards/$id"
  mkdir -p "$board/Images"
  local picture="$E2E_WORK/sketch-picture.png"
  convert -size 120x80 gradient:orange-purple -depth 8 "png:$picture"
  local image_id
  image_id=$(sha256sum "$picture" | cut -d' ' -f1)
  cp "$picture" "$board/Images/$image_id.png"
  printf '[{"createdAt":700000000,"id":"%s","name":"Sketchy","path":""}]\n' "$id" \
    >"$E2E_CONFIG/boards.json"
  local solid='{"color":{"red":0,"green":0,"blue":0,"opacity":1}}'
  local gradient='{"colors":[{"red":1,"green":0,"blue":0,"opacity":1},{"red":0,"green":0,"blue":1,"opacity":1}],"positions":[0.1,0.9],"startPoint":{"x":0,"y":0.5},"endPoint":{"x":1,"y":0.5}}'
  local snip rectangle
  snip=$(printf '{"id":"11111111-2222-4333-8444-5555555555A1","type":"snip","fillStyle":%s,"borderStyle":%s,%s,%s}' \
    "$solid" "$solid" \
    '"points":[[200,200],[320,200],[320,280],[200,280]],"thickness":0,"cornerRadius":0' \
    "\"bounds\":[[200,200],[120,80]],\"filled\":false,\"fontWeight\":\"regular\",\"backgroundImageID\":\"$image_id\"")
  rectangle=$(printf '{"id":"11111111-2222-4333-8444-5555555555A2","type":"rectangle","fillStyle":%s,"borderStyle":%s,%s,%s}' \
    "$gradient" "$solid" \
    '"points":[[500,200],[800,200],[800,400],[500,400]],"thickness":4,"cornerRadius":12' \
    '"bounds":[[500,200],[300,200]],"filled":true,"fontWeight":"regular"')
  printf '{"annotations":[%s,%s],"isBackgroundEnabled":false,"zoomScale":1,"zoomOffset":[0,0]}\n' \
    "$snip" "$rectangle" >"$board/state.json"
}

# The archive's entry names, one a line, sorted, with the page and picture names generalised.
sketch_entries() {
  unzip -Z1 "$1" 2>/dev/null | sed -E 's#^pages/[0-9A-F-]{36}\.json$#pages/PAGE.json#;
    s#^images/[0-9a-f]{40}\.png$#images/PICTURE.png#' | sort | tr '\n' ' '
}

e2e_case_saving_a_board_as_a_sketch_document() {
  mkdir -p "$E2E_CONFIG"
  printf '{"save_as_sketch": {"key": "K", "modifiers": ["command", "option"]}}\n' \
    >"$E2E_CONFIG/keybindings.json"
  sketch_write_board
  e2e_check "the overlay appears with the focus" keys_start_lumivo || return
  e2e_screenshot "$E2E_MODE-sketch-board"
  xdotool key ctrl+alt+k
  e2e_check "the save dialog opens" e2e_wait_until 10 sketch_dialog_shown || return
  e2e_check "the overlay is hidden while it is open" sketch_overlay_hidden
  e2e_screenshot "$E2E_MODE-sketch-dialog"
  local target="$E2E_HOME/board"
  xdotool key ctrl+a
  xdotool type --delay 20 "$target"
  xdotool key Return
  e2e_check "the archive is written with the .sketch suffix" \
    e2e_wait_until 10 test -s "$target.sketch"
  e2e_check "the overlay is shown again" e2e_wait_until 30 e2e_overlay_shown
  local entries
  entries=$(sketch_entries "$target.sketch")
  e2e_log "  entries: $entries"
  e2e_check "the archive holds the document files, one page, one picture and the preview" \
    test "$entries" = "document.json images/PICTURE.png meta.json pages/PAGE.json previews/preview.png user.json "
  unzip -p "$target.sketch" previews/preview.png >"$E2E_OUTPUT/$E2E_MODE-sketch-preview.png"
  e2e_check "the preview is a PNG picture" \
    test "$(identify -format '%m' "$E2E_OUTPUT/$E2E_MODE-sketch-preview.png" 2>/dev/null)" = "PNG"
  e2e_check "the page has a picture layer and a rectangle with a gradient fill" \
    bash -c "unzip -p '$target.sketch' 'pages/*' | jq -e '.layers[0].layers |
      (map(._class) == [\"bitmap\", \"shapePath\"]) and (.[1].style.fills[0].fillType == 1)
      and (.[0].image._ref | startswith(\"images/\"))' >/dev/null"
  keys_stop_lumivo
}

# One board "Large" at the root holding one picture of 8,000 × 8,000 pixels.
sketch_write_large_board() {
  local id=6B1C2D3E-0000-4000-8000-0000000000B1
  local board="$E2E_CONFIG/boards/$id"
  mkdir -p "$board/Images"
  local picture="$E2E_WORK/sketch-large.png"
  # A picture of many colours: ImageMagick runs out of its memory for one of few colours.
  convert -size 8000x8000 gradient:'#2060d0-#f0c020' -fill '#d03030' \
    -draw 'circle 2000,2000 3000,3000' -depth 8 "png:$picture"
  local image_id
  image_id=$(sha256sum "$picture" | cut -d' ' -f1)
  cp "$picture" "$board/Images/$image_id.png"
  printf '[{"createdAt":700000000,"id":"%s","name":"Large","path":""}]\n' "$id" \
    >"$E2E_CONFIG/boards.json"
  local solid='{"color":{"red":0,"green":0,"blue":0,"opacity":1}}'
  printf '{"annotations":[{"id":"11111111-2222-4333-8444-5555555555B1","type":"snip","fillStyle":%s,"borderStyle":%s,%s,%s}],"isBackgroundEnabled":false,"zoomScale":1,"zoomOffset":[0,0]}\n' \
    "$solid" "$solid" \
    '"points":[[-3360,-3600],[4640,-3600],[4640,4400],[-3360,4400]],"thickness":0,"cornerRadius":0' \
    "\"bounds\":[[-3360,-3600],[8000,8000]],\"filled\":true,\"fontWeight\":\"regular\",\"backgroundImageID\":\"$image_id\"" \
    >"$board/state.json"
}

# The Sketch export of a board holding a picture of 8,000 × 8,000 pixels: the overlay answers R,
# pressed right after the export's key, while the document is built, and the dialog then offers
# the document, whose picture is whole. Before, the overlay answered nothing for many seconds,
# until the dialog showed.
e2e_case_saving_a_board_with_a_large_picture_as_sketch_leaves_the_keys_answered() {
  mkdir -p "$E2E_CONFIG"
  printf '{"save_as_sketch": {"key": "K", "modifiers": ["command", "option"]}}\n' \
    >"$E2E_CONFIG/keybindings.json"
  sketch_write_large_board
  e2e_check "the overlay appears with the focus" keys_start_lumivo || return
  local mark
  mark=$(e2e_log_mark)
  xdotool key ctrl+alt+k r
  e2e_check "the save dialog opens" e2e_wait_until 120 sketch_dialog_shown || return
  e2e_check "R took the rectangle tool before the document was offered" \
    e2e_log_order "$mark" "Set current tool to rectangle" "Document contents: "
  local target="$E2E_HOME/large"
  xdotool key ctrl+a
  xdotool type --delay 20 "$target"
  xdotool key Return
  e2e_check "the archive is written" e2e_wait_until 60 test -s "$target.sketch"
  unzip -p "$target.sketch" 'images/*.png' >"$E2E_WORK/sketch-large-out.png" 2>/dev/null
  e2e_check "with the picture whole ($(identify -format '%wx%h' "$E2E_WORK/sketch-large-out.png" 2>/dev/null))" \
    test "$(identify -format '%wx%h' "$E2E_WORK/sketch-large-out.png" 2>/dev/null)" = 8000x8000
  e2e_check "the overlay is shown again" e2e_wait_until 30 e2e_overlay_shown
  keys_stop_lumivo
}

# One board "Mirrors" at the root holding two pictures of 120 × 80, side by side, unturned.
sketch_write_two_pictures() {
  local id=6B1C2D3E-0000-4000-8000-0000000000C1
  local board="$E2E_CONFIG/boards/$id"
  mkdir -p "$board/Images"
  local picture="$E2E_WORK/sketch-mirror.png"
  convert -size 120x80 xc:'#2060E0' -fill '#E02020' -draw 'rectangle 0,0 44,29' -depth 8 "png:$picture"
  local image_id
  image_id=$(sha256sum "$picture" | cut -d' ' -f1)
  cp "$picture" "$board/Images/$image_id.png"
  printf '[{"createdAt":700000000,"id":"%s","name":"Mirrors","path":""}]\n' "$id" \
    >"$E2E_CONFIG/boards.json"
  local solid='{"color":{"red":0,"green":0,"blue":0,"opacity":1}}' items=() x
  for x in 400 800; do
    items+=("$(printf '{"id":"11111111-2222-4333-8444-5555555555%s","type":"snip","fillStyle":%s,"borderStyle":%s,"points":[[%s,200],[%s,200],[%s,280],[%s,280]],"thickness":0,"cornerRadius":0,"bounds":[[%s,200],[120,80]],"filled":true,"fontWeight":"regular","backgroundImageID":"%s"}' \
      "C$((x / 400))" "$solid" "$solid" "$x" "$((x + 120))" "$((x + 120))" "$x" "$x" "$image_id")")
  done
  printf '{"annotations":[%s,%s],"isBackgroundEnabled":false,"zoomScale":1,"zoomOffset":[0,0]}\n' \
    "${items[0]}" "${items[1]}" >"$board/state.json"
  SKETCH_STATE="$board/state.json"
}
# A jq function: whether an angle in degrees is ANGLE, a whole number of turns aside.
SKETCH_NEAR='def near($angle): (. - $angle) / 360 | . - round | fabs < 0.00003;'
sketch_item_is() { jq -e ".annotations[$1] as \$a | $2" "$SKETCH_STATE" >/dev/null 2>&1; }

# Two pictures mirrored with Shift+H, the second turned by 30° first, saved as a Sketch document:
# each picture layer is written mirrored left to right and turned as the canvas shows it (the
# first not turned, the second turned by 30° the other way, as a mirror of a 30° turn is), not
# as the same picture turned upside down.
e2e_case_a_mirrored_picture_saved_as_sketch_stays_mirrored() {
  mkdir -p "$E2E_CONFIG"
  printf '{"save_as_sketch": {"key": "K", "modifiers": ["command", "option"]}}\n' \
    >"$E2E_CONFIG/keybindings.json"
  sketch_write_two_pictures
  e2e_check "the overlay appears with the focus" keys_start_lumivo || return
  xdotool key v
  xdotool mousemove 460 240 click 1
  xdotool key shift+h
  e2e_check "Shift+H mirrors the first picture" \
    e2e_wait_until 10 sketch_item_is 0 '$a.isFlippedHorizontally'
  xdotool mousemove 860 240 click 1
  xdotool key ctrl+super+alt+1
  e2e_check "Ctrl+Super+Alt+1 turns the second by 30°" \
    e2e_wait_until 10 sketch_item_is 1 '($a.rotation - 30 | fabs) < 0.01'
  xdotool key shift+h
  e2e_check "Shift+H mirrors it" e2e_wait_until 10 sketch_item_is 1 '$a.isFlippedHorizontally'
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-sketch-mirrored-pictures"
  xdotool key ctrl+alt+k
  e2e_check "the save dialog opens" e2e_wait_until 10 sketch_dialog_shown || return
  local target="$E2E_HOME/mirrors"
  xdotool key ctrl+a
  xdotool type --delay 20 "$target"
  xdotool key Return
  e2e_check "the archive is written" e2e_wait_until 10 test -s "$target.sketch"
  local layers
  layers=$(unzip -p "$target.sketch" 'pages/*' | jq -c '[.layers[0].layers[]
    | {flipped: .isFlippedHorizontal, upsideDown: .isFlippedVertical, rotation}]')
  e2e_log "  picture layers: $layers"
  e2e_check "the first is mirrored left to right, not turned" \
    jq -e "$SKETCH_NEAR"' .[0] | .flipped and (.upsideDown | not) and (.rotation | near(0))' <<<"$layers"
  e2e_check "the second is mirrored left to right and turned by 30° the other way" \
    jq -e "$SKETCH_NEAR"' .[1] | .flipped and (.upsideDown | not) and (.rotation | near(30))' <<<"$layers"
  e2e_check "the overlay is shown again" e2e_wait_until 30 e2e_overlay_shown
  keys_stop_lumivo
}

sketch_warning_shown() { xdotool search --onlyvisible --name '^Lumivo warning$' >/dev/null 2>&1; }
sketch_warning_gone() { ! sketch_warning_shown; }

# A board saved as a Sketch document from its row's menu in the explorer into a folder that
# cannot be written: the box that tells of the failure takes the keys, so Return closes it. Before,
# the explorer, which kept the keyboard focus behind the box, took Return and opened the board's
# name field, and the box could not be closed from the keyboard.
e2e_case_the_box_of_a_failed_sketch_export_from_the_explorer_takes_the_keys() {
  sketch_write_board
  e2e_check "the overlay appears with the focus" keys_start_lumivo || return
  local locked="$E2E_HOME/locked"
  mkdir -p "$locked"
  e2e_make_unwritable "$locked"
  # The board's row, the first of the explorer; its menu's "Save As Sketch File..." lies 78
  # points below and 91 right of the click.
  xdotool mousemove 140 65 click 3
  e2e_check "a right click on the board's row opens its menu" e2e_wait_until 5 ctxmenu_shown \
    || return
  xdotool mousemove 231 143 click 1
  e2e_check "the save dialog opens" e2e_wait_until 10 sketch_dialog_shown || return
  xdotool key ctrl+a
  xdotool type --delay 20 "$locked/board"
  xdotool key Return
  e2e_check "the failure is told in a box" e2e_wait_until 30 sketch_warning_shown || return
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-sketch-failure-box"
  local mark
  mark=$(e2e_log_mark)
  xdotool key Return
  e2e_check "Return closes the box" e2e_wait_until 10 sketch_warning_gone
  e2e_check "and opens no name field in the explorer behind it" \
    e2e_log_lacks_since "$mark" "The name field has the keyboard"
  e2e_make_writable
  keys_stop_lumivo
}
