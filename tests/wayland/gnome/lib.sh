# Helpers of the end-to-end tests under GNOME: a private session bus and system bus, headless
# gnome-shell with XWayland as an unprivileged user, a test extension that lets Eval answer,
# input through mutter's remote desktop API (mutter-input), a native Wayland window that records
# the clicks it gets (click-window), and the program started as the desktop would; what KDE
# Plasma's tests do the same way is in ../desktop-lib.sh.

GN_SIZE_W=1920
GN_SIZE_H=1080
# A second monitor of another size, to the right of the first (the primary), at scale 1 until a
# case scales it.
GN_SECOND_W=2560
GN_SECOND_H=1440
# A third monitor, lower than the first, kept off until a case lays it out in the second's place.
GN_LOWER_W=1280
GN_LOWER_H=1024
# A fourth monitor, much smaller than the first, as a projector often is: kept off
# until a case lays it out in the second's place.
GN_SMALL_W=1024
GN_SMALL_H=768
# The desktop's background, one colour: "r,g,b" as a picture shows it (for cases.sh).
# shellcheck disable=SC2034
GN_DESKTOP_RGB="51,102,204"

# The words that run a command as the session's user with GNOME's environment, in
# DS_AS_SESSION.
gn_as_session() {
  ds_as_session DBUS_SYSTEM_BUS_ADDRESS="unix:path=$E2E_WORK/system-bus" XDG_CURRENT_DESKTOP=GNOME \
    XDG_SESSION_TYPE=wayland GSETTINGS_BACKEND=keyfile
}

# The major version of the installed gnome-shell ("GNOME Shell 48.7": 48), in GN_SHELL_MAJOR.
gn_read_shell_version() {
  GN_SHELL_MAJOR=$(gnome-shell --version | sed -n 's/^GNOME Shell \([0-9]*\).*/\1/p')
  [ -n "$GN_SHELL_MAJOR" ]
}
# The form of the test extension this shell loads: 43 (a script with init, GNOME 43 and 44) or
# 45 (an ES module, GNOME 45 and later).
gn_extension_form() {
  if [ "$GN_SHELL_MAJOR" -ge 45 ]; then echo 45; else echo 43; fi
}

# Whether this GNOME offers the desktop portal's global shortcuts: GNOME 48 and later, with
# GNOME's portal backend and the dialog of GNOME's settings that lets a program add shortcuts.
gn_has_portal_shortcuts() {
  [ "$GN_SHELL_MAJOR" -ge 48 ] && [ -x /usr/libexec/xdg-desktop-portal-gnome ] \
    && [ -x /usr/libexec/gnome-control-center-global-shortcuts-provider ]
}

gn_prepare_user() {
  gn_read_shell_version || { e2e_log "gnome-shell names no version"; return 1; }
  mkdir -p "$E2E_WORK/run" "$E2E_WORK/session-home/.config/glib-2.0/settings" \
    "$E2E_WORK/session-home/.local/share/gnome-shell/extensions"
  cp -r "$GN_HERE/extension-$(gn_extension_form)" \
    "$E2E_WORK/session-home/.local/share/gnome-shell/extensions/lumivo-test-session@lumivo.test"
  # The shell's settings (a key file, no dconf): the test extension on, no welcome tour.
  cat >"$E2E_WORK/session-home/.config/glib-2.0/settings/keyfile" <<SETTINGS
[org/gnome/shell]
enabled-extensions=['lumivo-test-session@lumivo.test']
welcome-dialog-last-shown-version='999'

[org/gnome/desktop/background]
picture-uri=''
picture-uri-dark=''
picture-options='none'
color-shading-type='solid'
primary-color='#3366cc'
SETTINGS
  # mutter's experimental features as given (a list such as "[]"); otherwise the release's own.
  if [ -n "${GN_MUTTER_FEATURES:-}" ]; then
    printf '[org/gnome/mutter]\nexperimental-features=@as %s\n' "$GN_MUTTER_FEATURES" \
      >>"$E2E_WORK/session-home/.config/glib-2.0/settings/keyfile"
  fi
  # The program's desktop entry, by which the portal takes its application id: the portal
  # keeps its shortcuts under that id from one start to the next.
  mkdir -p "$E2E_WORK/session-home/.local/share/applications"
  printf '[Desktop Entry]\nType=Application\nName=Lumivo\nExec=%s\n' "$LUMIVO" \
    >"$E2E_WORK/session-home/.local/share/applications/app.lumivo.Lumivo.desktop"
  touch "$E2E_WORK/lumivo.log" "$E2E_WORK/lumivo-commands.log"
  chmod 666 "$E2E_WORK/lumivo.log" "$E2E_WORK/lumivo-commands.log"
  # mutter starts XWayland only where every user may make a socket (the usual mode of the
  # folder, which another program may have made otherwise; a fresh /tmp, as in a chroot, has none).
  [ -d /tmp/.X11-unix ] || mkdir -m 1777 /tmp/.X11-unix
  if [ "$(id -u)" -eq 0 ]; then
    chown -R nobody:nogroup "$E2E_WORK"
    chmod 1777 /tmp/.X11-unix
  fi
  chmod 700 "$E2E_WORK/run"
  chmod 755 "$E2E_WORK"
  gn_as_session
}

# org.gnome.Shell.Eval of a JavaScript expression; prints its value as JSON text.
gn_eval() {
  local reply
  reply=$(ds_run gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
    --method org.gnome.Shell.Eval "$1" 2>/dev/null) || return 1
  case $reply in
    "(true, '"*) reply=${reply#"(true, '"}; printf '%s\n' "${reply%"')"}" ;;
    *) return 1 ;;
  esac
}
gn_shell_answers() { [ "$(gn_eval '1 + 1')" = 2 ]; }
gn_eval_true() { [ "$(gn_eval "$1")" = true ]; }
# The shell answers before its start-up has ended; until then a pane covers the windows and takes
# every click, its keybindings are off, and the end of the start-up opens the overview, whatever
# asked to hide it before.
gn_shell_started() { gn_eval_true '!Main.layoutManager._startingUp'; }
# The overview is closed and the shell passes input to the windows and runs its keybindings.
gn_desktop_ready() {
  gn_eval_true '!Main.overview.visible && Main.actionMode === imports.gi.Shell.ActionMode.NORMAL'
}

gn_buses_up() { test -S "$E2E_WORK/bus" && test -S "$E2E_WORK/system-bus"; }

gn_start_session() {
  local bus
  for bus in bus system-bus; do
    "${DS_AS_SESSION[@]}" dbus-daemon --session --nofork --address="unix:path=$E2E_WORK/$bus" \
      >"$E2E_WORK/$bus.log" 2>&1 &
    e2e_track $!
  done
  e2e_wait_until 10 gn_buses_up || { e2e_log "the buses did not start"; return 1; }
  local started
  started=$(e2e_now_ms)
  "${DS_AS_SESSION[@]}" gnome-shell --headless --wayland --virtual-monitor "${GN_SIZE_W}x$GN_SIZE_H" \
    --virtual-monitor "${GN_SECOND_W}x$GN_SECOND_H" --virtual-monitor "${GN_LOWER_W}x$GN_LOWER_H" \
    --virtual-monitor "${GN_SMALL_W}x$GN_SMALL_H" \
    >"$E2E_WORK/gnome-shell.log" 2>&1 &
  e2e_track $!
  e2e_wait_until 60 gn_shell_answers || { e2e_log "gnome-shell did not start"; return 1; }
  e2e_log "gnome-shell up in $(($(e2e_now_ms) - started)) ms"
  # What mutter gives the programs it starts: its XWayland display and that display's key.
  GN_DISPLAY=$(gn_eval "imports.gi.GLib.getenv('DISPLAY')" | tr -d '"')
  GN_XAUTHORITY=$(gn_eval "imports.gi.GLib.getenv('XAUTHORITY')" | tr -d '"')
  [ -n "$GN_DISPLAY" ] || { e2e_log "mutter names no XWayland display"; return 1; }
  e2e_log "XWayland on $GN_DISPLAY"
  e2e_wait_until 60 gn_shell_started || { e2e_log "gnome-shell's start-up did not end"; return 1; }
  e2e_log "gnome-shell's start-up ended $(($(e2e_now_ms) - started)) ms after its start"
  # The shell opens its overview at the end of its start-up; leave it.
  gn_eval 'Main.overview.hide()' >/dev/null
  e2e_wait_until 10 gn_desktop_ready || { e2e_log "the overview did not close"; return 1; }
  # The services the bus starts (the desktop portal, its GNOME backend and GNOME's shortcut
  # dialog) show their windows on the shell's displays.
  ds_run gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.UpdateActivationEnvironment \
    "{'WAYLAND_DISPLAY': 'wayland-0', 'DISPLAY': '$GN_DISPLAY', 'XAUTHORITY': '$GN_XAUTHORITY'}" \
    >/dev/null || { e2e_log "the bus took no environment for the services it starts"; return 1; }
  gn_start_input || { e2e_log "mutter's remote desktop session did not start"; return 1; }
  # mutter would make the larger monitor the primary one, on the left.
  gn_apply_monitors 1 || { e2e_log "mutter took no layout of the two monitors"; return 1; }
}

# mutter's monitors as its DisplayConfig API describes them.
gn_display_state() {
  ds_run gdbus call --session --dest org.gnome.Mutter.DisplayConfig \
    --object-path /org/gnome/Mutter/DisplayConfig --method org.gnome.Mutter.DisplayConfig.GetCurrentState
}
# The id of the current mode of a monitor of that size ("2560x1440@60.000").
gn_mode_of() { gn_display_state | grep -o "'$1x$2@[0-9.]*'" | head -n 1 | tr -d "'"; }
# The scale nearest to the one given that mutter offers for the second monitor (the larger one
# of two equally near).
gn_second_scale_nearest() {
  gn_display_state | grep -o "'${GN_SECOND_W}x$GN_SECOND_H@[0-9.]*', [^[]*\[[^]]*\]" | head -n 1 \
    | sed 's/.*\[//; s/\]//' | tr ',' '\n' \
    | awk -v want="$1" '{ d = $1 - want; if (d < 0) d = -d; if (best == "" || d <= near) { best = $1; near = d } } END { print best }'
}
# "x,y,width,height" of monitor N in the layout, as mutter has it.
gn_monitor_rect() {
  gn_eval "(() => { const g = global.display.get_monitor_geometry($1); return [g.x, g.y, g.width, g.height].join(','); })()" | tr -d '"'
}
gn_second_scale_is() {
  awk -v a="$(gn_eval 'global.display.get_monitor_scale(1)')" -v b="$1" \
    'BEGIN { d = a - b; exit !(d < 0.001 && d > -0.001) }'
}
# Lays the monitors out until the session ends: the first, the primary, at (0, 0) and scale 1;
# the second to its right at the given scale (one mutter offers for it), the third and fourth
# off. Given "lower" the third, given "small" the fourth (at scale 1) takes the second's place,
# and the second is off.
gn_apply_monitors() {
  local first second=Meta-1 width=$GN_SECOND_W height=$GN_SECOND_H
  case ${2:-} in
    lower) second=Meta-2 width=$GN_LOWER_W height=$GN_LOWER_H ;;
    small) second=Meta-3 width=$GN_SMALL_W height=$GN_SMALL_H ;;
  esac
  first=$(gn_mode_of "$GN_SIZE_W" "$GN_SIZE_H")
  ds_run gdbus call --session --dest org.gnome.Mutter.DisplayConfig \
    --object-path /org/gnome/Mutter/DisplayConfig --method org.gnome.Mutter.DisplayConfig.ApplyMonitorsConfig \
    "$(gn_display_state | sed -n 's/^(uint32 \([0-9]*\),.*/\1/p')" 1 \
    "[(0, 0, 1.0, uint32 0, true, [('Meta-0', '$first', @a{sv} {})]), ($GN_SIZE_W, 0, $1, uint32 0, false, [('$second', '$(gn_mode_of "$width" "$height")', @a{sv} {})])]" \
    '@a{sv} {}' >/dev/null || return 1
  e2e_wait_until 5 gn_second_scale_is "$1" && e2e_wait_until 5 test "$(gn_monitor_rect 0)" = "0,0,$GN_SIZE_W,$GN_SIZE_H" \
    && e2e_wait_until 5 test "$(gn_eval 'global.display.get_n_monitors()')" = 2
}

# After a failed case: its native window gone, the second monitor back at its size and scale 1
# and the pointer on the first, as every case starts.
gn_after_failed_case() {
  [ -z "${DS_CLICK_PID:-}" ] || ds_stop_native_window
  gn_apply_monitors 1 && gn_point_to 960 540
}

# mutter-input, alive for the whole session. It moves the pointer relative to the first
# monitor's bottom right corner: its commands (ds_click, ds_drag) need the pointer on the first
# monitor.
gn_start_input() { ds_start_input "$GN_INPUT" "$GN_SIZE_W" "$GN_SIZE_H"; }

# Moves the pointer to (X, Y) of the layout, anywhere on either monitor, through a virtual
# pointer of mutter's own (kept for the session), and waits until the shell has it there. Newer
# shells reach Clutter's backend through the stage only.
gn_point_to() {
  gn_eval "(() => { const Clutter = imports.gi.Clutter; const backend = typeof Clutter.get_default_backend === 'function' ? Clutter.get_default_backend() : global.stage.context.get_backend(); globalThis.lumivoTestPointer ??= backend.get_default_seat().create_virtual_device(Clutter.InputDeviceType.POINTER_DEVICE); globalThis.lumivoTestPointer.notify_absolute_motion(imports.gi.GLib.get_monotonic_time(), $1, $2); return true; })()" >/dev/null
  e2e_wait_until 5 gn_pointer_at "$1" "$2"
}
# A left click at (X, Y) of the layout through that pointer.
gn_click_anywhere() {
  gn_point_to "$1" "$2" || return 1
  local button
  for button in PRESSED RELEASED; do
    gn_eval "globalThis.lumivoTestPointer.notify_button(imports.gi.GLib.get_monotonic_time(), imports.gi.Clutter.BUTTON_PRIMARY, imports.gi.Clutter.ButtonState.$button)" >/dev/null || return 1
  done
}
gn_pointer_at() { [ "$(gn_eval "global.get_pointer().slice(0, 2).join(',')" | tr -d '"')" = "$1,$2" ]; }

# "x,y,width,height" of the first window with that title, as mutter places it.
gn_window_rect() {
  gn_eval "(() => { const w = global.get_window_actors().map(a => a.meta_window).find(w => w.get_title() === '$1'); if (!w) return ''; const r = w.get_frame_rect(); return [r.x, r.y, r.width, r.height].join(','); })()" | tr -d '"'
}
ds_window_shown() { [ -n "$(gn_window_rect "$1")" ]; }
# A JavaScript condition on the window with that title (as w) holds.
gn_window_is() {
  [ "$(gn_eval "(() => { const w = global.get_window_actors().map(a => a.meta_window).find(w => w.get_title() === '$1'); return !!w && ($2); })()")" = true ]
}
gn_focused_title() { gn_eval "global.display.focus_window ? global.display.focus_window.get_title() : ''" | tr -d '"'; }
gn_activate() {
  gn_eval "Main.activateWindow(global.get_window_actors().map(a => a.meta_window).find(w => w.get_title() === '$1'))" >/dev/null
  e2e_wait_until 5 gn_is_focused "$1"
}
gn_is_focused() { [ "$(gn_focused_title)" = "$1" ]; }

# A picture of the whole layout as the shell shows it, kept as E2E_OUTPUT/NAME.png and in
# E2E_WORK/shot.png: the shell's own screenshot service, which answers any caller of the test
# session (in its unsafe mode).
gn_screenshot() {
  rm -f "$E2E_WORK/shot.png"
  ds_run gdbus call --session --dest org.gnome.Shell.Screenshot \
    --object-path /org/gnome/Shell/Screenshot --method org.gnome.Shell.Screenshot.Screenshot \
    false false "$E2E_WORK/shot.png" >/dev/null || return 1
  cp "$E2E_WORK/shot.png" "$E2E_OUTPUT/$1.png" && e2e_log "  screenshot $E2E_OUTPUT/$1.png"
}

ds_lumivo_env() {
  printf '%s\n' WAYLAND_DISPLAY=wayland-0 DISPLAY="$GN_DISPLAY" XAUTHORITY="$GN_XAUTHORITY" HOME="$E2E_HOME"
}
