# End-to-end cases under GNOME on Wayland: the overlay covers the whole output, top bar
# included, and passthrough lets every click reach the native window below it, and none once it
# is off; the settings page's rows say what this desktop offers; from GNOME 48 on, the desktop
# portal's global shortcuts show and hide the overlay with a native window focused, after a
# restart, and GNOME asks to add them only at the first start; with GNOME's portal backend, a
# snip captures the native window below through the portal, and the overlay comes back over its
# whole output.

gn_overlay_is() { gn_window_is Lumivo "$1"; }
gn_warning_shown() { ds_window_shown 'Lumivo warning — Lumivo'; }
gn_no_warning() { ! gn_warning_shown; }

# Whether the program has chosen its route for global shortcuts since the log's line MARK: it
# names the route once the portal has answered (binding while it asks).
gn_shortcut_route_chosen() {
  tail -n "+$(($1 + 1))" "$(e2e_log_file)" 2>/dev/null \
    | grep -F "Global shortcuts in this session:" | tail -n 1 | grep -qv binding
}

gn_shortcut_dialog_title='Add Keyboard Shortcuts'
# The dialog's window is listed hidden and without a size until it is mapped.
gn_shortcut_dialog_shown() {
  gn_window_is "$gn_shortcut_dialog_title" '!w.is_hidden() && w.get_frame_rect().width > 0'
}
gn_no_shortcut_dialog() { ds_window_gone "$gn_shortcut_dialog_title"; }
gn_route_chosen_or_dialog() { gn_shortcut_route_chosen "$1" || gn_shortcut_dialog_shown; }
# Whether the window titled $1 is stacked above the one titled $2.
gn_stacked_above() {
  gn_eval_true "(() => { const t = global.display.sort_windows_by_stacking(global.get_window_actors().map(a => a.meta_window)).map(w => w.get_title()); return t.indexOf('$2') >= 0 && t.indexOf('$1') > t.indexOf('$2'); })()"
}

# GNOME's dialog that asks whether to add the program's global shortcuts (GNOME 48 and later):
# it should come at the session's first start of the program only, and is accepted (the shell
# gives it the keyboard; its Add button takes Alt+A).
gn_accept_shortcut_dialog() {
  e2e_check "GNOME asks to add the shortcuts at the first start only" \
    test -z "${GN_SHORTCUTS_ADDED:-}"
  e2e_check "it shows above the overlay, not hidden below it" \
    e2e_wait_until 5 gn_stacked_above "$gn_shortcut_dialog_title" Lumivo
  gn_activate "$gn_shortcut_dialog_title"
  ds_input key alt+a
  e2e_check "its Add button adds them" e2e_wait_until 10 gn_no_shortcut_dialog || return 1
  # The dialog goes with the press of A; Alt's release reaches the shell all the same.
  e2e_check "Alt is not held after it" e2e_wait_until 5 \
    gn_eval_true '!(global.get_pointer()[2] & imports.gi.Clutter.ModifierType.MOD1_MASK)'
  GN_SHORTCUTS_ADDED=1
}

# Starts the program over the native window and waits for its overlay; the message that the
# desktop has no system tray, which comes once the route of the global shortcuts is known (the
# desktop portal may take many seconds to start, and GNOME may ask first), is closed first.
gn_start_and_wait_for_overlay() {
  local mark
  # No log yet before the first start: line 0.
  mark=$(e2e_log_mark 2>/dev/null)
  ds_start_lumivo "$@"
  e2e_wait_until 20 ds_window_shown Lumivo || return 1
  gn_wait_for_the_start "$mark" || return 1
  e2e_wait_until 5 e2e_log_has "Overlay shown"
}
# Starts the program as the session's start does after a login: the overlay stays hidden. A start
# at login looks for the tray only some seconds later, and would tell then, in a box that takes
# the keyboard, that the desktop shows none: the start is one where the user was told before.
gn_start_hidden() {
  local mark
  mark=$(e2e_log_mark 2>/dev/null)
  printf 'NoTrayNoticeRoutes=gnome, portal\n' >>"$(e2e_config)/defaults.conf"
  ds_start_lumivo --launched-at-login
  gn_wait_for_the_start "$mark" at-login && ds_window_gone Lumivo
}
# The rest of a start since the log's line MARK: GNOME's question to add the shortcuts, the
# route the shortcuts take, and (but at login) the word that the desktop has no tray, its box
# closed.
gn_wait_for_the_start() {
  local mark=$1 start=${2:-}
  e2e_wait_until 30 gn_route_chosen_or_dialog "$mark" || return 1
  if gn_shortcut_dialog_shown; then
    gn_accept_shortcut_dialog || return 1
  fi
  e2e_wait_until 30 gn_shortcut_route_chosen "$mark" || return 1
  [ "$start" = at-login ] && return 0
  e2e_wait_until 10 e2e_log_has_since "$mark" "This desktop shows no system tray" || return 1
  e2e_log_has_since "$mark" "Telling the user in a box titled Lumivo warning" || return 0
  e2e_wait_until 10 gn_warning_shown || return 1
  gn_eval "global.get_window_actors().map(a => a.meta_window).find(w => w.get_title() === 'Lumivo warning — Lumivo').delete(global.get_current_time())" >/dev/null
  e2e_wait_until 5 gn_no_warning
}

gn_case_overlay_covers_the_whole_output() {
  e2e_check "a native window is shown" ds_start_native_window "$GN_CLICK_WINDOW" || return
  e2e_check "the overlay appears" gn_start_and_wait_for_overlay || return
  e2e_check "it covers the whole output (was $(gn_window_rect Lumivo))" \
    e2e_wait_until 5 test "$(gn_window_rect Lumivo)" = "0,0,$GN_SIZE_W,$GN_SIZE_H"
  e2e_check "the top bar is out of the way (the output is in full screen)" \
    e2e_wait_until 5 gn_eval_true '!Main.layoutManager.panelBox.visible && global.display.get_monitor_in_fullscreen(0)'
  e2e_check "it stays above other windows" gn_overlay_is 'w.is_above()'
  e2e_check "it has no entry among the desktop's windows" gn_overlay_is 'w.skip_taskbar'
  e2e_check "it has the keyboard" e2e_wait_until 5 gn_is_focused Lumivo
  ds_stop_native_window
}

gn_overlay_covers() { [ "$(gn_window_rect Lumivo)" = "$1" ]; }
gn_overlay_fills_monitor() {
  gn_overlay_covers "$1" && gn_eval_true "global.display.get_monitor_in_fullscreen($2)"
}
# Hides the overlay, clicks at (X, Y) and shows the overlay again, with --toggle each time.
gn_show_again_after_click_at() {
  ds_run_lumivo --toggle
  e2e_wait_until 10 ds_window_gone Lumivo || return 1
  gn_click_anywhere "$1" "$2" || return 1
  ds_run_lumivo --toggle
  e2e_wait_until 10 ds_window_shown Lumivo
}

# Two monitors of different sizes, the second to the right of the first: each show opens the
# overlay in full screen on the monitor that holds the pointer, which XWayland does not know
# while the pointer is outside X11 windows.
gn_case_overlay_opens_on_the_monitor_under_the_pointer() {
  local first="0,0,$GN_SIZE_W,$GN_SIZE_H" second="$GN_SIZE_W,0,$GN_SECOND_W,$GN_SECOND_H"
  e2e_check "the pointer is on the first monitor" gn_point_to 960 540 || return
  e2e_check "the overlay appears" gn_start_and_wait_for_overlay || return
  e2e_check "it fills the first monitor (was $(gn_window_rect Lumivo))" \
    e2e_wait_until 5 gn_overlay_fills_monitor "$first" 0
  e2e_check "shown again after a click on the second monitor" \
    gn_show_again_after_click_at $((GN_SIZE_W + GN_SECOND_W / 2)) $((GN_SECOND_H / 2)) || return
  e2e_check "it fills the second monitor exactly (was $(gn_window_rect Lumivo))" \
    e2e_wait_until 5 gn_overlay_fills_monitor "$second" 1
  e2e_check "shown again after a click back on the first monitor" \
    gn_show_again_after_click_at 960 540 || return
  e2e_check "it fills the first monitor again (was $(gn_window_rect Lumivo))" \
    e2e_wait_until 5 gn_overlay_fills_monitor "$first" 0
}

# The second monitor at the scale nearest 1.5 that mutter offers (fractional where mutter scales
# framebuffers, its scale-monitor-framebuffer; 2 otherwise): a show on it fills it exactly as
# mutter lays it out, and a show back on the first fills the first.
gn_case_overlay_fills_a_scaled_monitor_exactly() {
  local scale first="0,0,$GN_SIZE_W,$GN_SIZE_H" second
  scale=$(gn_second_scale_nearest 1.5)
  e2e_check "mutter scales the second monitor by $scale" gn_apply_monitors "$scale" || return
  second=$(gn_monitor_rect 1)
  e2e_log "  the second monitor, ${GN_SECOND_W}x$GN_SECOND_H at scale $scale, lies at $second"
  e2e_check "the pointer is on the first monitor" gn_point_to 960 540 || return
  e2e_check "the overlay appears" gn_start_and_wait_for_overlay || return
  e2e_check "it fills the first monitor (was $(gn_window_rect Lumivo))" \
    e2e_wait_until 5 gn_overlay_fills_monitor "$first" 0
  e2e_check "shown again after a click on the scaled monitor" \
    gn_show_again_after_click_at $((GN_SIZE_W + 300)) 300 || return
  e2e_check "it fills the scaled monitor exactly (was $(gn_window_rect Lumivo))" \
    e2e_wait_until 5 gn_overlay_fills_monitor "$second" 1
  e2e_check "shown again after a click back on the first monitor" \
    gn_show_again_after_click_at 960 540 || return
  e2e_check "it fills the first monitor again (was $(gn_window_rect Lumivo))" \
    e2e_wait_until 5 gn_overlay_fills_monitor "$first" 0
  ds_stop_lumivo
  e2e_check "the second monitor is back at scale 1" gn_apply_monitors 1
}

# Hides the overlay, clicks at (X, Y) and shows the overlay again, with the shortcut each time
# (gn_press_shortcut: the portal's Super+Alt+F where GNOME offers it, else lumivo --toggle, as
# GNOME's own shortcut runs it).
gn_show_with_the_shortcut_after_click_at() {
  gn_press_shortcut
  e2e_wait_until 10 ds_window_gone Lumivo || return 1
  gn_click_anywhere "$1" "$2" || return 1
  gn_press_shortcut
  e2e_wait_until 10 ds_window_shown Lumivo
}

# The second monitor lower than the first (1280×1024 beside 1920×1080), and a click on its bare
# desktop, where no window is: the overlay shown with the shortcut fills that monitor, the
# first time after a start that kept it hidden (as after a login) and then twice more, and the
# first monitor again after a click back there.
gn_case_overlay_opens_on_a_lower_monitor_after_a_click_on_its_bare_desktop() {
  local first="0,0,$GN_SIZE_W,$GN_SIZE_H" second="$GN_SIZE_W,0,$GN_LOWER_W,$GN_LOWER_H" run
  local bare_x=$((GN_SIZE_W + GN_LOWER_W / 2)) bare_y=$((GN_LOWER_H / 2))
  e2e_check "the second monitor is ${GN_LOWER_W}x$GN_LOWER_H" gn_apply_monitors 1 lower || return
  e2e_check "the pointer is on the first monitor" gn_point_to 960 540 || return
  e2e_check "the program starts with the overlay hidden" gn_start_hidden || return
  e2e_check "a click on the second monitor's bare desktop" gn_click_anywhere "$bare_x" "$bare_y" || return
  gn_press_shortcut
  e2e_check "the shortcut shows the overlay" e2e_wait_until 10 ds_window_shown Lumivo || return
  e2e_check "its first show fills the second monitor exactly (was $(gn_window_rect Lumivo))" \
    e2e_wait_until 5 gn_overlay_fills_monitor "$second" 1
  e2e_check "and has the keyboard" e2e_wait_until 5 gn_is_focused Lumivo
  for run in 1 2; do
    e2e_check "run $run: shown again after a click back on the first monitor" \
      gn_show_with_the_shortcut_after_click_at 960 540 || return
    e2e_check "run $run: it fills the first monitor (was $(gn_window_rect Lumivo))" \
      e2e_wait_until 5 gn_overlay_fills_monitor "$first" 0
    e2e_check "run $run: shown again after a click on the second monitor's bare desktop" \
      gn_show_with_the_shortcut_after_click_at "$bare_x" "$bare_y" || return
    e2e_check "run $run: it fills the second monitor exactly (was $(gn_window_rect Lumivo))" \
      e2e_wait_until 5 gn_overlay_fills_monitor "$second" 1
    e2e_check "run $run: and has the keyboard" e2e_wait_until 5 gn_is_focused Lumivo
  done
  ds_stop_lumivo
  e2e_check "the second monitor is back" gn_apply_monitors 1
}

# Has the shell note each place mutter gives the overlay, from its map on (where mutter places
# it before its full screen), in globalThis.lumivoOverlayPlaces; gn_overlay_places prints them
# and forgets them.
gn_watch_overlay_places() {
  gn_eval_true "(() => {
    if (globalThis.lumivoOverlayPlaces)
      return true;
    const places = globalThis.lumivoOverlayPlaces = [];
    global.display.connect('window-created', (display, window) => {
      if (window.get_title() !== 'Lumivo')
        return;
      const note = () => {
        const r = window.get_frame_rect();
        const place = [r.x, r.y, r.width, r.height].join(',');
        if (places[places.length - 1] !== place)
          places.push(place);
      };
      note();
      window.connect('position-changed', note);
      window.connect('size-changed', note);
    });
    return true;
  })()"
}
gn_overlay_places() {
  gn_eval "globalThis.lumivoOverlayPlaces.splice(0).join(' then ')" | tr -d '"'
}

# The shortcut pressed as keys: the portal's Super+Alt+F where GNOME offers it, else the same keys
# bound in the shell to run lumivo --toggle, as GNOME's settings daemon runs a custom shortcut
# of the user's (gn_bind_shortcut_keys).
gn_press_shortcut_keys() { ds_key super+alt+f; }
gn_bind_shortcut_keys() {
  gn_has_portal_shortcuts && return 0
  local words
  words=$( (printf '%s\n' env; ds_lumivo_env; printf '%s\n' "$LUMIVO" --toggle) | sed "s/.*/'&'/" | paste -sd,)
  gn_eval_true "(() => {
    const { GLib, Meta, Shell } = imports.gi;
    globalThis.lumivoShortcutCommand = [$words];
    if (globalThis.lumivoShortcutAction !== undefined)
      return true;
    // A press whose release comes late on a loaded machine repeats: as a user's held keys, it
    // shows the overlay once.
    const action = global.display.grab_accelerator('<Super><Alt>f',
      Meta.KeyBindingFlags.IGNORE_AUTOREPEAT);
    if (action === Meta.KeyBindingAction.NONE)
      return false;
    Main.wm.allowKeybinding(Meta.external_binding_name_for_action(action), Shell.ActionMode.NORMAL);
    global.display.connect('accelerator-activated', (display, activated) => {
      if (activated === action)
        GLib.spawn_async(null, globalThis.lumivoShortcutCommand, null, GLib.SpawnFlags.SEARCH_PATH, null);
    });
    globalThis.lumivoShortcutAction = action;
    return true;
  })()"
}
# Hides the overlay with the shortcut's keys, gives the native window the keyboard (the user
# turns back to it), clicks at (X, Y) and shows the overlay with the keys again.
gn_show_from_the_native_window_after_click_at() {
  gn_press_shortcut_keys
  e2e_wait_until 10 ds_window_gone Lumivo || return 1
  gn_activate native || return 1
  gn_click_anywhere "$1" "$2" || return 1
  gn_press_shortcut_keys
  e2e_wait_until 10 ds_window_shown Lumivo
}

# A native window, not maximized, on the first monitor, and the overlay started as a user starts
# it (shown on the first monitor, where the pointer is): hidden with the shortcut's keys, the
# native window given the keyboard, the second monitor's bare desktop clicked and the overlay
# shown with the keys again, three times, the overlay fills the second monitor each time, and
# the first again after a click back in the native window. The second monitor is the one named
# (gn_apply_monitors), of that size.
gn_check_shows_beside_a_focused_window() {
  local width=$2 height=$3 run
  local first="0,0,$GN_SIZE_W,$GN_SIZE_H" second="$GN_SIZE_W,0,$width,$height"
  local bare_x=$((GN_SIZE_W + width / 2)) bare_y=$((height / 2))
  e2e_check "the second monitor is ${width}x$height" gn_apply_monitors 1 "$1" || return
  e2e_check "the pointer is on the first monitor" gn_point_to 960 540 || return
  e2e_check "the shortcut's keys show and hide the overlay" gn_bind_shortcut_keys || return
  e2e_check "a native window of 1600x900 is shown" \
    ds_start_native_window "$GN_CLICK_WINDOW" 1600x900 || return
  e2e_check "the shell notes the overlay's places" gn_watch_overlay_places || return
  e2e_check "the overlay appears" gn_start_and_wait_for_overlay || return
  e2e_check "it fills the first monitor (was $(gn_window_rect Lumivo))" \
    e2e_wait_until 5 gn_overlay_fills_monitor "$first" 0
  e2e_log "  at the start mutter placed it at $(gn_overlay_places)"
  for run in 1 2 3; do
    e2e_check "run $run: shown again after a click on the second monitor's bare desktop" \
      gn_show_from_the_native_window_after_click_at "$bare_x" "$bare_y" || return
    e2e_check "run $run: it fills the second monitor exactly (was $(gn_window_rect Lumivo))" \
      e2e_wait_until 5 gn_overlay_fills_monitor "$second" 1
    e2e_log "  run $run: mutter placed it at $(gn_overlay_places)"
    e2e_check "run $run: and has the keyboard" e2e_wait_until 5 gn_is_focused Lumivo
    e2e_check "run $run: shown again after a click back in the native window" \
      gn_show_from_the_native_window_after_click_at 960 540 || return
    e2e_check "run $run: it fills the first monitor (was $(gn_window_rect Lumivo))" \
      e2e_wait_until 5 gn_overlay_fills_monitor "$first" 0
    e2e_log "  run $run: back on the first, mutter placed it at $(gn_overlay_places)"
  done
  ds_stop_lumivo
  ds_stop_native_window
  e2e_check "the second monitor is back" gn_apply_monitors 1
}
gn_case_overlay_opens_on_a_lower_monitor_after_a_hide_beside_a_focused_window() {
  gn_check_shows_beside_a_focused_window lower "$GN_LOWER_W" "$GN_LOWER_H"
}
# A second monitor much smaller than the first: mutter keeps a window larger than the monitor it
# centres it on within the screen, mostly over the first monitor.
gn_case_overlay_opens_on_a_small_monitor_after_a_hide_beside_a_focused_window() {
  gn_check_shows_beside_a_focused_window small "$GN_SMALL_W" "$GN_SMALL_H"
}

# The program's first show, with the pointer on the second monitor: the overlay opens there in
# full screen, not on the primary monitor, where it was made.
gn_case_overlay_opens_first_on_the_monitor_under_the_pointer() {
  e2e_check "the pointer is on the second monitor" \
    gn_point_to $((GN_SIZE_W + GN_SECOND_W / 2)) $((GN_SECOND_H / 2)) || return
  e2e_check "the overlay appears" gn_start_and_wait_for_overlay || return
  e2e_check "it fills the second monitor (was $(gn_window_rect Lumivo))" \
    e2e_wait_until 5 gn_overlay_fills_monitor "$GN_SIZE_W,0,$GN_SECOND_W,$GN_SECOND_H" 1
  e2e_check "and has the keyboard" e2e_wait_until 5 gn_is_focused Lumivo
  # The cases after it start with the pointer on the first monitor.
  ds_stop_lumivo
  gn_point_to 960 540
}

gn_case_passthrough_clicks_reach_the_native_window_below() {
  e2e_check "a native window is shown" ds_start_native_window "$GN_CLICK_WINDOW" || return
  e2e_check "the overlay appears" gn_start_and_wait_for_overlay || return
  wl_check_clicks_pass gn
  wl_check_clicks_pass_after_toggles gn
  wl_check_no_click_passes
  ds_stop_native_window
}
gn_overlay_hidden() { ds_window_gone Lumivo; }
gn_overlay_shown() { ds_window_shown Lumivo; }
# mutter makes the overlay anew at each map: its empty input region is set again once shown.
gn_input_settled_after_show() { e2e_log_has_since "$1" "Pointer input follows passthrough"; }

gn_overlay_covers_output() { [ "$(gn_window_rect Lumivo)" = "0,0,$GN_SIZE_W,$GN_SIZE_H" ]; }
gn_portal_route() {
  e2e_log_has_since "$1" "Global shortcuts in this session: DesktopShortcutRoute::Mechanism::portal"
}

# GNOME 48's portal may answer a binding the user accepted with a code other than 0: where it
# did since the log's line MARK, the log says whether the shortcuts were taken as bound.
gn_binding_answer_told() {
  local since
  since=$(tail -n "+$(($1 + 1))" "$(e2e_log_file)" 2>/dev/null)
  grep -q "The desktop portal answered [0-9]* to the binding" <<<"$since" || return 0
  grep -q "to the binding, yet lists every shortcut with keys: they are taken as bound" <<<"$since"
}

gn_case_portal_shortcuts_fire_after_a_restart() {
  if ! gn_has_portal_shortcuts; then
    e2e_log "  GNOME $GN_SHELL_MAJOR offers no global shortcuts through the portal (GNOME 48 and later, with xdg-desktop-portal-gnome and gnome-control-center)"
    return
  fi
  e2e_check "a native window is shown" ds_start_native_window "$GN_CLICK_WINDOW" || return
  local mark
  mark=$(e2e_log_mark 2>/dev/null)
  e2e_check "the overlay appears" gn_start_and_wait_for_overlay || return
  e2e_check "the portal binds the shortcuts" gn_portal_route "$mark" || return
  e2e_check "the log says what became of the portal's answer to the binding" \
    gn_binding_answer_told "$mark"
  ds_stop_lumivo
  e2e_check "the overlay is gone with the program" e2e_wait_until 10 ds_window_gone Lumivo
  mark=$(e2e_log_mark)
  e2e_check "the overlay appears again after a restart" gn_start_and_wait_for_overlay || return
  e2e_check "the portal binds the shortcuts again" gn_portal_route "$mark" || return
  e2e_check "both with keys" \
    e2e_log_has_since "$mark" "The desktop portal bound 2 shortcuts, 2 with keys"
  gn_activate native
  e2e_check "the native window has the keyboard" gn_is_focused native
  local pressed
  pressed=$(e2e_now_ms)
  ds_input key super+alt+f
  e2e_check "Super+Alt+F, the native window focused, hides the overlay" \
    e2e_wait_until 10 ds_window_gone Lumivo
  e2e_log "  hidden $(($(e2e_now_ms) - pressed)) ms after the key"
  e2e_check "the portal's shortcut came" e2e_log_has_since "$mark" "Window hidden"
  pressed=$(e2e_now_ms)
  ds_input key super+alt+f
  e2e_check "pressed again, it shows the overlay" e2e_wait_until 10 ds_window_shown Lumivo
  e2e_log "  shown $(($(e2e_now_ms) - pressed)) ms after the key"
  e2e_check "shown again, it covers the whole output" e2e_wait_until 5 gn_overlay_covers_output
  e2e_check "and has the keyboard" e2e_wait_until 5 gn_is_focused Lumivo
  ds_stop_native_window
}

# Whether this GNOME takes pictures of the screen through the desktop portal: with GNOME's
# portal backend.
gn_has_portal_screenshots() { [ -x /usr/libexec/xdg-desktop-portal-gnome ]; }

# GNOME asks once, at the first picture, whether the program may take pictures of the screen,
# and keeps the answer in the portal's permission store, under the program's id (or, where the
# portal has no registry of programs, as GNOME 43's, under none): given there beforehand, as
# once the user allowed it.
gn_permission_store() {
  ds_run gdbus call --session --dest org.freedesktop.impl.portal.PermissionStore \
    --object-path /org/freedesktop/impl/portal/PermissionStore \
    --method "org.freedesktop.impl.portal.PermissionStore.$1" "${@:2}"
}
gn_allow_screenshots() {
  gn_permission_store SetPermission screenshot true screenshot app.lumivo.Lumivo "['yes']" >/dev/null \
    && gn_permission_store SetPermission screenshot true screenshot '' "['yes']" >/dev/null
}
# As for a new user: no answer kept (the store has no entry at all then).
gn_forget_screenshot_answers() {
  gn_permission_store Delete screenshot screenshot >/dev/null 2>&1
  ! gn_permission_store Lookup screenshot screenshot >/dev/null 2>&1
}
# The colour of a pixel of a picture, as "r,g,b".
gn_pixel() { convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:; }

gn_case_a_snip_captures_the_screen_through_the_portal() {
  if ! gn_has_portal_screenshots; then
    e2e_log "  no screenshots through the desktop portal here (xdg-desktop-portal-gnome is missing)"
    return
  fi
  e2e_check "a native window is shown" ds_start_native_window "$GN_CLICK_WINDOW" || return
  e2e_check "the overlay appears" gn_start_and_wait_for_overlay || return
  e2e_check "the screenshot permission is stored" gn_allow_screenshots || return
  wl_snip_native_window gn
  wl_check_snip_shows_native_window gn gnome-snip-picture
  e2e_check "the overlay is back over its whole output, in full screen (was $(gn_window_rect Lumivo))" \
    e2e_wait_until 5 gn_overlay_fills_monitor "0,0,$GN_SIZE_W,$GN_SIZE_H" 0
  e2e_check "the overlay is back with the keyboard" e2e_wait_until 5 gn_is_focused Lumivo
  ds_stop_native_window
}

# GNOME's question whether Lumivo may take screenshots: the shell's own dialog, which it shows
# above every window and which takes all input while open.
gn_question_js="Main.layoutManager.modalDialogGroup.get_children().find(d => d.constructor.name === 'AccessDialog' && d.visible)"
gn_screenshot_question_open() { gn_eval_true "($gn_question_js)?.state === 0"; }
gn_no_screenshot_question() { gn_eval_true "!($gn_question_js)"; }
# "X Y": the middle of the question's button of that label ("Allow", "Deny").
gn_question_button() {
  gn_eval "(() => { const b = ($gn_question_js).buttonLayout.get_children().find(b => b.label === '$1'); const [x, y] = b.get_transformed_position(); const [w, h] = b.get_transformed_size(); return Math.round(x + w / 2) + ' ' + Math.round(y + h / 2); })()" | tr -d '"'
}
# The question stands above the overlay: in the screenshot, the middle of its Allow button is
# not what the overlay shows there (the native window or the desktop).
gn_question_seen_above() {
  local button
  button=$(gn_question_button Allow) || return 1
  gn_screenshot "$1" || return 1
  # shellcheck disable=SC2086
  case "$(gn_pixel "$E2E_WORK/shot.png" $button)" in
    "32,128,64" | "$GN_DESKTOP_RGB") return 1 ;;
  esac
}

# The native window, a normal window of half the first monitor's size, moved to (200, 250) as a
# user would drag it; its right edge, "x" of the layout, in GN_NATIVE_RIGHT and its top in
# GN_NATIVE_TOP.
gn_start_native_window_beside_the_desktop() {
  ds_start_native_window "$GN_CLICK_WINDOW" "$((GN_SIZE_W / 2))x$((GN_SIZE_H / 2))" || return 1
  # Placed by mutter first (once it is shown), or mutter's placement would move it again.
  e2e_wait_until 10 gn_window_is native '!w.is_hidden() && w.get_frame_rect().width > 0' || return 1
  gn_window_is native 'w.move_frame(true, 200, 250) === undefined' || return 1
  e2e_wait_until 5 gn_window_is native 'w.get_frame_rect().x === 200 && w.get_frame_rect().y === 250' \
    || return 1
  local rect
  rect=$(gn_window_rect native)
  GN_NATIVE_TOP=$(cut -d, -f2 <<<"$rect")
  GN_NATIVE_RIGHT=$(($(cut -d, -f1 <<<"$rect") + $(cut -d, -f3 <<<"$rect")))
  e2e_log "  the native window lies at $rect"
  [ "$GN_NATIVE_RIGHT" -lt $((GN_SIZE_W - 200)) ]
}
# A snip from 100 points inside the native window's right edge to 100 points past it.
gn_snip_across_the_native_edge() {
  gn_activate Lumivo
  ds_click $((GN_NATIVE_RIGHT + 300)) $((GN_SIZE_H - 200))
  ds_key s
  ds_drag $((GN_NATIVE_RIGHT - 100)) $((GN_NATIVE_TOP + 100)) $((GN_NATIVE_RIGHT + 100)) $((GN_NATIVE_TOP + 200))
}

# Snips across the native window's edge with no answer kept, until GNOME asks whether Lumivo
# may take screenshots: the question comes above the overlay.
gn_snip_until_asked() {
  e2e_check "no answer is kept: GNOME will ask" gn_forget_screenshot_answers || return 1
  # The overlay, and GNOME's question with it, on the first monitor, where mutter's input
  # clicks.
  e2e_check "the pointer is on the first monitor" gn_point_to 960 540 || return 1
  e2e_check "a native window is shown beside the desktop" \
    gn_start_native_window_beside_the_desktop || return 1
  e2e_check "the overlay appears" gn_start_and_wait_for_overlay || return 1
  gn_snip_across_the_native_edge
  e2e_check "the snip brings up GNOME's question whether Lumivo may take screenshots" \
    e2e_wait_until 15 gn_screenshot_question_open || return 1
  e2e_check "the question stands above the overlay" gn_question_seen_above "$1"
}

# Answers the question with a click on its button of that label, through mutter's input.
gn_answer_question() {
  local button
  button=$(gn_question_button "$1")
  # shellcheck disable=SC2086
  ds_click $button
  e2e_check "$1 answers it" e2e_wait_until 10 gn_no_screenshot_question
}

gn_case_a_first_snip_asks_for_permission_and_once_allowed_holds_the_screen() {
  if ! gn_has_portal_screenshots; then
    e2e_log "  no screenshots through the desktop portal here (xdg-desktop-portal-gnome is missing)"
    return
  fi
  gn_snip_until_asked gnome-screenshot-question || return
  gn_answer_question Allow || return
  e2e_check "the snip holds a picture" e2e_wait_until 15 e2e_has_snip_image || return
  local image
  image=$(e2e_snip_image)
  cp "$image" "$E2E_OUTPUT/gnome-first-snip-picture.png"
  e2e_check "its left part shows the native window (was $(gn_pixel "$image" 10 50))" \
    test "$(gn_pixel "$image" 10 50)" = "32,128,64"
  e2e_check "its right part shows the desktop (was $(gn_pixel "$image" 190 50))" \
    test "$(gn_pixel "$image" 190 50)" = "$GN_DESKTOP_RGB"
  e2e_check "the overlay is back over its whole output, in full screen" \
    e2e_wait_until 5 gn_overlay_fills_monitor "0,0,$GN_SIZE_W,$GN_SIZE_H" 0
  e2e_check "and has the keyboard" e2e_wait_until 5 gn_is_focused Lumivo
  ds_stop_native_window
}

# The board's stored items of that type (jq's select on an item, as .type == "pen").
gn_stored_count() {
  jq "[.annotations[] | select($1)] | length" "$(find "$(e2e_config)/boards" -name state.json | head -n 1)" 2>/dev/null
}
gn_stored_count_is() { [ "$(gn_stored_count "$1")" = "$2" ]; }
gn_snip_without_picture='.type == "snip" and (.backgroundImageID // "") == ""'
# The warning box is laid out (mutter maps it before Qt has given it its size).
gn_warning_laid_out() { gn_window_is 'Lumivo warning — Lumivo' 'w.get_frame_rect().width > 200'; }

gn_case_a_first_snip_refused_tells_the_user_and_loses_nothing() {
  if ! gn_has_portal_screenshots; then
    e2e_log "  no screenshots through the desktop portal here (xdg-desktop-portal-gnome is missing)"
    return
  fi
  gn_snip_until_asked gnome-screenshot-question-to-refuse || return
  gn_answer_question Deny || return
  e2e_check "the user is told that the snip has no picture" e2e_wait_until 10 gn_warning_shown
  e2e_check "in a box above the overlay" gn_stacked_above 'Lumivo warning — Lumivo' Lumivo
  e2e_check "and the snip is kept as drawn, without a picture" \
    e2e_wait_until 10 gn_stored_count_is "$gn_snip_without_picture" 1
  e2e_wait_until 5 gn_warning_laid_out
  gn_screenshot gnome-snip-refused
  e2e_check "the overlay is still there, in full screen" \
    gn_overlay_fills_monitor "0,0,$GN_SIZE_W,$GN_SIZE_H" 0
  gn_eval "global.get_window_actors().map(a => a.meta_window).find(w => w.get_title() === 'Lumivo warning — Lumivo').delete(global.get_current_time())" >/dev/null
  e2e_check "the box closes" e2e_wait_until 5 gn_no_warning || return
  # A stroke after it: the snip as drawn and the stroke are both kept.
  local pens
  pens=$(gn_stored_count '.type == "pen"')
  gn_activate Lumivo
  ds_key p
  ds_drag 1300 700 1500 760
  e2e_check "a stroke drawn after it is stored" \
    e2e_wait_until 10 gn_stored_count_is '.type == "pen"' $((pens + 1))
  e2e_check "beside the snip, still without a picture" \
    gn_stored_count_is "$gn_snip_without_picture" 1
  ds_stop_native_window
}

# The colour picker reads the screen through the desktop portal too: its first use asks, and
# once allowed the loupe (100 points in from the overlay's left and bottom edges) shows the
# colour under the pointer.
gn_loupe_shows() {
  gn_screenshot "$1" >/dev/null && [ "$(gn_pixel "$E2E_WORK/shot.png" 100 $((GN_SIZE_H - 100)))" = "$2" ]
}

gn_case_the_colour_pickers_first_use_asks_for_permission() {
  if ! gn_has_portal_screenshots; then
    e2e_log "  no screenshots through the desktop portal here (xdg-desktop-portal-gnome is missing)"
    return
  fi
  e2e_check "no answer is kept: GNOME will ask" gn_forget_screenshot_answers || return
  e2e_check "the pointer is on the first monitor" gn_point_to 960 540 || return
  e2e_check "a native window is shown" ds_start_native_window "$GN_CLICK_WINDOW" || return
  e2e_check "the overlay appears" gn_start_and_wait_for_overlay || return
  gn_activate Lumivo
  ds_click 960 600
  ds_key super+alt+shift+c
  e2e_check "colour picking turns on" \
    e2e_wait_until 10 e2e_log_has "executing Toggle Color Picking Mode" || return
  e2e_check "GNOME asks whether Lumivo may take screenshots" \
    e2e_wait_until 15 gn_screenshot_question_open || return
  e2e_check "the question stands above the overlay" \
    gn_question_seen_above gnome-colour-pick-question || return
  gn_answer_question Allow || return
  e2e_check "the loupe shows the native window's colour, which lies under the pointer" \
    e2e_wait_until 10 gn_loupe_shows gnome-colour-pick-loupe "32,128,64"
  ds_stop_native_window
}

# What the settings page's row of that title last said since the log's line MARK: available
# or missing.
gn_capability_since() {
  tail -n "+$(($1 + 1))" "$(e2e_log_file)" 2>/dev/null \
    | sed -n "s/.*Capability \(available\|missing\): $2\( - .*\)\?\$/\1/p" | tail -n 1
}
gn_capability_is() { [ "$(gn_capability_since "$1" "$2")" = "$3" ]; }
gn_availability() { if "$@"; then echo available; else echo missing; fi; }

# Whether the desktop portal offers screenshots in this session (through whichever backend).
gn_portal_offers_screenshots() {
  ds_run gdbus call --session --dest org.freedesktop.portal.Desktop \
    --object-path /org/freedesktop/portal/desktop --method org.freedesktop.DBus.Properties.Get \
    org.freedesktop.portal.Screenshot version >/dev/null 2>&1
}

# The page's rows of this desktop: the overlay is see-through, GNOME has no system tray, screen
# capture is there where the portal offers screenshots, and the global hot keys where GNOME's
# portal holds them (GNOME 43 to 47 reach them from any window only once the page has added
# GNOME's shortcuts).
gn_case_the_settings_page_says_what_this_desktop_offers() {
  e2e_check "the overlay appears" gn_start_and_wait_for_overlay || return
  local mark
  # Where a capability is missing (no tray here), the end of the start shows the settings page
  # itself, which on a loaded machine comes after the overlay: the key would then hide it. So
  # the start ends first, and a page it showed is hidden, before the key is pressed to show it.
  e2e_check "the start ends" \
    e2e_wait_until 20 e2e_log_has "No pending URLs to process" || return
  if e2e_log_has "A capability is missing: showing the settings page"; then
    mark=$(e2e_log_mark)
    gn_activate Lumivo
    ds_input key ctrl+comma
    e2e_check "Ctrl+, hides the settings page the start showed" \
      e2e_wait_until 10 e2e_log_has_since "$mark" "Hiding command palette" || return
  fi
  mark=$(e2e_log_mark)
  gn_activate Lumivo
  ds_input key ctrl+comma
  e2e_check "Ctrl+, shows the settings page" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "Showing command palette with content: settings" \
    || return
  local row expected
  while IFS='|' read -r row expected <&3; do
    e2e_check "its row $row says $expected" \
      e2e_wait_until 10 gn_capability_is "$mark" "$row" "$expected"
  done 3<<ROWS
See-through overlay|available
Tray icon|missing
Screen capture|$(gn_availability gn_portal_offers_screenshots)
Global hot keys|$(gn_availability gn_has_portal_shortcuts)
ROWS
  # Each row names the route the program took: GNOME composites XWayland's windows; GNOME 48's
  # portal holds the hot keys, GNOME's own shortcuts before it, XWayland's grabs beside either.
  local hot_keys_route="GNOME's own shortcuts, and XWayland" route
  gn_has_portal_shortcuts && hot_keys_route="the desktop portal, and XWayland"
  while IFS='|' read -r row route <&3; do
    e2e_check "its row $row names its route: $route (was: $(e2e_capability_route_since "$mark" "$row"))" \
      e2e_capability_route_is "$mark" "$row" "$route"
  done 3<<ROUTES
See-through overlay|XWayland, composited by GNOME
Screen capture|the desktop portal
Global hot keys|$hot_keys_route
ROUTES
  gn_screenshot "gnome-$GN_SHELL_MAJOR-settings-page"
}
