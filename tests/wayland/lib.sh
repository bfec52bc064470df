# Helpers of the Wayland end-to-end tests: the session (a private bus with the portal and its
# fake backend, then headless sway with XWayland), the program in a temporary HOME started by
# the compositor as a desktop would, waits on sway's tree, and input through wayland-input.

WL_SIZE_W=1280
WL_SIZE_H=800

# The words that run a command as the session's user (nobody when this script runs as root)
# with the environment every program of the session gets; VAR=value words may come first. A
# program started in the background as `"${WL_AS_SESSION[@]}" program … &` is itself the
# process `$!` names (a function or subshell would stand between), so stopping that pid stops it.
wl_as_session() {
  WL_AS_SESSION=()
  if [ "$(id -u)" -eq 0 ]; then
    WL_AS_SESSION=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
  fi
  # The session's programs start in its work folder: the user may not enter the build folder
  # (a clone in a private home), and foot, for one, refuses to start where it cannot.
  WL_AS_SESSION+=(env -i -C "$E2E_WORK" PATH=/usr/bin:/bin HOME="$E2E_WORK/session-home" XDG_RUNTIME_DIR="$E2E_WORK/run"
    DBUS_SESSION_BUS_ADDRESS="unix:path=$E2E_WORK/bus" XDG_DESKTOP_PORTAL_DIR="$E2E_WORK/portals"
    XDG_CURRENT_DESKTOP=lumivotest FAKE_PORTAL_PICTURES="$E2E_WORK/pictures" LANG=C.UTF-8)
}

# Runs a command as the session's user and waits for it.
wl_run() { "${WL_AS_SESSION[@]}" "$@"; }

wl_prepare_user() {
  # The session's user owns the work folder, its runtime folder and its homes.
  mkdir -p "$E2E_WORK/run" "$E2E_WORK/portals" "$E2E_WORK/pictures" "$E2E_WORK/session-home"
  # The logs the session's programs append to, whoever starts them.
  touch "$E2E_WORK/lumivo.log" "$E2E_WORK/lumivo-commands.log"
  chmod 666 "$E2E_WORK/lumivo.log" "$E2E_WORK/lumivo-commands.log"
  if [ "$(id -u)" -eq 0 ]; then
    chown -R nobody:nogroup "$E2E_WORK"
  fi
  chmod 700 "$E2E_WORK/run"
  chmod 755 "$E2E_WORK"
  wl_as_session
}


wl_bus_has() {
  wl_run dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
    org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}

wl_sway_socket() { ls "$E2E_WORK"/run/sway-ipc.*.sock 2>/dev/null | head -n 1; }
wl_swaymsg() { wl_run SWAYSOCK="$(wl_sway_socket)" swaymsg "$@"; }
wl_sway_up() { [ -n "$(wl_sway_socket)" ] && wl_swaymsg -t get_version >/dev/null 2>&1; }

wl_start_session() {
  cat >"$E2E_WORK/portals/lumivotest.portal" <<PORTAL
[portal]
DBusName=org.freedesktop.impl.portal.desktop.lumivotest
Interfaces=org.freedesktop.impl.portal.Screenshot;org.freedesktop.impl.portal.Access;
UseIn=lumivotest
PORTAL
  "${WL_AS_SESSION[@]}" dbus-daemon --session --nofork --address="unix:path=$E2E_WORK/bus" \
    >"$E2E_WORK/dbus.log" 2>&1 &
  e2e_track $!
  e2e_wait_until 10 test -S "$E2E_WORK/bus" || { e2e_log "the session bus did not start"; return 1; }
  "${WL_AS_SESSION[@]}" "$WL_FAKE_PORTAL" org.freedesktop.impl.portal.desktop.lumivotest \
    >"$E2E_WORK/fake-portal.log" 2>&1 &
  e2e_track $!
  e2e_wait_until 30 wl_bus_has org.freedesktop.impl.portal.desktop.lumivotest \
    || { e2e_log "the fake portal backend did not start"; return 1; }
  # The desktop's picture: left half red, right half blue.
  convert -size "$((WL_SIZE_W / 2))x$WL_SIZE_H" xc:red -size "$((WL_SIZE_W / 2))x$WL_SIZE_H" xc:blue \
    +append "$E2E_WORK/pictures/desktop.png"
  chmod 644 "$E2E_WORK/pictures/desktop.png"
  wl_portal SetPicture "string:$E2E_WORK/pictures/desktop.png" >/dev/null

  # XWayland accepts every local client, as a session's own would through its cookie.
  printf '#!/bin/sh\nexec /usr/bin/Xwayland "$@" -ac\n' >"$E2E_WORK/xwayland"
  chmod 755 "$E2E_WORK/xwayland"
  cat >"$E2E_WORK/sway.config" <<CONFIG
output HEADLESS-1 resolution ${WL_SIZE_W}x${WL_SIZE_H} position 0 0 bg #3a6ea5 solid_color
xwayland enable
default_border none
focus_follows_mouse no
# The desktop's own shortcuts run the program's commands, as the settings page tells sway users.
bindsym Mod4+Mod1+f exec $E2E_WORK/lumivo-command --toggle
bindsym Mod4+Mod1+a exec $E2E_WORK/lumivo-command --passthrough
CONFIG
  "${WL_AS_SESSION[@]}" WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    WLR_XWAYLAND="$E2E_WORK/xwayland" sway ${WL_SWAY_DEBUG:+-d} -c "$E2E_WORK/sway.config" >"$E2E_WORK/sway.log" 2>&1 &
  e2e_track $!
  e2e_wait_until 20 wl_sway_up || { e2e_log "sway did not start"; return 1; }
  # What sway gives the programs it starts (DISPLAY is XWayland's).
  wl_swaymsg exec "env >$E2E_WORK/sway-env.part && mv $E2E_WORK/sway-env.part $E2E_WORK/sway-env" >/dev/null
  e2e_wait_until 10 test -s "$E2E_WORK/sway-env" || { e2e_log "sway runs no command"; return 1; }
  e2e_log "sway on $(wl_sway_socket), XWayland on $(wl_display)"
  wl_start_input || { e2e_log "the virtual input devices did not start"; return 1; }
}

wl_new_home() {
  E2E_HOME=$(mktemp -d "$E2E_WORK/home.XXXXXX")
  mkdir -p "$(e2e_config)"
  printf '[General]\nhasShownOnboardingV2=true\nDisableCheckForUpdates=true\n' >"$(e2e_config)/defaults.conf"
  # The program as the desktop starts it: sway's environment, this case's home; its pid in a file.
  cat >"$E2E_WORK/lumivo-command" <<LAUNCH
#!/bin/sh
exec env HOME="$E2E_HOME" ${E2E_PROGRAM_PLATFORM:+QT_QPA_PLATFORM=$E2E_PROGRAM_PLATFORM} "$LUMIVO" "\$@" >>"$E2E_WORK/lumivo-commands.log" 2>&1
LAUNCH
  cat >"$E2E_WORK/lumivo-start" <<LAUNCH
#!/bin/sh
echo \$\$ >"$E2E_WORK/lumivo.pid"
exec env HOME="$E2E_HOME" ${E2E_PROGRAM_PLATFORM:+QT_QPA_PLATFORM=$E2E_PROGRAM_PLATFORM} "$LUMIVO" "\$@" >>"$E2E_WORK/lumivo.log" 2>&1
LAUNCH
  chmod 755 "$E2E_WORK/lumivo-command" "$E2E_WORK/lumivo-start"
  if [ "$(id -u)" -eq 0 ]; then
    chown -R nobody:nogroup "$E2E_HOME" "$E2E_WORK/lumivo-command" "$E2E_WORK/lumivo-start"
  fi
}

# Starts the program through the compositor; its pid is in WL_LUMIVO_PID once it runs.
wl_start_lumivo() {
  rm -f "$E2E_WORK/lumivo.pid"
  wl_swaymsg exec "$E2E_WORK/lumivo-start $*" >/dev/null
  e2e_wait_until 30 test -s "$E2E_WORK/lumivo.pid" || return 1
  WL_LUMIVO_PID=$(cat "$E2E_WORK/lumivo.pid")
}

# A later start with these arguments, as another client would run it; waits for its end.
wl_run_lumivo() {
  wl_run WAYLAND_DISPLAY=wayland-1 DISPLAY="$(wl_display)" HOME="$E2E_HOME" \
    ${E2E_PROGRAM_PLATFORM:+QT_QPA_PLATFORM=$E2E_PROGRAM_PLATFORM} "$LUMIVO" "$@" >>"$E2E_WORK/lumivo-commands.log" 2>&1
}

wl_display() { grep -o 'DISPLAY=:[0-9]*' "$E2E_WORK/sway-env" 2>/dev/null | head -n 1 | cut -d= -f2; }

wl_stop_lumivo() {
  [ -n "${WL_LUMIVO_PID:-}" ] || return 0
  kill -TERM "$WL_LUMIVO_PID" 2>/dev/null
  e2e_wait_until 10 e2e_has_ended "$WL_LUMIVO_PID" || kill -KILL "$WL_LUMIVO_PID" 2>/dev/null
  WL_LUMIVO_PID=""
}

# The node of sway's tree whose title is exactly the text (the overlay is "Lumivo").
wl_node() { wl_swaymsg -t get_tree 2>/dev/null | jq -c --arg t "$1" '[.. | objects | select(.name? == $t)] | first // empty'; }
wl_overlay_shown() { [ "$(wl_node Lumivo | jq -r '.visible // false')" = true ]; }
wl_overlay_hidden() { ! wl_overlay_shown; }
wl_overlay_rect() { wl_node Lumivo | jq -r '.rect | "\(.x),\(.y),\(.width),\(.height)"'; }
wl_focused_app() { wl_swaymsg -t get_tree | jq -r '[.. | objects | select(.focused? == true)] | first | (.app_id // .window_properties.class // "")'; }

# A native Wayland window (foot) titled "native", showing a block of text; pid in WL_FOOT_PID.
wl_start_native_window() {
  "${WL_AS_SESSION[@]}" WAYLAND_DISPLAY=wayland-1 foot --title native --app-id native \
    sh -c 'printf "\033[44m%s\033[0m\n" "a native Wayland window"; exec cat' >"$E2E_WORK/foot.log" 2>&1 &
  WL_FOOT_PID=$!
  e2e_track "$WL_FOOT_PID"
  # On two cores busy with another end-to-end run, foot took more than ten seconds to show.
  e2e_wait_until 60 wl_native_shown
}
wl_native_shown() { [ -n "$(wl_node native)" ]; }
# The native window has drawn its first frame: its line of text stands out from its background
# (sway lists the window before the window has put anything on the screen).
wl_native_drawn() {
  wl_grab && [ "$(wl_pixel "$E2E_WORK/shot.png" 100 3)" != "$(wl_pixel "$E2E_WORK/shot.png" 640 400)" ]
}

# The virtual keyboard and pointer, alive for the whole session, fed one command a line.
wl_start_input() {
  mkfifo "$E2E_WORK/input"
  : >"$E2E_WORK/input-done"
  chmod 666 "$E2E_WORK/input" "$E2E_WORK/input-done"
  "${WL_AS_SESSION[@]}" WAYLAND_DISPLAY=wayland-1 "$WL_INPUT" "$WL_SIZE_W" "$WL_SIZE_H" \
    <"$E2E_WORK/input" >"$E2E_WORK/input-done" 2>"$E2E_WORK/input.log" &
  e2e_track $!
  exec {WL_INPUT_FD}>"$E2E_WORK/input"
  WL_INPUT_SENT=0
  wl_input key shift
}
wl_input_done() { [ "$(grep -c done "$E2E_WORK/input-done")" -ge "$WL_INPUT_SENT" ]; }
wl_input() {
  echo "$*" >&"$WL_INPUT_FD"
  WL_INPUT_SENT=$((WL_INPUT_SENT + 1))
  e2e_wait_until 10 wl_input_done
}
wl_key() { wl_input key "$@"; }
wl_click() { wl_input click "$1" "$2"; }
wl_drag() { wl_input drag "$1" "$2" "$3" "$4"; }

wl_grab() { wl_run WAYLAND_DISPLAY=wayland-1 grim "$E2E_WORK/shot.png"; }
wl_screenshot() {
  wl_grab && cp "$E2E_WORK/shot.png" "$E2E_OUTPUT/$1.png" && e2e_log "  screenshot $E2E_OUTPUT/$1.png"
}

# The colour of a pixel of a screenshot, as "r,g,b".
wl_pixel() { convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:; }

# The fake portal's control interface.
wl_portal() {
  local method=$1
  shift
  wl_run dbus-send --session --print-reply --dest=org.freedesktop.impl.portal.desktop.lumivotest \
    /control "org.lumivo.test.FakePortal.$method" "$@"
}

wl_native_gone() { [ -z "$(wl_node native)" ]; }
wl_stop_native_window() {
  e2e_stop "$WL_FOOT_PID"
  e2e_wait_until 10 wl_native_gone
}
