# End-to-end cases of values typed into the inspector's fields and left without Return. A board
# "Board" holds a red rectangle A (300,200 to 500,400) and a blue rectangle B (600,200 to
# 800,400), both of stroke 9; a board "Other" below it is empty. With A alone selected and the
# panel at its top, the stroke field stands at (1175, 534), the corner radius field at (1175, 570)
# and the selection colour's hex and opacity fields at (1133, 462) and (1200, 462); scrolled five wheel steps down, the rotation field stands at (1112, 378) and the
# layout's width field at (1112, 486). Each step reads the stored state and the log.

FIELDEDITS_BOARD=6B1C2D3E-0000-4000-8000-0000000000A1
FIELDEDITS_OTHER=6B1C2D3E-0000-4000-8000-0000000000A2
FIELDEDITS_A=11111111-2222-4333-8444-5555555555A1
FIELDEDITS_B=11111111-2222-4333-8444-5555555555B1

# fieldedits_write_boards [STROKE [A_LEFT]]: the two boards, A of that stroke (9) at that left
# edge (300); "Board" is the one a start opens.
fieldedits_write_boards() {
  local stroke=${1:-9} left=${2:-300}
  local red='{"color":{"red":1,"green":0,"blue":0,"opacity":1}}'
  local blue='{"color":{"red":0,"green":0,"blue":1,"opacity":1}}'
  mkdir -p "$E2E_CONFIG/boards/$FIELDEDITS_BOARD" "$E2E_CONFIG/boards/$FIELDEDITS_OTHER"
  printf '[{"createdAt":700000000,"id":"%s","name":"Board","path":""},{"createdAt":700000001,"id":"%s","name":"Other","path":""}]\n' \
    "$FIELDEDITS_BOARD" "$FIELDEDITS_OTHER" >"$E2E_CONFIG/boards.json"
  jq -n -c --arg a "$FIELDEDITS_A" --arg b "$FIELDEDITS_B" --argjson red "$red" \
    --argjson blue "$blue" --argjson stroke "$stroke" --argjson left "$left" '
    def box($id; $x; $colour; $width): {id: $id, type: "rectangle", fillStyle: $colour,
      borderStyle: $colour, points: [[$x, 200], [$x + 200, 200], [$x + 200, 400], [$x, 400]],
      thickness: $width, cornerRadius: 0, bounds: [[$x, 200], [200, 200]], filled: false,
      fontWeight: "regular"};
    {annotations: [box($a; $left; $red; $stroke), box($b; 600; $blue; 9)],
      isBackgroundEnabled: false, zoomScale: 1, zoomOffset: [0, 0]}' \
    >"$E2E_CONFIG/boards/$FIELDEDITS_BOARD/state.json"
  printf '{"annotations":[],"isBackgroundEnabled":false,"zoomScale":1,"zoomOffset":[0,0]}\n' \
    >"$E2E_CONFIG/boards/$FIELDEDITS_OTHER/state.json"
  FIELDEDITS_STATE="$E2E_CONFIG/boards/$FIELDEDITS_BOARD/state.json"
}

# fieldedits_value ITEM READ: what the jq expression READ gives of the stored item A or B.
fieldedits_value() {
  local id=$FIELDEDITS_A
  [ "$1" = B ] && id=$FIELDEDITS_B
  jq -r --arg id "$id" ".annotations[] | select(.id == \$id) | $2" "$FIELDEDITS_STATE" 2>/dev/null
}
# fieldedits_values_are READ A_VALUE B_VALUE: both items hold these values (to 0.001).
fieldedits_values_are() {
  local a b
  a=$(fieldedits_value A "$1") b=$(fieldedits_value B "$1")
  [ -n "$a" ] && [ -n "$b" ] \
    && jq -n -e --argjson a "$a" --argjson b "$b" --argjson wa "$2" --argjson wb "$3" \
      '(($a - $wa) | fabs) < 0.001 and (($b - $wb) | fabs) < 0.001' >/dev/null
}
fieldedits_undo_count() { e2e_log_count "State validation complete"; }
fieldedits_undo_count_is() { [ "$(fieldedits_undo_count)" -ge "$1" ]; }

# fieldedits_undo_until READ A_VALUE B_VALUE: Ctrl+Z, each once the one before was handled,
# until the items hold those values; at most three.
fieldedits_undo_until() {
  local i count
  for i in 1 2 3; do
    count=$(fieldedits_undo_count)
    xdotool key ctrl+z
    e2e_wait_until 10 fieldedits_undo_count_is $((count + 1)) || return 1
    e2e_wait_until 2 fieldedits_values_are "$@" && return 0
  done
  return 1
}

# fieldedits_type FIELD TEXT: with A alone selected by the move tool, types the text into the
# field (stroke, radius, hex, opacity, rotation or width) without Return, once its preview is stored.
fieldedits_type() {
  xdotool key v
  xdotool mousemove 300 300 click 1
  # The panel shows A's sections before its field is clicked.
  e2e_wait_until 10 e2e_log_has "registering undo for selection"
  e2e_wait_screen_settled
  local x=1175 y=534
  case $1 in
    hex) x=1133 y=462 ;;
    opacity) x=1200 y=462 ;;
    radius) x=1175 y=570 ;;
    rotation) x=1112 y=378 ;;
    width) x=1112 y=486 ;;
  esac
  if [ "$1" = rotation ] || [ "$1" = width ]; then
    xdotool mousemove 1150 600 click 5 click 5 click 5 click 5 click 5
    e2e_wait_screen_settled
  fi
  xdotool mousemove "$x" "$y" click 1
  xdotool key ctrl+a
  xdotool type "$2"
}

# What a field stores of an item: A's value before, the value typed, B's value.
FIELDEDITS_READ_stroke=.thickness FIELDEDITS_TYPED_stroke=20 FIELDEDITS_NEW_stroke=20
FIELDEDITS_READ_hex=.borderStyle.color.green FIELDEDITS_TYPED_hex=00FF00 FIELDEDITS_NEW_hex=1
FIELDEDITS_READ_rotation='(.rotation // 0)' FIELDEDITS_TYPED_rotation=30 FIELDEDITS_NEW_rotation=30
FIELDEDITS_READ_width='.bounds[1][0]' FIELDEDITS_TYPED_width=250 FIELDEDITS_NEW_width=250
FIELDEDITS_READ_opacity=.borderStyle.color.opacity FIELDEDITS_TYPED_opacity=50
FIELDEDITS_NEW_opacity=0.5
FIELDEDITS_READ_radius=.cornerRadius FIELDEDITS_TYPED_radius=30 FIELDEDITS_NEW_radius=30
FIELDEDITS_OLD_stroke=9 FIELDEDITS_OLD_hex=0 FIELDEDITS_OLD_rotation=0 FIELDEDITS_OLD_width=200
FIELDEDITS_OLD_opacity=1 FIELDEDITS_OLD_radius=0
# The colour fields show a typed value when it ends; the number fields preview it as it is typed.
fieldedits_previews() { [ "$1" != hex ] && [ "$1" != opacity ]; }

# fieldedits_leave WAY: leaves the field the way named.
fieldedits_leave() {
  case $1 in
    item) xdotool mousemove 600 300 click 1 ;;
    canvas) xdotool mousemove 700 560 click 1 ;;
    layer-row) xdotool mousemove 141 575 click 1 ;;
    panel) xdotool mousemove 150 300 click 1 ;;
    palette) xdotool mousemove 291 678 click 1 ;;
    board-row) xdotool mousemove 123 86 click 1 ;;
    hide) e2e_run_lumivo --toggle ;;
    quit)
      e2e_stop "$E2E_LUMIVO_PID"
      FIELDEDITS_STATUS=$?
      ;;
  esac
}

# One row for each way of leaving a field with a value typed into it: FIELD WAY.
FIELDEDITS_WAYS=(
  "stroke item" "width item" "rotation item" "hex item" "opacity item" "radius canvas"
  "stroke canvas" "stroke layer-row" "stroke panel" "stroke palette"
  "stroke board-row" "width board-row" "stroke hide" "stroke quit"
)

# fieldedits_leave_one FIELD WAY: the value typed into A's field and left that way ends once,
# on A, as one undo step, before what left it runs; the keys are then the canvas's: Ctrl+Z takes
# the value back (after the board switch or the selection that left it) and B keeps its own.
fieldedits_leave_one() {
  local field=$1 way=$2 read typed new old mark
  read=FIELDEDITS_READ_$field typed=FIELDEDITS_TYPED_$field new=FIELDEDITS_NEW_$field
  old=FIELDEDITS_OLD_$field
  e2e_new_home
  fieldedits_write_boards
  e2e_check "$field/$way: the overlay appears with the focus" keys_start_lumivo || return
  fieldedits_type "$field" "${!typed}"
  if fieldedits_previews "$field" && ! e2e_check "$field/$way: the typed value is previewed on A" \
    e2e_wait_until 10 fieldedits_values_are "${!read}" "${!new}" "${!old}"; then
    keys_stop_lumivo
    return 1
  fi
  mark=$(e2e_log_mark)
  fieldedits_leave "$way"
  [ "$way" = palette ] && e2e_wait_screen_settled && e2e_screenshot "$E2E_MODE-field-left-for-the-palette"
  e2e_check "$field/$way: A keeps the value typed, B its own" \
    e2e_wait_until 10 fieldedits_values_are "${!read}" "${!new}" "${!old}"
  if fieldedits_previews "$field"; then
    e2e_check "$field/$way: the edit ends once ($(e2e_log_count "Finalizing edit from"))" \
      test "$(e2e_log_count "Finalizing edit from")" -eq 1
  fi
  case $way in
    quit)
      e2e_check "$field/$way: the program ends with status 0" test "$FIELDEDITS_STATUS" -eq 0
      return
      ;;
    board-row)
      # The switch came after the edit: its undo opens the board with the value typed kept.
      local count undone
      count=$(fieldedits_undo_count) undone=$(e2e_log_mark)
      xdotool key ctrl+z
      e2e_wait_until 10 fieldedits_undo_count_is $((count + 1)) \
        && e2e_wait_until 10 e2e_log_has_since "$undone" "Save operation completed"
      e2e_check "$field/$way: the first Ctrl+Z opens the board again, A with the value typed" \
        fieldedits_values_are "${!read}" "${!new}" "${!old}"
      ;;
    hide)
      e2e_check "$field/$way: the overlay hides" e2e_wait_until 10 bash -c '! xdotool search --onlyvisible --name "^Lumivo$"'
      e2e_run_lumivo --toggle
      e2e_check "$field/$way: and shows again with the focus" e2e_await_active "$KEYS_OVERLAY" 10
      ;;
    palette) xdotool key Escape ;;
  esac
  e2e_check "$field/$way: Ctrl+Z gives A its value back and leaves B alone" \
    fieldedits_undo_until "${!read}" "${!old}" "${!old}"
  xdotool key ctrl+shift+z
  e2e_check "$field/$way: Ctrl+Shift+Z gives A the value typed again" \
    e2e_wait_until 10 fieldedits_values_are "${!read}" "${!new}" "${!old}"
  keys_stop_lumivo
}

e2e_case_a_typed_value_left_by_any_way_ends_on_its_own_item() {
  local row
  for row in "${FIELDEDITS_WAYS[@]}"; do
    # shellcheck disable=SC2086
    fieldedits_leave_one $row
  done
}

# fieldedits_step FIELD KEYS...: with A alone selected (its layer row), clicks into the field and
# presses the keys, one by one, each once the one before has reached the stored state.
fieldedits_select_a() {
  xdotool mousemove 141 602 click 1
  e2e_wait_until 10 e2e_log_has "Handled a click on the layer row"
}
fieldedits_value_is() {
  local value
  value=$(fieldedits_value A "$1")
  [ -n "$value" ] && jq -n -e --argjson v "$value" --argjson w "$2" '(($v - $w) | fabs) < 0.001' \
    >/dev/null
}

# Up and Down step a number field within its typed edit: the stroke keeps its decimals (2.5, Up:
# 3.5), X and the rotation go below zero, a second key steps the field again rather than moving
# the item, and Return ends the steps as one undo step.
e2e_case_up_and_down_step_a_field_within_its_edit() {
  fieldedits_write_boards 2.5 0
  e2e_check "the overlay appears with the focus" keys_start_lumivo || return
  fieldedits_select_a
  local count
  xdotool mousemove 1175 534 click 1
  xdotool key Up
  e2e_check "Up in the stroke field of 2.5 previews 3.5" \
    e2e_wait_until 10 fieldedits_value_is .thickness 3.5
  xdotool key Up
  e2e_check "a second Up previews 4.5" e2e_wait_until 10 fieldedits_value_is .thickness 4.5
  xdotool key alt+Up
  e2e_check "Alt+Up previews 4.6" e2e_wait_until 10 fieldedits_value_is .thickness 4.6
  e2e_check "and the item stays where it was" fieldedits_value_is '.bounds[0][1]' 200
  xdotool key Return
  e2e_check "Return ends the edit once" \
    e2e_wait_until 10 e2e_log_has "Finalizing edit from 2.5 to 4.6"
  count=$(fieldedits_undo_count)
  xdotool key ctrl+z
  e2e_check "one Ctrl+Z gives the stroke 2.5 back" \
    e2e_wait_until 10 fieldedits_value_is .thickness 2.5
  e2e_wait_until 10 fieldedits_undo_count_is $((count + 1))
  xdotool key ctrl+shift+z
  e2e_check "Ctrl+Shift+Z gives it 4.6 again" e2e_wait_until 10 fieldedits_value_is .thickness 4.6

  xdotool mousemove 1112 642 click 1
  xdotool key Down
  e2e_check "Down in X 0 previews X -1" e2e_wait_until 10 fieldedits_value_is '.bounds[0][0]' -1
  xdotool key Down
  e2e_check "a second Down previews X -2" e2e_wait_until 10 fieldedits_value_is '.bounds[0][0]' -2
  e2e_check "and leaves Y at 200" fieldedits_value_is '.bounds[0][1]' 200
  xdotool key Return
  count=$(fieldedits_undo_count)
  xdotool key ctrl+z
  e2e_check "one Ctrl+Z gives X 0 back" e2e_wait_until 10 fieldedits_value_is '.bounds[0][0]' 0
  e2e_wait_until 10 fieldedits_undo_count_is $((count + 1))

  xdotool mousemove 1150 600 click 5 click 5 click 5 click 5 click 5
  e2e_wait_screen_settled
  xdotool mousemove 1112 378 click 1
  xdotool key Down
  e2e_check "Down in the rotation 0 turns A to 359" \
    e2e_wait_until 10 fieldedits_value_is '(.rotation // 0)' 359
  xdotool key Return
  xdotool key ctrl+z
  e2e_check "one Ctrl+Z turns it back to 0" \
    e2e_wait_until 10 fieldedits_value_is '(.rotation // 0)' 0
  keys_stop_lumivo
}

# fieldedits_use_dpi DPI: the X resources a desktop sets for its type resolution (Qt scales by
# it: 144 is 1.5); 96 takes them away, as a fresh X server has none.
fieldedits_use_dpi() {
  if [ "$1" = 96 ]; then
    xprop -root -remove RESOURCE_MANAGER
  else
    xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	$1
"
  fi
}

# The layout section's width field with A and B selected and the panel scrolled to its end and
# two wheel steps back, at each resolution: where it is clicked, and the rectangle its number
# is drawn in (X Y WIDTH HEIGHT).
FIELDEDITS_WIDTH_AT_96="1105 418" FIELDEDITS_NUMBER_AT_96="1088 408 42 20"
FIELDEDITS_WIDTH_AT_144="1027 267" FIELDEDITS_NUMBER_AT_144="995 254 64 26"

# The width field given a value too large for the canvas (refused: the items stay 200 wide)
# shows 200 again, drawn as it was before, whole and at its full type size: in the light and the
# dark appearance, at 96 and at 144 dots per inch.
e2e_case_a_refused_width_leaves_its_field_as_it_was() {
  local appearance dpi at number before after
  for dpi in 96 144; do
    for appearance in light dark; do
      e2e_new_home
      fieldedits_write_boards
      [ "$appearance" = dark ] && looks_use_dark_appearance
      fieldedits_use_dpi "$dpi"
      e2e_check "$appearance, $dpi dpi: the overlay appears with the focus" keys_start_lumivo \
        || { fieldedits_use_dpi 96; return 1; }
      E2E_EXTRA_ENV=()
      at=FIELDEDITS_WIDTH_AT_$dpi number=FIELDEDITS_NUMBER_AT_$dpi
      xdotool key v ctrl+a
      e2e_wait_until 10 e2e_log_has "Selected all annotations. Count: 2"
      e2e_wait_screen_settled
      xdotool mousemove 1100 500 click --repeat 15 --delay 20 5
      e2e_wait_screen_settled
      xdotool click --repeat 2 --delay 20 4
      xdotool mousemove 700 700
      e2e_wait_screen_settled
      # shellcheck disable=SC2086
      before=$(e2e_screen_digest ${!number})
      # shellcheck disable=SC2086
      xdotool mousemove ${!at} click 1
      xdotool key ctrl+a
      xdotool type 9999999999
      xdotool key Return
      e2e_check "$appearance, $dpi dpi: the value is refused, the items stay 200 wide" \
        e2e_wait_until 10 e2e_log_has "Finalizing edit from 200 to 9999999999.0"
      e2e_check "$appearance, $dpi dpi: both items are stored 200 wide" \
        fieldedits_values_are '.bounds[1][0]' 200 200
      xdotool mousemove 700 700
      e2e_wait_screen_settled
      # shellcheck disable=SC2086
      after=$(e2e_screen_digest ${!number})
      e2e_screenshot "$E2E_MODE-refused-width-$appearance-$dpi-dpi"
      e2e_check "$appearance, $dpi dpi: the field shows 200 as before, whole" \
        test "$after" = "$before"
      keys_stop_lumivo
    done
  done
  fieldedits_use_dpi 96
}

# The zoom level field with nothing selected: 50 typed and taken back with Escape leaves the zoom
# at 100 % (a typed zoom waits for Return), and the field shows 100 again, as it did before.
e2e_case_a_typed_zoom_taken_back_shows_the_zoom_again() {
  fieldedits_write_boards
  e2e_check "the overlay appears with the focus" keys_start_lumivo || return
  xdotool mousemove 700 700
  e2e_wait_screen_settled
  local before after
  before=$(e2e_screen_digest 1090 276 45 20)
  xdotool mousemove 1115 286 click 1
  xdotool key ctrl+a
  xdotool type 50
  xdotool key Escape
  e2e_check "Escape ends the edit" \
    e2e_wait_until 10 e2e_log_has "Cancelling edit, reverting to original annotations"
  xdotool mousemove 700 700
  e2e_wait_screen_settled
  after=$(e2e_screen_digest 1090 276 45 20)
  e2e_screenshot "$E2E_MODE-zoom-taken-back"
  e2e_check "the zoom field shows 100 again" test "$after" = "$before"
  e2e_check "the zoom stays at 100 %" e2e_log_lacks "setting zoom level to: 0.5"
  keys_stop_lumivo
}

# A fresh home with the two boards, the program started on it and its screen settled.
fieldedits_start_anew() {
  e2e_new_home
  fieldedits_write_boards
  e2e_check "the overlay appears with the focus" keys_start_lumivo || return 1
  e2e_wait_screen_settled
}

# A background colour typed into the Window section's hex field and ended by Return is stored
# before a quit that comes at once, and shown after the restart. Before, nothing marked the
# board as changed: the colour was written only by a later save of another change, and lost.
e2e_case_a_typed_background_colour_is_kept_through_a_quit() {
  fieldedits_start_anew || return
  local mark
  mark=$(e2e_log_mark)
  xdotool mousemove 1133 154 click 1
  xdotool key ctrl+a
  xdotool type --delay 40 00FF00
  xdotool key Return
  e2e_check "Return commits the colour" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "Updating background color, isPreview: false" || return
  inspector_quit
  local green='.backgroundColor.color | .red == 0 and .green == 1 and .blue == 0'
  e2e_check "the colour is stored (was $(jq -c '.backgroundColor' "$FIELDEDITS_STATE"))" \
    jq -e "$green" "$FIELDEDITS_STATE"
  keys_start_lumivo || return
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-background-after-restart"
  e2e_check "and kept after the restart" jq -e "$green" "$FIELDEDITS_STATE"
  inspector_quit
}

# A number typed into the stroke field and previewed, then the field emptied and the edit ended
# by Return: the stroke is as it was, with no step. And the zoom level's preset 400 hovered, then
# the menu closed by Escape: the zoom is 100 % again. Before, the stroke kept its last preview
# without an undo step, and the zoom stayed at 400 %, stored at the quit.
e2e_case_a_field_left_without_a_number_or_a_preset_left_takes_its_preview_back() {
  fieldedits_start_anew || return
  local mark
  mark=$(e2e_log_mark)
  xdotool key v mousemove 300 300 click 1
  e2e_check "A is selected" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "registering undo for selection" || return
  e2e_wait_screen_settled
  mark=$(e2e_log_mark)
  xdotool mousemove 1175 534 click 1
  xdotool key ctrl+a
  xdotool type --delay 40 30
  e2e_check "30 typed into the stroke field is previewed" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "Setting stroke width to 30.0, isPreview: true" || return
  xdotool key BackSpace BackSpace Return
  e2e_check "emptied, the field leaves A's stroke at 9" \
    e2e_wait_until 10 jq -e '.annotations[0].thickness == 9' "$FIELDEDITS_STATE"
  # Nothing selected: the zoom level's presets.
  xdotool key Escape
  xdotool mousemove 700 740 click 1
  mark=$(e2e_log_mark)
  xdotool mousemove 1147 290 click 1
  xdotool mousemove 1181 500 mousemove 1181 505
  e2e_check "the zoom's preset 400 hovered is previewed" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "setting zoom level to: 4," || return
  xdotool key Escape
  e2e_check "Escape closes the menu" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "Cancelling menu hover preview"
  xdotool mousemove 700 740
  e2e_wait_screen_settled
  inspector_quit
  e2e_check "the stroke stored is 9 (was $(jq -c '.annotations[0].thickness' "$FIELDEDITS_STATE"))" \
    jq -e '.annotations[0].thickness == 9' "$FIELDEDITS_STATE"
  e2e_check "and the zoom 100 % (was $(jq -c '.zoomScale' "$FIELDEDITS_STATE"))" \
    jq -e '.zoomScale == 1' "$FIELDEDITS_STATE"
}

# The zoom fields keep the board in view. The zoom's preset 400 hovered, then the menu closed by
# Escape or by a click on the canvas: 100 % again, unshifted. 150 typed into the zoom field with
# an item selected, then Return: 150 %, the board still in view; or Escape: 100 % unshifted.
# Before, the view came back shifted by where the pointer had moved since, and each keystroke
# typed zoomed about the pointer from the last one's place, throwing the board out of view.
e2e_case_the_zoom_fields_keep_the_board_in_view() {
  local row mark expected
  for row in escape click typed-return typed-escape; do
    fieldedits_start_anew || return
    mark=$(e2e_log_mark)
    case $row in
    escape | click)
      xdotool mousemove 1147 290 click 1
      e2e_wait_screen_settled
      xdotool mousemove 1181 500 mousemove 1181 505
      e2e_check "$row: the preset 400 hovered is previewed" \
        e2e_wait_until 10 e2e_log_has_since "$mark" "setting zoom level to: 4," || return
      if [ "$row" = escape ]; then
        xdotool key Escape
      else
        xdotool mousemove 600 560 click 1
      fi
      expected='.zoomScale == 1 and (.zoomOffset | map(fabs) | max) < 1'
      ;;
    typed-*)
      xdotool key v mousemove 300 300 click 1
      e2e_check "$row: A is selected" \
        e2e_wait_until 10 e2e_log_has_since "$mark" "registering undo for selection" || return
      mark=$(e2e_log_mark)
      xdotool mousemove 1115 286 click 1
      e2e_check "$row: the zoom field takes the keys" \
        e2e_wait_until 10 e2e_log_has_since "$mark" "Starting edit session" || return
      xdotool key ctrl+a
      xdotool type --delay 60 150
      if [ "$row" = typed-return ]; then
        xdotool key Return
        e2e_check "typed-return: Return zooms to 150 %" \
          e2e_wait_until 10 e2e_log_has_since "$mark" "setting zoom level to: 1.5," || return
        expected='.zoomScale == 1.5 and (.zoomOffset | map(fabs) | max) < 1000'
      else
        xdotool key Escape
        expected='.zoomScale == 1 and (.zoomOffset | map(fabs) | max) < 1'
      fi
      ;;
    esac
    xdotool mousemove 700 740
    e2e_wait_screen_settled
    inspector_quit
    e2e_check "$row: the view stored keeps the board in view (was $(jq -c '[.zoomScale, .zoomOffset]' "$FIELDEDITS_STATE"))" \
      jq -e "$expected" "$FIELDEDITS_STATE"
  done
}
