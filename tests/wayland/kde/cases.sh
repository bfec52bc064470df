# End-to-end cases under KDE Plasma on Wayland, where the program is a native Wayland client:
# the overlay covers the whole output, stays above other windows on every desktop without a
# taskbar entry, has the keyboard and shows the window below; passthrough lets every click reach
# the native window below, and none once it is off; the portal's global shortcuts fire after a
# restart; a snip captures the screen through the portal; Hide Others minimises the native
# window through KWin; KWin reports the running programs to the program, and only KWin may; the
# panels' plate blurs what lies behind it, after each show too; a double click on a text opens
# its editor again, and a layer's row dropped between two others puts the layer there.

kd_warning_shown() { ds_window_shown 'Lumivo warning — Lumivo'; }
kd_no_warning() { ! kd_warning_shown; }

# The captions of the windows KWin stacks above the overlay, one a line: none while it is shown
# as it should be. Fails when KWin did not run the script.
kd_windows_above_overlay() {
  kd_kwin_script 'const overlay = kdWindows.find((w) => w.caption === "Lumivo");
for (const w of kdWindows) {
    if (overlay && w.stackingOrder > overlay.stackingOrder && (w.normalWindow || w.dialog))
        print("ABOVE " + w.caption);
}' || return 1
  printf '%s\n' "$KD_SCRIPT_OUTPUT" | sed -n 's/^ABOVE //p'
}
kd_nothing_above_overlay() {
  local above
  above=$(kd_windows_above_overlay) && [ -z "$above" ]
}

# Starts the program and waits for its overlay and the portal's shortcuts; the message that the
# desktop has no system tray is closed, and no window is above the overlay. Plasma 5.27's portal
# gives the shortcuts their keys with the session: the program asks for no binding, which would
# open System Settings on its Shortcuts page. Plasma 6's gives them only once a binding made
# them, which the session's first start does, once KWin keeps the overlay above: whatever the
# binding opens comes below it.
KD_BOUND_ONCE=false
kd_start_and_wait_for_overlay() {
  local mark
  # A first start has no log yet.
  mark=$(e2e_log_mark 2>/dev/null)
  ds_start_lumivo "$@"
  kd_wait_for_overlay "$mark"
}
# The same, where scripts of the test's own must not come and go in KWin while the program loads
# its script for the overlay (they would change the number KWin gives it): it waits for the
# program's word that KWin ran that script, or did not, first.
kd_start_and_wait_for_overlays_script() {
  local mark
  mark=$(e2e_log_mark 2>/dev/null)
  ds_start_lumivo
  e2e_wait_until 20 kd_overlays_script_told "$mark" && kd_wait_for_overlay "$mark"
}
kd_overlays_script_told() {
  e2e_log_has_since "$1" "KWin keeps the overlay above" \
    || e2e_log_has_since "$1" "KWin's script for the overlay did not run"
}
# kd_wait_for_overlay MARK: the rest of kd_start_and_wait_for_overlay, after the log's line MARK.
kd_wait_for_overlay() {
  local mark=$1
  e2e_wait_until 20 ds_window_shown Lumivo || return 1
  e2e_wait_until 10 e2e_log_has_since "$mark" "Global shortcuts in this session: DesktopShortcutRoute::Mechanism::portal" || return 1
  if ! e2e_log_has_since "$mark" "The desktop portal already holds the shortcuts: none bound"; then
    if [ "$KD_PLASMA_VERSION" -lt 6 ] || $KD_BOUND_ONCE; then
      e2e_log "  the program asked the portal to bind its shortcuts"
      return 1
    fi
    e2e_log "  the session's first start bound the shortcuts (Plasma $KD_PLASMA_VERSION)"
    KD_BOUND_ONCE=true
    e2e_log_has_since "$mark" "The binding waits until the overlay is kept above" \
      || e2e_log "  (KWin kept the overlay above before the portal listed no keys)"
    e2e_log_has_since "$mark" "The desktop portal bound 2 shortcuts, 2 with keys" || {
      e2e_log "  the binding gave no keys"
      return 1
    }
  fi
  # The program tells of the missing tray once the route is chosen; its box may map a little later.
  if e2e_log_has_since "$mark" "This desktop shows no system tray, so" \
    && e2e_wait_until 30 kd_warning_shown; then
    kd_close 'Lumivo warning — Lumivo'
    e2e_wait_until 5 kd_no_warning || return 1
  fi
  e2e_wait_until 5 e2e_log_has_since "$mark" "Overlay shown" || return 1
  kd_nothing_above_overlay || {
    e2e_log "  windows above the overlay: $(kd_windows_above_overlay | tr '\n' ' ')"
    return 1
  }
}

kd_case_overlay_covers_the_screen_above_every_window() {
  e2e_check "a native window is shown" ds_start_native_window "$KD_CLICK_WINDOW" || return
  e2e_check "the overlay appears" kd_start_and_wait_for_overlay || return
  e2e_check "KWin's script for it ran" e2e_wait_until 10 e2e_log_has "KWin keeps the overlay above"
  e2e_check "it covers the whole output (was $(kd_window_rect Lumivo))" \
    e2e_wait_until 5 test "$(kd_window_rect Lumivo)" = "0,0,$KD_SIZE_W,$KD_SIZE_H"
  e2e_check "it is in full screen" kd_window_is Lumivo .fullScreen
  e2e_check "it stays above other windows" kd_window_is Lumivo .keepAbove
  e2e_check "it is on every desktop" kd_window_is Lumivo .onAllDesktops
  e2e_check "it has no entry in the taskbar or the task switcher" \
    kd_window_is Lumivo '.skipTaskbar and .skipSwitcher'
  e2e_check "it has the keyboard" e2e_wait_until 5 kd_window_is Lumivo .active
  if $KD_PICTURES; then
    kd_screenshot "kde-overlay-over-native-window"
    # Away from the panels and the toolbar, the native window's colour shows through.
    e2e_check "it is see-through (the native window's colour at the middle of the top)" \
      test "$(kd_pixel "$E2E_WORK/shot.png" 960 150)" = "32,128,64"
  fi
  ds_stop_native_window
}

kd_after_passthrough_round() {
  e2e_check "round $1: the overlay stays above the native window" kd_window_is Lumivo .keepAbove
}

kd_case_passthrough_clicks_reach_the_native_window_below() {
  e2e_check "a native window is shown" ds_start_native_window "$KD_CLICK_WINDOW" || return
  e2e_check "the overlay appears" kd_start_and_wait_for_overlay || return
  wl_check_clicks_pass kd
  # Hidden and shown again (a new window under Wayland), the overlay keeps letting clicks through.
  ds_key super+alt+f
  e2e_check "Super+Alt+F hides the overlay" e2e_wait_until 10 kd_overlay_hidden
  ds_key super+alt+f
  e2e_check "pressed again, it shows it" e2e_wait_until 10 kd_window_is Lumivo .keepAbove
  local expected
  expected=$(($(ds_native_presses) + 3))
  wl_click_three_times
  e2e_check "shown again, every click reaches the native window ($(ds_native_presses) of $expected in all)" \
    e2e_wait_until 5 wl_native_has_presses "$expected"
  wl_check_clicks_pass_after_toggles kd
  wl_check_no_click_passes
  ds_stop_native_window
}

kd_overlay_hidden() { ds_window_gone Lumivo; }
kd_overlay_shown() { kd_window_is Lumivo .keepAbove; }
# kd_script_unloaded NAME: KWin holds no script of that name.
kd_script_unloaded() {
  ds_run dbus-send --session --print-reply --dest=org.kde.KWin /Scripting \
    org.kde.kwin.Scripting.isScriptLoaded "string:$1" | grep -q 'boolean false'
}
kd_rules_unloaded() { kd_script_unloaded lumivo-overlay; }

kd_case_portal_shortcuts_fire_after_a_restart() {
  e2e_check "a native window is shown" ds_start_native_window "$KD_CLICK_WINDOW" || return
  e2e_check "the overlay appears" kd_start_and_wait_for_overlay || return
  ds_stop_lumivo
  e2e_check "the overlay is gone with the program" e2e_wait_until 10 kd_overlay_hidden
  e2e_check "KWin's script for it is gone too" e2e_wait_until 5 kd_rules_unloaded
  local mark
  mark=$(e2e_log_mark)
  e2e_check "the overlay appears again after a restart" kd_start_and_wait_for_overlay || return
  kd_activate native
  local pressed
  pressed=$(e2e_now_ms)
  ds_key super+alt+f
  e2e_check "Super+Alt+F, the native window focused, hides the overlay" \
    e2e_wait_until 10 kd_overlay_hidden
  e2e_log "  hidden $(($(e2e_now_ms) - pressed)) ms after the key"
  e2e_check "the portal's shortcut came" e2e_log_has_since "$mark" "Window hidden"
  pressed=$(e2e_now_ms)
  ds_key super+alt+f
  e2e_check "pressed again, it shows the overlay" e2e_wait_until 10 ds_window_shown Lumivo
  e2e_log "  shown $(($(e2e_now_ms) - pressed)) ms after the key"
  e2e_check "shown again, it stays above other windows" e2e_wait_until 5 kd_window_is Lumivo .keepAbove
  e2e_check "and has the keyboard" e2e_wait_until 5 kd_window_is Lumivo .active
  ds_stop_native_window
}


kd_case_a_snip_captures_the_screen_through_the_portal() {
  e2e_check "a native window is shown" ds_start_native_window "$KD_CLICK_WINDOW" || return
  e2e_check "the overlay appears" kd_start_and_wait_for_overlay || return
  wl_snip_native_window kd
  if ! $KD_PICTURES; then
    e2e_check "the portal, without pictures from KWin, gives the snip none, and the program says so" \
      e2e_wait_until 15 e2e_log_has "Screen capture gave no picture"
    e2e_check "the overlay is back above the windows" e2e_wait_until 5 kd_window_is Lumivo .keepAbove
    ds_stop_native_window
    return
  fi
  wl_check_snip_shows_native_window kd kde-snip-picture
  e2e_check "the overlay is back above the windows" e2e_wait_until 5 kd_window_is Lumivo .keepAbove
  local times=() i
  for i in 1 2 3 4 5; do
    kd_grab && times+=("$KD_SHOT_MS")
  done
  e2e_log "  a picture through the portal took ${times[*]} ms"
  ds_stop_native_window
}

# Another program's script (print() only), loaded into KWin and started; it stays until
# kd_unload_script with the name in KD_STARTED_SCRIPT.
kd_start_other_script() {
  local file="$E2E_WORK/$1.js"
  printf 'print("%s runs");\n' "$1" >"$file"
  chmod 644 "$file"
  kd_start_script "$1" "$file"
}
kd_restore() {
  kd_kwin_script "for (const w of kdWindows) if (w.caption === $(jq -Rn --arg t "$1" '$t')) w.minimized = false;" >/dev/null
}

# KWin numbers a script by how many it holds: once another program's script loaded before the
# overlay's went (the user turned it off), the one-shot script of each Hide Others gets the
# number of the overlay's, whose path KWin keeps serving. Each press must still minimise the
# native window, and the overlay's script go on running.
kd_case_hide_others_minimises_the_other_programs_windows() {
  e2e_check "a native window is shown" ds_start_native_window "$KD_CLICK_WINDOW" || return
  e2e_check "another program's script runs in KWin" kd_start_other_script another-program || return
  local other=$KD_STARTED_SCRIPT round
  e2e_check "the overlay appears" kd_start_and_wait_for_overlays_script || return
  e2e_check "the other program's script is turned off" kd_unload_script "$other"
  e2e_wait_until 5 kd_script_unloaded "$other"
  for round in 1 2 3; do
    kd_activate Lumivo
    ds_key ctrl+alt+h
    e2e_check "press $round: Ctrl+Alt+H (Hide Others) minimises the native window" \
      e2e_wait_until 10 kd_window_is native .minimized
    e2e_check "press $round: KWin's one-shot script did it" \
      e2e_wait_until 5 test "$(e2e_log_count "KWin minimises the windows of other programs")" -ge "$round"
    e2e_check "press $round: the overlay stays, above the windows" \
      kd_window_is Lumivo '(.minimized | not) and .keepAbove'
    kd_restore native
    e2e_check "press $round: the native window is back" \
      e2e_wait_until 5 kd_window_is native '.minimized | not'
  done
  ds_stop_lumivo
  e2e_check "the script is gone with the program" e2e_wait_until 5 kd_hiding_scripts_unloaded
  ds_stop_native_window
}
# No script of Hide Others, nor a copy of one, stays in KWin.
kd_hiding_scripts_unloaded() {
  local copy
  kd_script_unloaded lumivo-hide-others || return 1
  for copy in 2 3 4 5 6 7 8; do
    kd_script_unloaded "lumivo-hide-others-$copy" || return 1
  done
}

# The overlay's own script gets, at the program's start, the number of another program's script
# that stays, once a third one loaded before both went: it must run all the same.
kd_case_the_overlays_script_runs_after_another_program_turned_one_off() {
  e2e_check "two scripts of other programs run in KWin" kd_start_other_script another-program-1 \
    || return
  local first=$KD_STARTED_SCRIPT
  kd_start_other_script another-program-2 || return
  local second=$KD_STARTED_SCRIPT
  e2e_check "the first is turned off" kd_unload_script "$first"
  e2e_wait_until 5 kd_script_unloaded "$first"
  local mark
  mark=$(e2e_log_mark 2>/dev/null)
  e2e_check "the overlay appears" kd_start_and_wait_for_overlays_script || return
  e2e_check "the program saw KWin give its script the other's path" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "KWin serves another script at the path it gave lumivo-overlay"
  e2e_check "KWin's script for the overlay ran" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "KWin keeps the overlay above"
  e2e_check "it stays above other windows, on every desktop" \
    e2e_wait_until 5 kd_window_is Lumivo '.keepAbove and .onAllDesktops'
  ds_stop_lumivo
  e2e_check "no copy of its script stays in KWin" \
    e2e_wait_until 5 kd_script_unloaded lumivo-overlay-2
  kd_unload_script "$second"
}

# The unique names of the program's connections to the session bus (Qt's own among them), found
# by its process.
kd_lumivo_bus_names() {
  local name pid
  for name in $(ds_run dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.ListNames | grep -o '":[0-9.]*"' | tr -d '"'); do
    pid=$(ds_run dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.GetConnectionUnixProcessID "string:$name" 2>/dev/null | awk '/uint32/ {print $2}')
    [ "$pid" = "$DS_LUMIVO_PID" ] && echo "$name"
  done
}
# A client other than KWin calls the method KWin's script reports with: the program's object
# answers that it is refused.
kd_report_refused() {
  local name answer
  for name in $(kd_lumivo_bus_names); do
    answer=$(ds_run dbus-send --session --print-reply --dest="$name" /app/lumivo/KWinReports \
      app.lumivo.KWinReports.ReportPrograms string:intruder 2>&1)
    [[ "$answer" == *AccessDenied* ]] && return 0
  done
  return 1
}

kd_case_kwin_reports_the_running_programs() {
  local mark
  mark=$(e2e_log_mark 2>/dev/null)
  e2e_check "the overlay appears" kd_start_and_wait_for_overlay || return
  e2e_check "KWin reports the program itself running" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "KWin lists 1 running programs"
  mark=$(e2e_log_mark)
  e2e_check "a native window is shown" ds_start_native_window "$KD_CLICK_WINDOW" || return
  e2e_check "KWin reports its program too" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "KWin lists 2 running programs"
  mark=$(e2e_log_mark)
  ds_stop_native_window
  e2e_check "and reports it gone once its window closes" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "KWin lists 1 running programs"
  e2e_check "a report from another client is refused" kd_report_refused
  e2e_check "and said so in the log" e2e_log_has "Refused a report of the running programs"
}

# The plate in a picture of the screen, saved as NAME: its mean luminance under the toolbar's
# buttons, light or dark whatever lies behind; and, where KWin blurs behind it, how much the
# native window's stripes show through a plain part of it (sharp, they would vary its luminance
# by some 14 levels; blurred, by a few at most).
kd_check_plate() {
  local appearance=$1 blurred=$2 name=$3 plate spread
  kd_screenshot "$name"
  plate=$(convert "$E2E_WORK/shot.png" -crop "$(kd_picture_area $KD_PLATE_AREA)" +repage \
    -colorspace Gray -format '%[fx:int(255*mean)]' info:)
  spread=$(convert "$E2E_WORK/shot.png" -crop "$(kd_picture_area $KD_PLAIN_PLATE_AREA)" +repage \
    -colorspace Gray -format '%[fx:int(255*standard_deviation+0.5)]' info:)
  e2e_log "  $name: plate luminance $plate, spread of the stripes behind it $spread"
  if [ "$appearance" = dark ]; then
    e2e_check "the plate is dark over the striped window" test "${plate:-255}" -lt 90
  else
    e2e_check "the plate is light over the striped window" test "${plate:-0}" -gt 170
  fi
  if $blurred; then
    e2e_check "the stripes behind it are blurred" test "${spread:-255}" -le 4
  fi
}
# Areas of the first output (width, height, left, top): under the inspector's buttons, and
# below them, where its plate is plain.
KD_PLATE_AREA="80 80 1740 800"
KD_PLAIN_PLATE_AREA="60 60 1760 900"
# kd_picture_area W H X Y: that part of the first output as a crop of the last picture, which
# KWin takes at the largest scale of its outputs.
kd_picture_area() {
  local height
  height=$(identify -format '%h' "$E2E_WORK/shot.png")
  awk -v w="$1" -v h="$2" -v x="$3" -v y="$4" -v s="$height" -v full="$KD_SIZE_H" \
    'BEGIN { s /= full; printf "%dx%d+%d+%d", w * s, h * s, x * s, y * s }'
}

# KWin leaves its blur effect off where it draws in software (llvmpipe here): the plate's case
# loads it, as a machine with a graphics card has it, and unloads it after; the other cases keep
# KWin as it comes. Fails where KWin cannot blur (headless KWin 6 has no OpenGL).
kd_blur_effect() {
  ds_run dbus-send --session --print-reply --dest=org.kde.KWin /Effects \
    "org.kde.kwin.Effects.${1}Effect" string:blur | grep -q 'boolean true'
}

kd_blur_asked() { [ "$(e2e_log_count "Asked KWin to blur behind a window's new surface")" -ge "$1" ]; }

# The panels' plate over a striped native window, in one appearance. Where KWin offers its blur,
# the overlay asks for it behind the panels, and again on the new surface of each show.
kd_plate_in() {
  local appearance=$1 blurred=false
  if [ "$appearance" = dark ]; then
    looks_use_dark_appearance
    [ "$(id -u)" -ne 0 ] || chown -R nobody:nogroup "$E2E_HOME/.config"
  fi
  e2e_check "a striped native window is shown" \
    ds_start_native_window "$KD_CLICK_WINDOW" stripes || return
  e2e_check "the overlay appears ($appearance)" kd_start_and_wait_for_overlay || return
  if e2e_log_has "The compositor blurs behind a window on request"; then
    blurred=true
    e2e_check "the blur behind the panels is asked for" e2e_wait_until 5 kd_blur_asked 1
  else
    e2e_log "  KWin offers no blur behind a window here: the plate is nearly opaque"
  fi
  if ! $KD_PICTURES; then
    e2e_log "  KWin takes no pictures here: no picture of the plate ($appearance)"
    ds_stop_native_window
    return
  fi
  kd_check_plate "$appearance" "$blurred" "kde-plate-$appearance"
  if $blurred; then
    ds_run_lumivo --toggle
    e2e_check "hidden" e2e_wait_until 10 ds_window_gone Lumivo
    ds_run_lumivo --toggle
    e2e_check "shown again" e2e_wait_until 10 kd_window_is Lumivo .keepAbove
    e2e_check "the blur is asked for again on its new surface" e2e_wait_until 5 kd_blur_asked 2
    kd_check_plate "$appearance" true "kde-plate-$appearance-shown-again"
  fi
  ds_stop_native_window
}

kd_case_the_panels_plate_in_the_light_and_the_dark_appearance() {
  kd_blur_effect load || e2e_log "  KWin's blur effect does not load here"
  kd_plate_in light
  ds_stop_lumivo
  ds_new_home
  kd_plate_in dark
  ds_stop_lumivo
  kd_blur_effect unload || true
}

kd_overlay_fills() { [ "$(kd_window_rect Lumivo)" = "$1" ] && kd_window_is Lumivo .fullScreen; }
# Hides the overlay, clicks at (X, Y) and shows the overlay again, with --toggle each time.
kd_show_again_after_click_at() {
  ds_run_lumivo --toggle
  e2e_wait_until 10 ds_window_gone Lumivo || return 1
  ds_click "$1" "$2"
  ds_run_lumivo --toggle
  e2e_wait_until 10 ds_window_shown Lumivo
}

# Two outputs of different sizes and scales, the second to the right of the first: each show
# opens the overlay in full screen on the output that holds the pointer, of which a Wayland
# client learns nothing outside its own windows.
kd_case_overlay_opens_on_the_output_under_the_pointer() {
  local first="0,0,$KD_SIZE_W,$KD_SIZE_H" second
  second="$KD_SIZE_W,0,$(kd_second_output_size | tr x ,)"
  ds_click $((KD_SIZE_W / 2)) $((KD_SIZE_H / 2))
  e2e_check "the overlay appears" kd_start_and_wait_for_overlay || return
  e2e_check "it fills the first output (was $(kd_window_rect Lumivo))" \
    e2e_wait_until 5 kd_overlay_fills "$first"
  e2e_check "shown again after a click on the second output" \
    kd_show_again_after_click_at $((KD_SIZE_W + 100)) 100 || return
  e2e_check "it fills the second output exactly (was $(kd_window_rect Lumivo))" \
    e2e_wait_until 5 kd_overlay_fills "$second"
  e2e_check "and has the keyboard" e2e_wait_until 5 kd_window_is Lumivo .active
  e2e_check "shown again after a click back on the first output" \
    kd_show_again_after_click_at $((KD_SIZE_W / 2)) $((KD_SIZE_H / 2)) || return
  e2e_check "it fills the first output again (was $(kd_window_rect Lumivo))" \
    e2e_wait_until 5 kd_overlay_fills "$first"
}

# The settings page under KDE Plasma names the route the program took for each row: the overlay a
# native Wayland window that KWin keeps above, see-through as KWin composites it (never "no
# compositing manager", which only an X11 session can lack); the screen captured and the global
# hot keys through the desktop portal. Headless KWin runs no panel, so there is no system tray.
kd_case_the_settings_page_says_what_this_desktop_offers() {
  e2e_check "a native window is shown" ds_start_native_window "$KD_CLICK_WINDOW" stripes || return
  e2e_check "the overlay appears" kd_start_and_wait_for_overlay || return
  e2e_check "the start ends" e2e_wait_until 20 e2e_log_has "No pending URLs to process" || return
  local mark
  # A start that found a capability missing (the tray here) showed the page itself: Ctrl+, hides it.
  if e2e_log_has "A capability is missing: showing the settings page"; then
    mark=$(e2e_log_mark)
    kd_activate Lumivo
    ds_key ctrl+comma
    e2e_check "Ctrl+, hides the settings page the start showed" \
      e2e_wait_until 10 e2e_log_has_since "$mark" "Hiding command palette" || return
  fi
  mark=$(e2e_log_mark)
  kd_activate Lumivo
  ds_key ctrl+comma
  e2e_check "Ctrl+, shows the settings page" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "Showing command palette with content: settings" \
    || return
  # The page looks for the portal's screenshots and takes no picture: where headless KWin 6 has
  # no OpenGL for pictures, the portal is still there.
  e2e_check_capabilities "$mark" 3<<ROWS
See-through overlay|available|a Wayland window, kept above by KWin
Tray icon|missing|the panel's system tray
Screen capture|available|the desktop portal
Global hot keys|available|the desktop portal
ROWS
  e2e_check "no compositing manager is said to be missing" \
    e2e_log_lacks "Capability missing: See-through overlay"
  if $KD_PICTURES; then
    # The capture check has answered once its row settled.
    kd_screenshot "kde-$KD_PLASMA_VERSION-settings-page"
  fi
  ds_stop_native_window
}

# The open board's stored state in the case's home, and what a jq filter makes of it.
kd_state() {
  local id
  id=$(jq -r '.[0].id // empty' "$(e2e_config)/boards.json" 2>/dev/null)
  [ -n "$id" ] && echo "$(e2e_config)/boards/$id/state.json"
}
kd_stored() {
  local state
  state=$(kd_state) && jq -r "$1" "$state" 2>/dev/null
}
kd_stored_is() { [ "$(kd_stored "$1")" = "$2" ]; }
kd_texts_are() { kd_stored_is '[.annotations[] | select(.type == "text") | .text] | join(" ")' "$1"; }

# With the move tool, a double click on a text the text tool placed opens its editor again: the
# keys typed then go into the text.
kd_case_a_double_click_on_a_text_edits_it_again() {
  e2e_check "the overlay appears" kd_start_and_wait_for_overlay || return
  local mark x y width height
  mark=$(e2e_log_mark)
  ds_key t
  ds_click 700 400
  e2e_check "a click with the text tool opens a new text" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "Setting up text editing for annotation" || return
  ds_key h e l l o return
  e2e_check "the typed text is stored" e2e_wait_until 10 kd_texts_are hello || return
  read -r x y width height <<<"$(kd_stored '.annotations[0].bounds | flatten | map(floor) | join(" ")')"
  ds_key v
  mark=$(e2e_log_mark)
  ds_input doubleclick $((x + width / 2)) $((y + height / 2))
  e2e_check "the double click is handled as one" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "handling double tap" || return
  e2e_check "and opens the text's editor" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "Setting up text editing for annotation" || return
  ds_key end space a g a i n return
  e2e_check "the keys went into the text" e2e_wait_until 10 kd_texts_are "hello again"
  e2e_log "  stored: $(kd_stored '[.annotations[] | select(.type == "text") | .text] | tostring')"
}

# The layers list of the sidebar on the first output (1920 × 1080): its first row's centre, and
# each next row 27 points lower.
KD_ROW_X=140
KD_ROW0_Y=742
KD_ROW_HEIGHT=27
kd_row_y() { echo $((KD_ROW0_Y + $1 * KD_ROW_HEIGHT)); }
# The stored ids in paint order, bottom first, in the log's upper case.
kd_ids() { kd_stored '[.annotations[].id] | join(" ")' | tr '[:lower:]' '[:upper:]'; }
kd_ids_are() { [ "$(kd_ids)" = "$1" ]; }
kd_id_at() { kd_stored ".annotations[$1].id" | tr '[:lower:]' '[:upper:]'; }

# kd_drag_row FROM_Y TO_Y: drags the layers list at KD_ROW_X from one height to the other in
# steps of 3 points. Under Wayland the compositor runs the drag from the moment the program asks
# for it, the button still down: the moves past the drag distance wait until the program has
# begun the drag.
kd_drag_row() {
  local from=$1 to=$2 y mark
  mark=$(e2e_log_mark)
  ds_input press "$KD_ROW_X" "$from"
  for ((y = from; y != to; y += (to > from ? 3 : -3))); do
    [ $(((to - y) * (to > from ? 1 : -1))) -lt 3 ] && break
    ds_input move "$KD_ROW_X" "$y"
    if [ $(((y - from) * (to > from ? 1 : -1))) -ge 12 ] \
      && ! e2e_log_has_since "$mark" "Dragging the row of layer"; then
      e2e_wait_until 10 e2e_log_has_since "$mark" "Dragging the row of layer" || {
        ds_input release
        return 1
      }
    fi
  done
  ds_input move "$KD_ROW_X" "$to"
  ds_input release
}

# The bottom row of three dragged onto the middle row puts its layer just above that row's; the
# top row dragged below the last row puts its layer at the bottom.
kd_case_a_layer_dropped_between_others_goes_there() {
  e2e_check "the overlay appears" kd_start_and_wait_for_overlay || return
  local x a b c mark
  for x in 600 800 1000; do
    ds_key r
    ds_drag "$x" 200 $((x + 100)) 300
  done
  e2e_check "three rectangles are drawn" e2e_wait_until 10 \
    kd_stored_is '[.annotations[].type] | join(" ")' "rectangle rectangle rectangle" || return
  a=$(kd_id_at 0) b=$(kd_id_at 1) c=$(kd_id_at 2)
  mark=$(e2e_log_mark)
  ds_click "$KD_ROW_X" "$(kd_row_y 2)"
  e2e_check "the bottom row is where the case looks for it" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "Adding selecting annotation $a" || return
  mark=$(e2e_log_mark)
  e2e_check "the bottom row is dragged onto the middle one" kd_drag_row "$(kd_row_y 2)" "$(kd_row_y 1)"
  e2e_check "the list takes the drop on the middle row" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "Dropped layer $a on row 1"
  e2e_check "the bottom layer goes just above the middle one: B A C" \
    e2e_wait_until 10 kd_ids_are "$b $a $c"
  mark=$(e2e_log_mark)
  e2e_check "the top row is dragged below the last row" \
    kd_drag_row "$(kd_row_y 0)" $(($(kd_row_y 2) + 50))
  e2e_check "the list takes the drop below its last row" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "Dropped layer $c below the last row"
  e2e_check "the top layer goes to the bottom: C B A" e2e_wait_until 10 kd_ids_are "$c $b $a"
  e2e_log "  stored: $(kd_ids)"
}
