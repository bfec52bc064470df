# End-to-end cases of the application shell: start-up, the overlay window, documents handed to
# the running program, launch at login, the end of the program and the start-up time.

# The colour of one pixel of the display, #RRGGBB.
shell_pixel() { e2e_pixel "$1" "$2"; }

shell_pixel_is() { [ "$(shell_pixel "$1" "$2")" = "$3" ]; }
shell_pixel_is_not() { [ "$(shell_pixel "$1" "$2")" != "$3" ]; }

shell_logo() { xdotool search --onlyvisible --class '^XLogo$' | head -n 1; }
shell_logo_shown() { [ -n "$(shell_logo)" ]; }
shell_logo_is_at_x() {
  local logo
  logo=$(shell_logo)
  [ -n "$logo" ] && xwininfo -id "$logo" | grep -q "Absolute upper-left X:  $1"
}

shell_has_state() { [ -n "$1" ] && xprop -id "$1" _NET_WM_STATE | grep -q "$2"; }

shell_on_every_workspace() {
  [ -n "$1" ] || return 1
  xprop -id "$1" _NET_WM_DESKTOP | grep -q '= 4294967295' \
    || shell_has_state "$1" _NET_WM_STATE_STICKY
}

shell_covers_screen() {
  local info
  [ -n "$1" ] || return 1
  info=$(xwininfo -id "$1")
  grep -q 'Absolute upper-left X:  0$' <<<"$info" && grep -q 'Absolute upper-left Y:  0$' <<<"$info" \
    && grep -q 'Width: 1280$' <<<"$info" && grep -q 'Height: 800$' <<<"$info"
}

shell_board_count() { jq 'length' "$E2E_CONFIG/boards.json" 2>/dev/null; }
shell_has_boards() { [ "$(shell_board_count)" = "$1" ]; }

# Starts the program and waits for its overlay; the window is in SHELL_OVERLAY.
shell_start_with_overlay() {
  e2e_start_lumivo "$@"
  e2e_await_overlay 30
  SHELL_OVERLAY=$E2E_OVERLAY
  [ -n "$SHELL_OVERLAY" ] && e2e_lumivo_ready
}

shell_stop_lumivo() {
  e2e_stop "$E2E_LUMIVO_PID"
  local status=$?
  e2e_check "ends with status 0 on SIGTERM (was $status)" test "$status" -eq 0
}

e2e_case_first_start() {
  xlogo -geometry 300x200+100+100 >/dev/null 2>&1 &
  local logo=$!
  e2e_track "$logo"
  e2e_wait_until 10 shell_logo_shown || e2e_log "  xlogo did not show"

  e2e_check "the overlay appears" shell_start_with_overlay || return
  e2e_check "boards.json holds the first board" e2e_wait_until 5 shell_has_boards 1
  e2e_check "the overlay covers the screen" shell_covers_screen "$SHELL_OVERLAY"
  e2e_check "the overlay is above other windows" shell_has_state "$SHELL_OVERLAY" _NET_WM_STATE_ABOVE
  e2e_check "the overlay is off the taskbar" shell_has_state "$SHELL_OVERLAY" _NET_WM_STATE_SKIP_TASKBAR
  e2e_check "the overlay is on every workspace" shell_on_every_workspace "$SHELL_OVERLAY"

  # Move the window below: a see-through overlay shows where it is now, one without a
  # compositor keeps showing the screen as it was when it appeared. The point read lies right
  # of the left sidebar and of the logo's drawing.
  xdotool windowmove "$(shell_logo)" 600 300
  e2e_wait_until 5 shell_logo_is_at_x 60
  e2e_screenshot "$E2E_MODE-first-start"
  if [ "$E2E_MODE" = compositor ]; then
    e2e_check "the overlay is see-through where the window was" \
      e2e_wait_until 5 shell_pixel_is_not 380 200 "#FFFFFF"
    e2e_check "the overlay shows the window where it is now" \
      e2e_wait_until 5 shell_pixel_is 700 400 "#FFFFFF"
  else
    e2e_check "the overlay shows the screen as it was" test "$(shell_pixel 380 200)" = "#FFFFFF"
    e2e_check "the missing compositor is logged once" \
      test "$(grep -c 'No compositing manager runs' "$E2E_LOG_FILE")" -eq 1
  fi
  shell_stop_lumivo
  e2e_stop "$logo"
}

shell_welcome_imported() {
  jq -e 'any(.[]; .name == "1. Welcome!" and .path == "")' "$E2E_CONFIG/boards.json" >/dev/null 2>&1
}

e2e_case_first_start_with_the_welcome_board() {
  # A home that has never seen Lumivo: no defaults at all.
  rm -f "$E2E_CONFIG/defaults.conf"
  e2e_check "the overlay appears" shell_start_with_overlay || return
  e2e_check "the welcome board is imported at the root" e2e_wait_until 10 shell_welcome_imported
  e2e_check "beside the first board" e2e_wait_until 10 shell_has_boards 2
  e2e_check "the canvas ends on it" e2e_wait_until 10 e2e_log_has "Switched to Welcome board"
  e2e_check "the first launch sets launch at login with the marker" \
    grep -q -- '--launched-at-login' "$E2E_HOME/.config/autostart/lumivo.desktop"
  e2e_screenshot "$E2E_MODE-welcome-board"
  shell_stop_lumivo
}

e2e_case_untitled_board_without_slashes() {
  mkdir -p "$E2E_CONFIG"
  echo '[]' >"$E2E_CONFIG/boards.json"
  # A locale whose short date holds "/".
  E2E_EXTRA_ENV=(LC_ALL=en_US.UTF-8)
  e2e_start_lumivo
  E2E_EXTRA_ENV=()
  e2e_check "a board is created for an empty board list" e2e_wait_until 10 shell_has_boards 1
  local board
  board=$(jq -c '.[0]' "$E2E_CONFIG/boards.json")
  e2e_log "  created $board"
  e2e_check "it is named Untitled Board and the date" \
    bash -c "jq -e '.[0].name | startswith(\"Untitled Board \")' '$E2E_CONFIG/boards.json' >/dev/null"
  e2e_check "its name holds no slash" \
    bash -c "jq -e '.[0].name | contains(\"/\") | not' '$E2E_CONFIG/boards.json' >/dev/null"
  e2e_check "it lies at the root" bash -c "jq -e '.[0].path == \"\"' '$E2E_CONFIG/boards.json' >/dev/null"
  e2e_check "its folder exists" test -d "$E2E_CONFIG/boards/$(jq -r '.[0].id' "$E2E_CONFIG/boards.json")"
  shell_stop_lumivo
}

shell_has_import_folder() {
  jq -e '.folders | any(.path == "Imports" and (.name | startswith("Import ")))' \
    "$E2E_CONFIG/folders.json" >/dev/null 2>&1
}

shell_lists_digest() { (cd "$E2E_CONFIG" && md5sum boards.json folders.json 2>/dev/null); }

e2e_case_documents_reach_the_running_program() {
  e2e_check "the overlay appears" shell_start_with_overlay || return
  cp "$E2E_DOCUMENT" "$E2E_WORK/welcome.lumidoc"
  printf 'not a document' >"$E2E_WORK/damaged.lumidoc"
  e2e_wait_until 5 shell_has_boards 1
  local before

  (cd "$E2E_WORK" && e2e_run_lumivo welcome.lumidoc)
  e2e_check "a later start with a document ends with status 0" test $? -eq 0
  e2e_check "the running program decodes the document" \
    e2e_wait_until 10 e2e_log_has "Received the document ("
  e2e_check "and imports its board" e2e_wait_until 10 shell_has_boards 2
  # The folders it is filed in are saved after the board.
  e2e_check "into a folder of the imports" e2e_wait_until 10 shell_has_import_folder
  # From here on only the damaged document arrives: the lists must stay as they are.
  before=$(shell_lists_digest)

  (cd "$E2E_WORK" && e2e_run_lumivo damaged.lumidoc)
  e2e_check "a later start with a damaged document ends with status 0" test $? -eq 0
  e2e_check "the damaged document is reported to the user" \
    e2e_wait_until 10 xdotool search --onlyvisible --name '^Failed to open file'
  e2e_check "the failure is logged" e2e_log_has "Failed to open file: "
  e2e_check "the log names neither file the user opened" \
    e2e_log_lacks welcome.lumidoc damaged.lumidoc
  e2e_screenshot "$E2E_MODE-failed-to-open"
  e2e_check "the first program still runs" kill -0 "$E2E_LUMIVO_PID"
  e2e_check "no board or folder changed" test "$before" = "$(shell_lists_digest)"
  shell_stop_lumivo
}

# The shown windows that have a title: the tray icon has none, and may come after the overlay
# (once the board is open).
shell_visible_windows() { xdotool search --onlyvisible --name '.' 2>/dev/null | sort; }

# shell_run_options ARGS...: a later start in E2E_HOME, its standard output and error kept apart
# in E2E_WORK/cli.out and cli.err; its exit status in SHELL_STATUS.
shell_run_options() {
  env -u QT_QPA_PLATFORM -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_RUNTIME_DIR \
    -u WAYLAND_DISPLAY -u XDG_SESSION_TYPE \
    HOME="$E2E_HOME" "$LUMIVO" "$@" >"$E2E_WORK/cli.out" 2>"$E2E_WORK/cli.err"
  SHELL_STATUS=$?
}

e2e_case_command_line_options_answer_without_reaching_the_program() {
  e2e_check "the overlay appears" shell_start_with_overlay || return
  local windows mark entry expected stream text arguments quiet
  windows=$(shell_visible_windows)
  mark=$(e2e_log_mark)
  # status|stream that holds the text|the text|the arguments
  local cases=(
    "0|out|Usage: lumivo|--help"
    "0|out|Usage: lumivo|-h"
    "0|out|Lumivo 0.|--version"
    "0|out|Lumivo 0.|-v"
    "2|err|lumivo: unknown option '--bogus'|--bogus"
    "2|err|unknown option '-name.lumidoc'|-name.lumidoc"
  )
  for entry in "${cases[@]}"; do
    IFS='|' read -r expected stream text arguments <<<"$entry"
    # shellcheck disable=SC2086
    shell_run_options $arguments
    e2e_check "lumivo $arguments ends with status $expected (was $SHELL_STATUS)" \
      test "$SHELL_STATUS" -eq "$expected"
    e2e_check "lumivo $arguments prints \"$text\" on standard $stream" \
      grep -qF -- "$text" "$E2E_WORK/cli.$stream"
    quiet=$([ "$stream" = out ] && echo err || echo out)
    e2e_check "and nothing on standard $quiet" test ! -s "$E2E_WORK/cli.$quiet"
  done
  e2e_check "the running program received nothing" \
    bash -c "! tail -n +$((mark + 1)) '$E2E_LOG_FILE' | grep -q 'from a later start'"
  e2e_check "no window opened" test "$(shell_visible_windows)" = "$windows"
  e2e_screenshot "$E2E_MODE-command-line-options"
  shell_run_options --toggle
  e2e_check "lumivo --toggle still hides the overlay" \
    e2e_wait_until 10 bash -c '! xdotool search --onlyvisible --name "^Lumivo$"'
  shell_stop_lumivo
}

e2e_case_launch_at_login_keeps_the_overlay_hidden() {
  e2e_start_lumivo --launched-at-login
  e2e_check "the program knows it was launched at login" \
    e2e_wait_until 10 e2e_log_has "Launched at login: true"
  e2e_check "it starts in the background" \
    e2e_wait_until 10 e2e_log_has "Initialized in background mode"
  e2e_check "the overlay stays hidden" bash -c '! xdotool search --onlyvisible --name "^Lumivo$"'
  shell_stop_lumivo
}

# A launch at login handed a document shows the overlay for it, and the end of the start leaves
# it shown.
e2e_case_launch_at_login_with_a_document_keeps_the_overlay_shown() {
  cp "$E2E_DOCUMENT" "$E2E_WORK/at-login.lumidoc"
  e2e_start_lumivo --launched-at-login "$E2E_WORK/at-login.lumidoc"
  e2e_check "the overlay appears for the document" e2e_await_overlay 30 || return
  SHELL_OVERLAY=$E2E_OVERLAY
  e2e_lumivo_ready
  e2e_check "the document is imported" e2e_wait_until 15 shell_has_boards 2
  e2e_check "the start has ended with the document" \
    e2e_wait_until 10 e2e_log_has "Processing 1 pending URLs"
  e2e_wait_screen_settled
  e2e_check "the overlay is still shown" e2e_is_viewable "$SHELL_OVERLAY"
  e2e_check "and was never hidden" e2e_log_lacks "Window hidden"
  e2e_screenshot "$E2E_MODE-launch-at-login-with-a-document"
  shell_stop_lumivo
}

e2e_case_interrupt_ends_cleanly() {
  e2e_check "the overlay appears" shell_start_with_overlay || return
  kill -INT "$E2E_LUMIVO_PID"
  e2e_wait_until 10 e2e_has_ended "$E2E_LUMIVO_PID"
  wait "$E2E_LUMIVO_PID"
  local status=$?
  e2e_check "ends with status 0 on SIGINT (was $status)" test "$status" -eq 0
  e2e_check "writes its pending saves before it ends" \
    e2e_log_has "Application will terminate: writing pending saves"
}

# Writes a board list of N boards at the root, each with its folder (a listed board without one
# leaves the list at start).
shell_write_boards() {
  local count=$1 i hex folders=()
  mkdir -p "$E2E_CONFIG"
  {
    printf '['
    for ((i = 1; i <= count; i++)); do
      printf -v hex '%012X' "$i"
      folders+=("$E2E_CONFIG/boards/5A1B2C3D-0000-4000-8000-$hex")
      [ "$i" -gt 1 ] && printf ','
      printf '{"createdAt":700000000,"id":"5A1B2C3D-0000-4000-8000-%s","name":"Board %d","path":""}' "$hex" "$i"
    done
    printf ']\n'
  } >"$E2E_CONFIG/boards.json"
  mkdir -p "${folders[@]}"
}

e2e_case_startup_time_with_a_thousand_boards() {
  shell_write_boards 1000
  local started shown
  started=$(e2e_now_ms)
  e2e_start_lumivo
  e2e_wait_until 30 e2e_overlay_shown
  shown=$(e2e_now_ms)
  local elapsed=$((shown - started)) reported
  e2e_wait_until 5 e2e_log_has "Overlay shown"
  reported=$(grep -o 'Overlay shown [0-9]* ms' "$E2E_LOG_FILE" | grep -o '[0-9]*')
  e2e_log "  start-up to a mapped overlay with 1000 boards ($E2E_MODE): $elapsed ms seen by" \
    "polling the X server, ${reported:-?} ms from the process's start to its first exposure"
  echo "$elapsed ${reported:-?}" >"$E2E_OUTPUT/startup-ms-$E2E_MODE.txt"
  e2e_check "the overlay appears" e2e_overlay_shown
  e2e_check "every board is kept" shell_has_boards 1000
  shell_stop_lumivo
}

e2e_case_overlay_window_on_the_x_server() {
  env -u XDG_RUNTIME_DIR QT_QPA_PLATFORM=xcb HOME="$E2E_HOME" E2E_OUTPUT="$E2E_OUTPUT" \
    E2E_MODE="$E2E_MODE" "$X11_TESTS" >"$E2E_WORK/x11-tests.log" 2>&1
  local status=$?
  [ "$status" -eq 0 ] || grep -E '^\[  FAILED|Failure|Expected|Which is|actual' "$E2E_WORK/x11-tests.log" >&2
  e2e_check "the overlay window tests pass (passthrough clicks, focus, backdrop, zoom)" test "$status" -eq 0
}

e2e_case_no_display_is_told() {
  [ "$E2E_MODE" = compositor ] || return 0
  local output status
  output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$E2E_HOME" "$LUMIVO" 2>&1)
  status=$?
  e2e_check "the program without a display ends with an error" test "$status" -ne 0
  e2e_check "and says that DISPLAY is not set" grep -q "DISPLAY is not set" <<<"$output"
  output=$(env -u DISPLAY -u WAYLAND_DISPLAY "$E2E_REPO/scripts/run" 2>&1)
  status=$?
  e2e_check "scripts/run without a display ends with an error" test "$status" -ne 0
  e2e_check "and says so" grep -q "no display" <<<"$output"
}

shell_global_state() { jq -c "$1" "$E2E_CONFIG/global_state.json" 2>/dev/null; }

# An interface setting the user changes, and nothing else after it, is kept through a quit: the
# indicator turned off with the inspector's button and a folder opened in the explorer.
e2e_case_interface_settings_changed_alone_are_kept_through_a_quit() {
  local main=6B1C2D3E-0000-4000-8000-000000000011 inner=6B1C2D3E-0000-4000-8000-000000000012 id
  for id in "$main" "$inner"; do
    mkdir -p "$E2E_CONFIG/boards/$id"
    printf '{"annotations":[],"isBackgroundEnabled":false,"zoomScale":1,"zoomOffset":[0,0]}\n' \
      >"$E2E_CONFIG/boards/$id/state.json"
  done
  printf '[{"createdAt":700000000,"id":"%s","name":"Main","path":""},{"createdAt":700000001,"id":"%s","name":"Inner","path":"Alpha"}]\n' \
    "$main" "$inner" >"$E2E_CONFIG/boards.json"
  e2e_check "the overlay appears" shell_start_with_overlay || return
  e2e_wait_until 10 e2e_log_has "Board open and taking input"
  local mark
  mark=$(e2e_log_mark)
  # The folder's row is the first; its arrow stands at its left.
  xdotool mousemove 75 65 click 1
  e2e_check "a click on the folder's arrow opens it" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "Handled a click on the folder row 0"
  # The inspector's Window section: the indicator's button is the third of its Visuals row.
  xdotool mousemove 1206 210 click 1
  e2e_check "the inspector's button turns the indicator off" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "executing Show/Hide Top Left Indicator"
  xdotool key ctrl+q
  e2e_check "Ctrl+Q ends the program" e2e_wait_until 10 e2e_has_ended "$E2E_LUMIVO_PID"
  e2e_stop "$E2E_LUMIVO_PID"
  e2e_check "the stored global state keeps the indicator off (was $(shell_global_state .isIndicatorVisible))" \
    test "$(shell_global_state .isIndicatorVisible)" = false
  e2e_check "and the folder open (was $(shell_global_state .expandedFolders))" \
    test "$(shell_global_state .expandedFolders)" = '["Alpha"]'
}

# A rectangle being drawn when the overlay is hidden ends there, as drawn so far; its release,
# which comes while the overlay is away, starts nothing once it is shown again: the pointer's
# moves then draw nothing, and the next hide stores nothing more.
e2e_case_a_drag_cut_short_by_a_hide_ends_there() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  KEYS_OVERLAY=$E2E_OVERLAY
  xdotool key r
  xdotool mousemove 400 300 mousedown 1 mousemove 450 350 mousemove 500 400
  e2e_check "a rectangle is being drawn" e2e_wait_until 10 e2e_log_has "⚡ drag start"
  xdotool key super+alt+f
  e2e_check "Super+Alt+F hides the overlay in the middle of the drag" \
    e2e_wait_until 10 keys_own_overlay_hidden
  xdotool mousemove 600 500 mouseup 1
  xdotool key super+alt+f
  e2e_check "pressed again, it shows it" e2e_wait_until 10 e2e_is_viewable "$KEYS_OVERLAY"
  e2e_wait_until 10 keys_is_active "$KEYS_OVERLAY"
  xdotool mousemove 700 500 mousemove 710 510
  xdotool key super+alt+f
  e2e_check "and hides it again" e2e_wait_until 10 keys_own_overlay_hidden
  keys_stop_lumivo
  e2e_check "the board holds the one rectangle drawn before the hide ($(canvas_stored_kinds))" \
    canvas_stored_kinds_are rectangle
  e2e_check "as far as the pointer had drawn it" test "$(jq -c '.annotations[0].points' "$CANVAS_STATE")" \
    = '[[400,300],[500,300],[500,400],[400,400]]'
}

# Zoom steps pressed in quick succession add up, each from where the zoom is going: four presses
# of Ctrl+Shift+= zoom to 200 %, kept by the quit.
e2e_case_zoom_steps_pressed_in_quick_succession_add_up() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  xdotool mousemove 640 400
  xdotool key ctrl+shift+equal ctrl+shift+equal ctrl+shift+equal ctrl+shift+equal
  e2e_check "the fourth step zooms to 200 %" \
    e2e_wait_until 10 e2e_log_has "setting zoom level to: 2, with offset nil"
  # The quit once the zoom stands still.
  e2e_wait_screen_settled
  xdotool key ctrl+q
  e2e_check "Ctrl+Q ends the program" e2e_wait_until 10 e2e_has_ended "$E2E_LUMIVO_PID"
  e2e_stop "$E2E_LUMIVO_PID"
  e2e_check "the board keeps the zoom of 200 % ($(jq -c .zoomScale "$CANVAS_STATE"))" \
    test "$(jq -c .zoomScale "$CANVAS_STATE")" = 2
}

# shell_own_windows_shown: how many windows of the program are shown.
shell_own_windows_shown() { xdotool search --onlyvisible --pid "$E2E_LUMIVO_PID" 2>/dev/null | wc -l; }
shell_own_windows_shown_are() { [ "$(shell_own_windows_shown)" -eq "$1" ]; }

# An info popover of the settings page open, then the overlay hidden (lumivo --toggle): the
# popover goes with the page. Before, it stayed on the desktop above every other program.
e2e_case_a_settings_info_popover_goes_with_a_hide() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  KEYS_OVERLAY=$E2E_OVERLAY
  local mark shown
  mark=$(e2e_log_mark)
  xdotool key ctrl+comma
  e2e_check "Ctrl+, shows the settings page" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "Showing command palette with content: settings" || return
  e2e_wait_screen_settled
  shown=$(shell_own_windows_shown)
  # The "i" of the "Launch at login" row.
  xdotool mousemove 905 341 click 1
  e2e_check "its info button opens a popover" \
    e2e_wait_until 10 shell_own_windows_shown_are $((shown + 1)) || return
  keys_later_start --toggle
  e2e_check "the overlay hides" e2e_wait_until 10 keys_own_overlay_hidden || return
  # The tray's icon stays.
  e2e_check "and no other window of the program is left on the desktop" \
    e2e_wait_until 10 shell_own_windows_shown_are $((shown - 1))
  keys_stop_lumivo
}

# shell_popover_height X Y: opens the info popover of the settings row whose "i" is there and
# gives its window's height, then closes it.
shell_popover_height() {
  local shown height id
  shown=$(xdotool search --onlyvisible --pid "$E2E_LUMIVO_PID" 2>/dev/null | sort)
  xdotool mousemove "$1" "$2" click 1
  e2e_wait_until 10 bash -c "[ \"\$(xdotool search --onlyvisible --pid $E2E_LUMIVO_PID | wc -l)\" -gt $(wc -l <<<"$shown") ]" || return 1
  id=$(comm -13 <(echo "$shown") <(xdotool search --onlyvisible --pid "$E2E_LUMIVO_PID" | sort) | head -1)
  height=$(xwininfo -id "$id" | awk '/Height:/{print $2}')
  xdotool mousemove "$1" "$2" click 1
  e2e_wait_until 10 bash -c "[ \"\$(xdotool search --onlyvisible --pid $E2E_LUMIVO_PID | wc -l)\" -eq $(wc -l <<<"$shown") ]"
  echo "$height"
}

# The info popovers of the settings page are as high as their text needs at their width: the
# "See-through overlay" row's (200 wide) and the "Launch at login" row's (250 wide) both hold
# three lines. Before, the narrower one was sized for a width of its label's own and cut its
# first and last lines.
e2e_case_settings_info_popovers_show_their_whole_text() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  local mark narrow wide
  mark=$(e2e_log_mark)
  xdotool key ctrl+comma
  e2e_check "Ctrl+, shows the settings page" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "Showing command palette with content: settings" || return
  e2e_wait_screen_settled
  narrow=$(shell_popover_height 905 102)
  e2e_wait_screen_settled
  wide=$(shell_popover_height 905 341)
  e2e_check "the narrow popover is not lower than the wide one, both of three lines ($narrow, $wide)" \
    test -n "$narrow" -a -n "$wide" -a "${narrow:-0}" -ge "${wide:-1}"
  keys_stop_lumivo
}
