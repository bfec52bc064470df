# End-to-end case of documents: a board with a picture saved with Ctrl+Shift+S through the save
# dialog, then handed to the program at its first start in a fresh home, which imports it.

documents_dialog_shown() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }

documents_dialog_gone() { ! documents_dialog_shown "$1"; }

documents_item_count() { jq -r '.annotations | length' "$CANVAS_STATE" 2>/dev/null; }
documents_has_items() { [ "$(documents_item_count)" = "$1" ]; }

# The first board of boards.json whose folder is an import folder, as "PATH|NAME|ID".
documents_imported_board() {
  jq -r '[.[] | select(.path | startswith("Imports/Import "))][0] // empty
    | "\(.path)|\(.name)|\(.id)"' "$E2E_CONFIG/boards.json" 2>/dev/null
}
documents_board_imported() { [ -n "$(documents_imported_board)" ]; }

e2e_case_saving_a_board_and_opening_it_in_a_fresh_home() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  local picture="$E2E_WORK/documents-picture.png"
  convert -size 160x100 gradient:'#d03030-#3050d0' "$picture"
  xdotool key ctrl+k
  e2e_check "the image dialog opens" e2e_wait_until 10 documents_dialog_shown "Import Image" || return
  xdotool key ctrl+a
  xdotool type --delay 20 "$picture"
  xdotool key Return
  e2e_check "the board holds the picture" e2e_wait_until 10 documents_has_items 1
  # The keys go to the overlay again once the dialog has gone.
  e2e_wait_until 10 documents_dialog_gone "Import Image"
  xdotool windowactivate "$KEYS_OVERLAY" 2>/dev/null
  e2e_check "the overlay has the focus again" e2e_wait_until 10 keys_is_active "$KEYS_OVERLAY"

  xdotool key ctrl+shift+s
  e2e_check "the save dialog opens" \
    e2e_wait_until 10 documents_dialog_shown "Save As lumidoc File" || return
  local document="$E2E_WORK/that-$E2E_MODE.lumidoc"
  xdotool key ctrl+a
  xdotool type --delay 20 "$document"
  xdotool key Return
  e2e_check "the document is written" e2e_wait_until 10 test -s "$document"
  e2e_check "the export is logged" e2e_wait_until 10 e2e_log_has "Export successful"
  keys_stop_lumivo

  e2e_new_home
  rm -f "$E2E_CONFIG/defaults.conf"
  # Started from the document's folder with its name alone, as a user would type it.
  pushd "$E2E_WORK" >/dev/null
  e2e_start_lumivo "$(basename "$document")"
  popd >/dev/null
  e2e_check "a fresh home lists the board under an import folder" \
    e2e_wait_until 15 documents_board_imported || { keys_stop_lumivo; return; }
  local imported id
  imported=$(documents_imported_board)
  id=${imported##*|}
  e2e_log "  imported $imported"
  e2e_check "its picture is in the board's Images folder" \
    e2e_wait_until 10 bash -c "ls '$E2E_CONFIG/boards/$id/Images/'*.png >/dev/null 2>&1"
  e2e_wait_until 30 e2e_overlay_shown
  e2e_screenshot "$E2E_MODE-imported-board"
  keys_stop_lumivo
}

# The boards of boards.json in import folders, one "PATH/NAME" a line, sorted.
documents_imported_boards() {
  jq -r '.[] | select(.path | startswith("Imports/Import ")) | "\(.path)/\(.name)"' \
    "$E2E_CONFIG/boards.json" 2>/dev/null | sort
}
documents_imported_count_is() { [ "$(documents_imported_boards | grep -c .)" = "$1" ]; }
documents_lists_digest() { (cd "$E2E_CONFIG" && md5sum boards.json folders.json 2>/dev/null); }
documents_warning_shown() { xdotool search --onlyvisible --name '^Lumivo warning$' >/dev/null 2>&1; }

# A file manager drags a picture and two documents (the older extension among them) onto the
# canvas in one drop: the picture lands on the open board, both documents are imported as
# Ctrl+O imports them. Then a damaged and a too large document in one drop: both are told in
# one message and nothing changes.
e2e_case_documents_dropped_on_the_canvas() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  local picture="$E2E_WORK/drop-picture.png" first="$E2E_WORK/dropped.lumidoc"
  local second="$E2E_WORK/older.kestrova" answer
  convert -size 160x100 gradient:'#30a050-#3050d0' "$picture"
  cp "$E2E_DOCUMENT" "$first"
  cp "$E2E_DOCUMENT" "$second"
  answer=$("$E2E_HELPER" offer-drop 640 400 text/uri-list \
    "file://$picture"$'\r\n'"file://$first"$'\r\n'"file://$second"$'\r\n')
  e2e_check "the canvas takes the drop" [ "$answer" = dropped ]
  e2e_check "both documents are imported" e2e_wait_until 15 documents_imported_count_is 2
  e2e_log "  imported: $(documents_imported_boards | tr '\n' ';')"
  e2e_check "the picture lands on the board the drop was made on" \
    e2e_wait_until 10 jq -e '[.annotations[] | select(.type == "snip")] | length == 1' "$CANVAS_STATE"
  e2e_check "centred on the drop point at its own size" \
    jq -e '[.annotations[] | select(.type == "snip")][0].bounds == [[560, 350], [160, 100]]' \
    "$CANVAS_STATE" >/dev/null
  e2e_check "nothing was refused" e2e_log_lacks 'Failed to import file'
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-documents-dropped"

  local damaged="$E2E_WORK/damaged-drop.lumidoc" huge="$E2E_WORK/huge-drop.lumidoc" before
  printf 'not a document' >"$damaged"
  truncate -s 600M "$huge"
  before=$(documents_lists_digest)
  answer=$("$E2E_HELPER" offer-drop 640 400 text/uri-list \
    "file://$damaged"$'\r\n'"file://$huge"$'\r\n')
  e2e_check "the canvas takes the second drop" [ "$answer" = dropped ]
  e2e_check "the documents that cannot be opened are told" \
    e2e_wait_until 10 documents_warning_shown
  # The box names the files (the screenshot shows both, the second joining the box the first
  # opened); the log tells why without their names.
  e2e_check "the damaged one as Ctrl+O tells it" \
    e2e_wait_until 10 e2e_log_has "Failed to import file: The file \"<file>\" is not a Lumivo document"
  e2e_check "the too large one too" \
    e2e_wait_until 10 e2e_log_has "Failed to import file: The file \"<file>\" is larger than"
  e2e_check "the log names neither file" \
    e2e_log_lacks damaged-drop huge-drop
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-documents-drop-refused"
  e2e_check "no board or folder changed" test "$before" = "$(documents_lists_digest)"
  rm -f "$huge"
  keys_stop_lumivo
}

documents_overlay_hidden() { ! e2e_overlay_shown; }

e2e_case_saving_the_workspace_hides_the_overlay_while_its_dialog_is_open() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  xdotool key ctrl+super+alt+s
  e2e_check "the save dialog opens" \
    e2e_wait_until 10 documents_dialog_shown "Save Workspace As lumidoc File" || return
  e2e_check "the overlay is hidden while it is open" documents_overlay_hidden
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-workspace-dialog"
  local document="$E2E_WORK/workspace-$E2E_MODE"
  xdotool key ctrl+a
  xdotool type --delay 20 "$document"
  xdotool key Return
  e2e_check "the document is written with the .lumidoc suffix" \
    e2e_wait_until 10 test -s "$document.lumidoc"
  e2e_check "the overlay is shown again" e2e_wait_until 30 e2e_overlay_shown
  e2e_check "the export is logged, without the workspace's name" \
    e2e_wait_until 10 e2e_log_has "Workspace export successful:"
  e2e_check "the name is in no record" bash -c "! grep -qF 'workspace-$E2E_MODE' '$E2E_LOG_FILE'"

  # Open takes one document, of either extension.
  cp "$document.lumidoc" "$E2E_WORK/earlier-$E2E_MODE.kestrova"
  xdotool windowactivate "$(e2e_overlay_window)" 2>/dev/null
  e2e_wait_until 10 keys_is_active "$(e2e_overlay_window)"
  xdotool key ctrl+o
  e2e_check "the open dialog opens" \
    e2e_wait_until 10 documents_dialog_shown "Open lumidoc File" || return
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-open-dialog"
  xdotool key ctrl+a
  xdotool type --delay 20 "$E2E_WORK/earlier-$E2E_MODE.kestrova"
  xdotool key Return
  e2e_check "the earlier program's document is imported" \
    e2e_wait_until 15 documents_board_imported
  keys_stop_lumivo
}

# Every folder of folders.json by its full path, one a line, sorted (a folder twice shows twice).
documents_folder_paths() {
  jq -r '.folders[] | if .path == "" then .name else "\(.path)/\(.name)" end' \
    "$E2E_CONFIG/folders.json" 2>/dev/null | sort
}
documents_import_folder_count() { documents_folder_paths | grep -c '^Imports'; }
documents_import_folders_are() { [ "$(documents_import_folder_count)" = "$1" ]; }
# The import's folders, "Imports" and "Imports/Import …", each there once.
documents_import_folders_once() {
  local paths
  paths=$(documents_folder_paths | grep '^Imports')
  [ "$(grep -c . <<<"$paths")" = 2 ] && [ "$(sort -u <<<"$paths" | grep -c .)" = 2 ]
}
documents_no_board_imported() { ! documents_board_imported; }

# A board with a picture saved with Ctrl+Shift+S and opened again with Ctrl+O: the import makes
# "Imports", "Imports/Import …" and the board. Ctrl+Z takes all three away, Ctrl+Shift+Z brings
# each back once, and folders.json keeps each folder once after the quit. Before, the folders
# stayed after the undo and the redo wrote each a second time.
e2e_case_documents_undo_and_redo_of_an_import_take_its_folders_with_it() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  local picture="$E2E_WORK/undo-import-picture.png"
  convert -size 120x90 gradient:'#a03070-#30a0d0' "$picture"
  xdotool key ctrl+k
  e2e_check "the image dialog opens" e2e_wait_until 10 documents_dialog_shown "Import Image" || return
  xdotool key ctrl+a
  xdotool type --delay 20 "$picture"
  xdotool key Return
  e2e_check "the board holds the picture" e2e_wait_until 10 documents_has_items 1
  e2e_wait_until 10 documents_dialog_gone "Import Image"
  xdotool windowactivate "$KEYS_OVERLAY" 2>/dev/null
  e2e_wait_until 10 keys_is_active "$KEYS_OVERLAY"
  xdotool key ctrl+shift+s
  e2e_check "the save dialog opens" \
    e2e_wait_until 10 documents_dialog_shown "Save As lumidoc File" || return
  local document="$E2E_WORK/undo-import-$E2E_MODE.lumidoc"
  xdotool key ctrl+a
  xdotool type --delay 20 "$document"
  xdotool key Return
  e2e_check "the document is written" e2e_wait_until 10 test -s "$document" || return
  e2e_wait_until 30 e2e_overlay_shown
  xdotool windowactivate "$(e2e_overlay_window)" 2>/dev/null
  e2e_wait_until 10 keys_is_active "$(e2e_overlay_window)"

  xdotool key ctrl+o
  e2e_check "the open dialog opens" \
    e2e_wait_until 10 documents_dialog_shown "Open lumidoc File" || return
  xdotool key ctrl+a
  xdotool type --delay 20 "$document"
  xdotool key Return
  e2e_check "the board is imported" e2e_wait_until 15 documents_board_imported || return
  e2e_check "into its two folders" e2e_wait_until 10 documents_import_folders_once
  e2e_wait_until 30 e2e_overlay_shown
  xdotool windowactivate "$(e2e_overlay_window)" 2>/dev/null
  e2e_wait_until 10 keys_is_active "$(e2e_overlay_window)"

  xdotool key ctrl+z
  e2e_check "Ctrl+Z takes the board away" e2e_wait_until 10 documents_no_board_imported
  e2e_check "and its folders" e2e_wait_until 10 documents_import_folders_are 0
  e2e_log "  folders: $(documents_folder_paths | tr '\n' ';')"
  xdotool key ctrl+shift+z
  e2e_check "Ctrl+Shift+Z brings the board back" e2e_wait_until 10 documents_board_imported
  e2e_check "and each of its folders once" e2e_wait_until 10 documents_import_folders_once
  e2e_log "  folders: $(documents_folder_paths | tr '\n' ';')"
  xdotool key ctrl+q
  e2e_check "Ctrl+Q ends the program" e2e_wait_until 20 e2e_has_ended "$E2E_LUMIVO_PID"
  e2e_log "  folders after the quit: $(documents_folder_paths | tr '\n' ';')"
  e2e_check "folders.json keeps each folder once" documents_import_folders_once
}

# documents_write_raw_document FILE PAYLOAD: a document of the JSON payload, its data stored in one
# raw block of the compressed format (which the format allows for data it does not shrink).
documents_write_raw_document() {
  local size=${#2}
  {
    printf 'bvx-'
    printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $((size & 255)) $((size >> 8 & 255)) \
      $((size >> 16 & 255)) $((size >> 24 & 255)))"
    printf '%s' "$2"
    printf 'bvx$'
  } | base64 -w 0 >"$1.data"
  printf '{"type":"board","originalSize":%d,"compressedData":"%s"}' "$size" "$(cat "$1.data")" >"$1"
}

# A board document holding a rectangle and one lying far beyond what a board can hold, opened
# with Ctrl+O: the rectangle is imported and the user is told that one item was left out. Before,
# it was left out without a word.
e2e_case_documents_an_item_left_out_of_an_import_is_told() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  local solid='{"color":{"red":1,"green":0,"blue":0,"opacity":1}}' document="$E2E_WORK/far.lumidoc"
  local kept far
  kept=$(printf '{"id":"11111111-2222-4333-8444-5555555555E1","type":"rectangle","fillStyle":%s,"borderStyle":%s,"points":[[100,100],[300,100],[300,200],[100,200]],"thickness":4,"cornerRadius":0,"bounds":[[100,100],[200,100]],"filled":false,"fontWeight":"regular"}' "$solid" "$solid")
  far=$(printf '{"id":"11111111-2222-4333-8444-5555555555E2","type":"rectangle","fillStyle":%s,"borderStyle":%s,"points":[[0,0],[1e300,0],[1e300,1e300],[0,1e300]],"thickness":4,"cornerRadius":0,"bounds":[[0,0],[1e300,1e300]],"filled":false,"fontWeight":"regular"}' "$solid" "$solid")
  documents_write_raw_document "$document" "$(printf '{"sharedImages":{},"exportData":{"type":"board","board":{"board":{"id":"6B1F3C1E-0F1A-4C55-9E3B-1D2A3B4C5DE0","name":"Far","path":"","createdAt":757382400},"state":{"annotations":[%s,%s],"backgroundColor":%s,"isBackgroundEnabled":false,"zoomScale":1,"zoomOffset":[0,0]},"imageHashes":{}}}}' "$kept" "$far" "$solid")"
  xdotool key ctrl+o
  e2e_check "the open dialog opens" \
    e2e_wait_until 10 documents_dialog_shown "Open lumidoc File" || return
  xdotool key ctrl+a
  xdotool type --delay 20 "$document"
  xdotool key Return
  e2e_check "the board is imported" e2e_wait_until 15 documents_board_imported || return
  local id
  id=$(documents_imported_board)
  id=${id##*|}
  e2e_check "with the rectangle that can be read" e2e_wait_until 10 \
    jq -e '[.annotations[].id] == ["11111111-2222-4333-8444-5555555555E1"]' \
    "$E2E_CONFIG/boards/$id/state.json"
  e2e_check "the user is told that an item was left out" \
    e2e_wait_until 10 documents_warning_shown
  e2e_check "as the log says" e2e_log_has "Left out 1 item of the document"
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-import-left-out-told"
  keys_stop_lumivo
}

# Documents that cannot be opened whole, each opened with Ctrl+O: one whose picture does not
# decode, and one that does not hold its picture's bytes, open their boards and tell that the
# picture was left out; one that names a board and holds none opens nothing and says so. Before, both passed without a word.
e2e_case_documents_a_picture_or_board_missing_from_an_import_is_told() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  local solid='{"color":{"red":1,"green":0,"blue":0,"opacity":1}}' snip row document told
  snip=$(printf '{"id":"11111111-2222-4333-8444-5555555555F1","type":"snip","fillStyle":%s,"borderStyle":%s,"points":[[200,200],[360,200],[360,300],[200,300]],"thickness":0,"cornerRadius":0,"bounds":[[200,200],[160,100]],"filled":true,"fontWeight":"regular","backgroundImageID":"IMG1"}' "$solid" "$solid")
  for row in picture absent board; do
    document="$E2E_WORK/missing-$row.lumidoc"
    if [ "$row" = picture ]; then
      documents_write_raw_document "$document" "$(printf '{"sharedImages":{"abc":"%s"},"exportData":{"type":"board","board":{"board":{"id":"6B1F3C1E-0F1A-4C55-9E3B-1D2A3B4C5DF0","name":"Pictured","path":"","createdAt":757382400},"state":{"annotations":[%s],"backgroundColor":%s,"isBackgroundEnabled":false,"zoomScale":1,"zoomOffset":[0,0]},"imageHashes":{"IMG1":"abc"}}}}' "$(printf 'not a picture' | base64 -w 0)" "$snip" "$solid")"
      told="Left out 1 picture of the document"
    elif [ "$row" = absent ]; then
      documents_write_raw_document "$document" "$(printf '{"sharedImages":{},"exportData":{"type":"board","board":{"board":{"id":"6B1F3C1E-0F1A-4C55-9E3B-1D2A3B4C5DF1","name":"Absent","path":"","createdAt":757382400},"state":{"annotations":[%s],"backgroundColor":%s,"isBackgroundEnabled":false,"zoomScale":1,"zoomOffset":[0,0]},"imageHashes":{"IMG1":"gone"}}}}' "$snip" "$solid")"
      told="Left out 1 picture of the document"
    else
      documents_write_raw_document "$document" '{"sharedImages":{},"exportData":{"type":"board"}}'
      told="Failed to import file: The document holds no board or folder"
    fi
    xdotool key ctrl+o
    e2e_check "$row: the open dialog opens" \
      e2e_wait_until 10 documents_dialog_shown "Open lumidoc File" || return
    xdotool key ctrl+a
    xdotool type --delay 20 "$document"
    xdotool key Return
    e2e_check "$row: the user is told" e2e_wait_until 15 documents_warning_shown
    e2e_check "$row: as the log says" e2e_log_has_at_least "$([ "$row" = absent ] && echo 2 || echo 1)" "$told"
    e2e_wait_screen_settled
    e2e_screenshot "$E2E_MODE-import-missing-$row-told"
    xdotool key Return
    e2e_check "$row: Return closes the box" e2e_wait_until 10 eval '! documents_warning_shown'
  done
  e2e_check "the boards whose pictures were missing are imported, alone" \
    test "$(jq -r '[.[] | select(.path | startswith("Imports/Import ")) | .name] | sort | join(",")' \
      "$E2E_CONFIG/boards.json")" = Absent,Pictured
  keys_stop_lumivo
}
