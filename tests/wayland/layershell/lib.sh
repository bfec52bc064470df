# Helpers of the end-to-end tests under wlroots compositors with a layer shell (headless sway and
# labwc), where the program is a native Wayland client and its overlay a layer surface: a private
# session bus with the desktop portal and its wlroots backend (xdg-desktop-portal-wlr, which
# needs PipeWire), the compositor as an unprivileged user, input through the virtual keyboard
# and pointer (wayland-input), a native window that records what reaches it (click-window), and
# the program started as the desktop would. What the other desktops' tests do the same way is in
# ../desktop-lib.sh. The compositor's own helpers are ls_sway_* and ls_labwc_*, picked by
# LS_COMPOSITOR.

LS_SIZE_W=1280
LS_SIZE_H=800
# The second output, to the right of the first: another size and another scale (1280x720 in
# the layout).
LS_SECOND_MODE=1920x1080
LS_SECOND_SCALE=1.5
LS_SECOND_W=1280
LS_SECOND_H=720
LS_SECOND_RECT="$LS_SIZE_W,0,$LS_SECOND_W,$LS_SECOND_H"

ls_prepare_user() {
  mkdir -p "$E2E_WORK/run" "$E2E_WORK/session-home/.config/labwc" "$E2E_WORK/session-home/Pictures"
  touch "$E2E_WORK/lumivo.log" "$E2E_WORK/lumivo-commands.log" "$E2E_WORK/clicks"
  chmod 666 "$E2E_WORK/lumivo.log" "$E2E_WORK/lumivo-commands.log" "$E2E_WORK/clicks"
  if [ "$(id -u)" -eq 0 ]; then
    chown -R nobody:nogroup "$E2E_WORK"
  fi
  chmod 700 "$E2E_WORK/run"
  chmod 755 "$E2E_WORK"
}

# The session's environment for the compositor given, in DS_AS_SESSION (ds_as_session).
ls_as_session() {
  case $LS_COMPOSITOR in
    sway) ds_as_session XDG_CURRENT_DESKTOP=sway XDG_SESSION_TYPE=wayland ;;
    labwc) ds_as_session XDG_CURRENT_DESKTOP=labwc:wlroots XDG_SESSION_TYPE=wayland ;;
  esac
}

ls_bus_up() { test -S "$E2E_WORK/bus"; }
ls_compositor_up() { test -s "$E2E_WORK/compositor-env"; }

# The session: its bus, PipeWire (the portal's wlroots backend ends without it), the compositor,
# the desktop portal reaching it, and the input devices.
ls_start_session() {
  rm -f "$E2E_WORK/compositor-env" "$E2E_WORK/bus"
  ls_as_session
  "${DS_AS_SESSION[@]}" dbus-daemon --session --nofork --address="unix:path=$E2E_WORK/bus" \
    >"$E2E_WORK/$LS_COMPOSITOR-dbus.log" 2>&1 &
  e2e_track $!
  e2e_wait_until 10 ls_bus_up || { e2e_log "the session bus did not start"; return 1; }
  "${DS_AS_SESSION[@]}" pipewire >"$E2E_WORK/$LS_COMPOSITOR-pipewire.log" 2>&1 &
  e2e_track $!
  # The compositor runs this once it is up: the environment it gives its programs.
  printf '#!/bin/sh\nenv >%s/compositor-env.part && mv %s/compositor-env.part %s/compositor-env\n' \
    "$E2E_WORK" "$E2E_WORK" "$E2E_WORK" >"$E2E_WORK/compositor-started"
  chmod 755 "$E2E_WORK/compositor-started"
  local started
  started=$(e2e_now_ms)
  "ls_${LS_COMPOSITOR}_start" || return 1
  e2e_wait_until 30 ls_compositor_up || { e2e_log "$LS_COMPOSITOR did not start"; return 1; }
  e2e_log "$LS_COMPOSITOR up in $(($(e2e_now_ms) - started)) ms"
  LS_WAYLAND=$(grep -o '^WAYLAND_DISPLAY=.*' "$E2E_WORK/compositor-env" | cut -d= -f2)
  LS_SWAYSOCK=$(grep -o '^SWAYSOCK=.*' "$E2E_WORK/compositor-env" | cut -d= -f2)
  # labwc names its XWayland display to its programs (XWayland starts when a client comes).
  LS_DISPLAY=$(grep -o '^DISPLAY=.*' "$E2E_WORK/compositor-env" | cut -d= -f2)
  [ -n "$LS_WAYLAND" ] || { e2e_log "$LS_COMPOSITOR names no Wayland display"; return 1; }
  DS_WAYLAND_DISPLAY=$LS_WAYLAND
  "ls_${LS_COMPOSITOR}_arrange_outputs" || { e2e_log "the outputs could not be arranged"; return 1; }
  # The portal and its backend, started by the bus, reach the compositor.
  ds_run dbus-update-activation-environment WAYLAND_DISPLAY="$LS_WAYLAND" \
    XDG_CURRENT_DESKTOP="$(ls_desktop_name)" || { e2e_log "the bus took no environment"; return 1; }
  ds_start_input WAYLAND_DISPLAY="$LS_WAYLAND" "$LS_INPUT" "$LS_SIZE_W" "$LS_SIZE_H" \
    || { e2e_log "the virtual input devices did not start"; return 1; }
}
ls_desktop_name() { grep -o '^XDG_CURRENT_DESKTOP=.*' "$E2E_WORK/compositor-env" | cut -d= -f2; }

ls_stop_session() {
  ls_stop_lumivo
  e2e_stop_all
  [ -n "${DS_INPUT_FD:-}" ] && exec {DS_INPUT_FD}>&-
  rm -f "$E2E_WORK/input" "$E2E_WORK/run/wayland-"* "$E2E_WORK/run/sway-ipc."* "$E2E_WORK/run/pipewire-"*
}

# sway, with a panel of its own (swaybar, a layer surface with an exclusive zone at the top) and
# the two shortcuts the settings page shows sway users.
ls_sway_start() {
  cat >"$E2E_WORK/sway.config" <<CONFIG
output HEADLESS-1 resolution ${LS_SIZE_W}x${LS_SIZE_H} position 0 0 bg #3a6ea5 solid_color
xwayland disable
default_border none
focus_follows_mouse no
bar {
  position top
  status_command tail -f /dev/null
  colors {
    background #ff00ff
  }
}
bindsym Mod4+Mod1+f exec $E2E_WORK/lumivo-command --toggle
bindsym Mod4+Mod1+a exec $E2E_WORK/lumivo-command --passthrough
exec $E2E_WORK/compositor-started
CONFIG
  "${DS_AS_SESSION[@]}" WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    sway -c "$E2E_WORK/sway.config" >"$E2E_WORK/sway.log" 2>&1 &
  e2e_track $!
}
ls_swaymsg() { ds_run SWAYSOCK="$LS_SWAYSOCK" swaymsg "$@"; }

# labwc, with the two shortcuts as a labwc user binds them in rc.xml.
ls_labwc_start() {
  local config="$E2E_WORK/session-home/.config/labwc"
  cat >"$config/rc.xml" <<CONFIG
<?xml version="1.0"?>
<labwc_config>
  <core><decoration>server</decoration></core>
  <keyboard>
    <default />
    <keybind key="W-A-f"><action name="Execute" command="$E2E_WORK/lumivo-command --toggle" /></keybind>
    <keybind key="W-A-a"><action name="Execute" command="$E2E_WORK/lumivo-command --passthrough" /></keybind>
  </keyboard>
</labwc_config>
CONFIG
  [ "$(id -u)" -ne 0 ] || chown -R nobody:nogroup "$E2E_WORK/session-home"
  "${DS_AS_SESSION[@]}" WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    WLR_HEADLESS_OUTPUTS=2 labwc ${LS_LABWC_DEBUG:+-d} -s "$E2E_WORK/compositor-started" >"$E2E_WORK/labwc.log" 2>&1 &
  e2e_track $!
}
ls_sway_arrange_outputs() { :; }
# labwc makes its headless outputs at the start, of one size: the first gets the tests' size, the
# second is off until a case turns it on.
ls_labwc_arrange_outputs() {
  ds_run WAYLAND_DISPLAY="$LS_WAYLAND" wlr-randr --output HEADLESS-1 --custom-mode \
    "${LS_SIZE_W}x$LS_SIZE_H" --pos 0,0 --output HEADLESS-2 --off
}

# The output layout through the output management protocol (wlr-randr), as NAME x,y,w,h lines.
ls_outputs() {
  ds_run WAYLAND_DISPLAY="$LS_WAYLAND" wlr-randr --json \
    | jq -r '.[] | select(.enabled) | "\(.name) \(.position.x),\(.position.y),\(.modes[] | select(.current) | "\(.width)x\(.height)") \(.scale)"'
}

# A home of its own for the next case, and the commands the compositor's shortcuts run.
ls_new_home() {
  ds_new_home
  cat >"$E2E_WORK/lumivo-command" <<LAUNCH
#!/bin/sh
exec env HOME="$E2E_HOME" "$LUMIVO" "\$@" >>"$E2E_WORK/lumivo-commands.log" 2>&1
LAUNCH
  chmod 755 "$E2E_WORK/lumivo-command"
}

ds_lumivo_env() {
  printf '%s\n' WAYLAND_DISPLAY="$LS_WAYLAND" HOME="$E2E_HOME" XDG_CURRENT_DESKTOP="$(ls_desktop_name)" \
    XDG_SESSION_TYPE=wayland
  [ -z "$LS_SWAYSOCK" ] || printf '%s\n' SWAYSOCK="$LS_SWAYSOCK"
  # The display names the running program's socket: a desktop gives all its programs the same.
  [ -z "$LS_DISPLAY" ] || printf '%s\n' DISPLAY="$LS_DISPLAY"
}
ls_stop_lumivo() { ds_stop_lumivo; }

# The native window runs and has shown itself (click-window's first exposure).
ds_window_shown() {
  [ "$1" = native ] && [ -n "${DS_CLICK_PID:-}" ] && kill -0 "$DS_CLICK_PID" 2>/dev/null \
    && grep -q '^shown' "$E2E_WORK/clicks" 2>/dev/null
}

# A picture of the whole layout (grim, through the compositor's screen copy) in
# E2E_WORK/shot.png, kept as NAME in the output folder when a name is given.
ls_grab() { ds_run WAYLAND_DISPLAY="$LS_WAYLAND" grim "$E2E_WORK/shot.png"; }
ls_screenshot() {
  ls_grab && cp "$E2E_WORK/shot.png" "$E2E_OUTPUT/$LS_COMPOSITOR-$1.png" \
    && e2e_log "  screenshot $E2E_OUTPUT/$LS_COMPOSITOR-$1.png"
}
# The colour of a pixel of a picture, as "r,g,b".
ls_pixel() { convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:; }

# The overlay's layer surface as the program last logged it: "x,y,w,h on OUTPUT".
ls_overlay_place() {
  e2e_read_log 0
  local line place=""
  for line in "${E2E_LOG_LINES[@]}"; do
    [[ $line == *"The overlay's layer surface covers"* ]] || continue
    place=$(sed -E 's/.*covers \(([-0-9.]+), ([-0-9.]+), ([-0-9.]+), ([-0-9.]+)\) on ([^ ]+) at scale ([0-9.]+).*/\1,\2,\3,\4 on \5 at \6/; s/\.0,/,/g; s/\.0 on/ on/' <<<"$line")
  done
  echo "$place"
}
ls_overlay_place_is() { [ "$(ls_overlay_place)" = "$1" ]; }
