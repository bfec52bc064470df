# Helpers of the end-to-end tests under KDE Plasma: a private session bus with the real desktop
# portal and its KDE backend, headless KWin (kwin_wayland --virtual) with XWayland as an
# unprivileged user, window queries through KWin's scripting, input through KWin's fake-input
# protocol (kwin-input), a native Wayland window that records the clicks it gets (click-window),
# and the program started as the desktop would; what GNOME's tests do the same way is in
# ../desktop-lib.sh.

KD_SIZE_W=1920
KD_SIZE_H=1080
# KWin's virtual outputs share one size: the second, to the right of the first, is scaled, which
# makes it smaller in the layout (1280x720).
KD_SECOND_SCALE=1.5
kd_second_output_size() {
  echo "$(awk -v w="$KD_SIZE_W" -v s="$KD_SECOND_SCALE" 'BEGIN { print int(w / s) }')x$(awk -v h="$KD_SIZE_H" -v s="$KD_SECOND_SCALE" 'BEGIN { print int(h / s) }')"
}

# The words that run a command as the session's user with Plasma's environment, in
# DS_AS_SESSION.
kd_as_session() { ds_as_session "${KD_DESKTOP_ENV[@]}"; }

# What a Plasma session sets for its programs, in KD_DESKTOP_ENV (VAR=value words): the desktop,
# Plasma's major version (KWin's) and, where the release names its menu file
# plasma-applications.menu (Plasma 6), the prefix that makes KWin and the portal find it.
kd_desktop_env() {
  local version
  version=$(kwin_wayland --version 2>/dev/null | grep -o '[0-9][0-9]*' | head -n 1)
  KD_PLASMA_VERSION=${version:-5}
  KD_DESKTOP_ENV=(XDG_CURRENT_DESKTOP=KDE XDG_SESSION_TYPE=wayland KDE_FULL_SESSION=true
    KDE_SESSION_VERSION="$KD_PLASMA_VERSION")
  if [ ! -e /etc/xdg/menus/applications.menu ] && [ -e /etc/xdg/menus/plasma-applications.menu ]; then
    KD_DESKTOP_ENV+=(XDG_MENU_PREFIX=plasma-)
  fi
}

kd_prepare_user() {
  # The KDE portal fails without a pictures folder.
  mkdir -p "$E2E_WORK/run" "$E2E_WORK/session-home/Pictures" \
    "$E2E_WORK/session-home/.local/share/applications"
  # KWin offers its fake-input protocol only to a program whose desktop file lists it.
  cat >"$E2E_WORK/session-home/.local/share/applications/kwin-input.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=kwin-input
Exec=$KD_INPUT
NoDisplay=true
X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input
DESKTOP
  # No wallet: KDE's wallet service would open its first-use assistant over the windows when the
  # program looks for its secrets.
  mkdir -p "$E2E_WORK/session-home/.config"
  printf '[Wallet]\nEnabled=false\n' >"$E2E_WORK/session-home/.config/kwalletrc"
  # KWin 6 makes its XWayland sockets only in an existing /tmp/.X11-unix (a fresh /tmp, as in a
  # chroot, has none), which must belong to root.
  if [ ! -d /tmp/.X11-unix ]; then
    if [ "$(id -u)" -ne 0 ]; then
      e2e_log "/tmp/.X11-unix is missing: KWin cannot start XWayland"
      return 1
    fi
    mkdir -m 1777 /tmp/.X11-unix
  fi
  # KWin ignores the environment when it runs with its file capability: a copy runs without.
  cp "$(command -v kwin_wayland)" "$E2E_WORK/bin/kwin_wayland"
  touch "$E2E_WORK/lumivo.log" "$E2E_WORK/lumivo-commands.log" "$E2E_WORK/clicks"
  chmod 666 "$E2E_WORK/lumivo.log" "$E2E_WORK/lumivo-commands.log" "$E2E_WORK/clicks"
  if [ "$(id -u)" -eq 0 ]; then
    chown -R nobody:nogroup "$E2E_WORK"
  fi
  chmod 700 "$E2E_WORK/run"
  chmod 755 "$E2E_WORK"
  kd_desktop_env
  e2e_log "KDE Plasma $KD_PLASMA_VERSION: ${KD_DESKTOP_ENV[*]}"
  kd_as_session
}

kd_bus_up() { test -S "$E2E_WORK/bus"; }
kd_kwin_up() { test -s "$E2E_WORK/kwin-env"; }

kd_start_session() {
  "${DS_AS_SESSION[@]}" dbus-daemon --session --nofork --address="unix:path=$E2E_WORK/bus" \
    >"$E2E_WORK/dbus.log" 2>&1 &
  e2e_track $!
  e2e_wait_until 10 kd_bus_up || { e2e_log "the session bus did not start"; return 1; }
  # KWin runs this once it and XWayland are up: the environment it gives its programs.
  printf '#!/bin/sh\nenv >%s/kwin-env.part && mv %s/kwin-env.part %s/kwin-env\n' \
    "$E2E_WORK" "$E2E_WORK" "$E2E_WORK" >"$E2E_WORK/kwin-started"
  chmod 755 "$E2E_WORK/kwin-started"
  local started
  started=$(e2e_now_ms)
  # Its script's print() lines land in its log, where kd_windows reads them.
  "${DS_AS_SESSION[@]}" QT_LOGGING_RULES="kwin_scripting.debug=true" "$E2E_WORK/bin/kwin_wayland" \
    --virtual --xwayland --no-lockscreen --width "$KD_SIZE_W" --height "$KD_SIZE_H" --output-count 2 \
    --socket wayland-0 "$E2E_WORK/kwin-started" >"$E2E_WORK/kwin.log" 2>&1 &
  e2e_track $!
  e2e_wait_until 60 kd_kwin_up || { e2e_log "KWin did not start"; return 1; }
  e2e_log "KWin up in $(($(e2e_now_ms) - started)) ms"
  KD_DISPLAY=$(grep -o '^DISPLAY=:[0-9]*' "$E2E_WORK/kwin-env" | cut -d= -f2)
  [ -n "$KD_DISPLAY" ] || { e2e_log "KWin names no XWayland display"; return 1; }
  # The portal and its backend, started by the bus, reach KWin.
  ds_run dbus-update-activation-environment WAYLAND_DISPLAY=wayland-0 DISPLAY="$KD_DISPLAY" \
    "${KD_DESKTOP_ENV[@]}" || { e2e_log "the bus took no environment"; return 1; }
  kd_start_input || { e2e_log "KWin's fake input did not start"; return 1; }
  ds_run env WAYLAND_DISPLAY=wayland-0 "$KD_OUTPUTS" "$KD_SIZE_W" "$KD_SECOND_SCALE" \
    || { e2e_log "KWin did not scale its second output"; return 1; }
  e2e_log "two outputs: ${KD_SIZE_W}x$KD_SIZE_H at 1, $(kd_second_output_size) at $KD_SECOND_SCALE to its right"
  if e2e_wait_until 5 kd_kwin_takes_pictures; then
    KD_PICTURES=true
  else
    KD_PICTURES=false
    # Its screenshot effect needs OpenGL, which headless KWin 6 has only on a DRM render node.
    e2e_log "KWin offers no org.kde.KWin.ScreenShot2, from which KDE's portal takes its" \
      "screenshots (headless KWin 6 without a DRM render node has no OpenGL): the checks of" \
      "pictures of the screen are left out"
  fi
}

# Whether KWin takes pictures of the screen (its ScreenShot2 interface), which the KDE portal's
# screenshots come from.
kd_kwin_takes_pictures() {
  ds_run dbus-send --session --print-reply --dest=org.kde.KWin /org/kde/KWin/ScreenShot2 \
    org.freedesktop.DBus.Introspectable.Introspect 2>/dev/null | grep -q 'org\.kde\.KWin\.ScreenShot2'
}

# kwin-input, alive for the whole session.
kd_start_input() { ds_start_input WAYLAND_DISPLAY=wayland-0 "$KD_INPUT"; }

# What every test script may use, on KWin 5's scripting names as on KWin 6's: kdWindows, the
# windows; kdActive(), the active one; kdActivate(window).
KD_SCRIPT_PRELUDE='const kdWindows = typeof workspace.windowList === "function"
    ? workspace.windowList() : workspace.clientList();
function kdActive() {
    return workspace.activeWindow !== undefined ? workspace.activeWindow : workspace.activeClient;
}
function kdActivate(window) {
    if (workspace.activeWindow !== undefined)
        workspace.activeWindow = window;
    else
        workspace.activeClient = window;
}'

# Runs JavaScript in KWin (a script loaded over D-Bus); waits until it has run. What it prints
# with print() is in KD_SCRIPT_OUTPUT.
kd_kwin_script() {
  local attempt name file mark
  # A script loaded by another client between the look at KWin's paths and the load can take
  # the path the load gets: the script then never runs, and a second one is loaded.
  for attempt in 1 2; do
    # A name of its own: KWin lets an unloaded script go only a moment later.
    name="test-${EPOCHREALTIME/[.,]/}-$RANDOM"
    file="$E2E_WORK/$name.js"
    printf '%s\n%s\nprint("END %s");\n' "$KD_SCRIPT_PRELUDE" "$1" "$name" >"$file"
    chmod 644 "$file"
    mark=$(wc -l <"$E2E_WORK/kwin.log")
    kd_start_script "$name" "$file" || return 1
    if e2e_wait_until "$((attempt * 5))" kd_log_after "$mark" "END $name"; then
      KD_SCRIPT_OUTPUT=$(tail -n +"$((mark + 1))" "$E2E_WORK/kwin.log" | grep '^js: ' | sed 's/^js: //')
      kd_unload_script "$KD_STARTED_SCRIPT"
      return 0
    fi
    kd_unload_script "$KD_STARTED_SCRIPT"
  done
  return 1
}
kd_unload_script() {
  ds_run dbus-send --session --print-reply --dest=org.kde.KWin /Scripting \
    org.kde.kwin.Scripting.unloadScript "string:$1" >/dev/null
}
# The numbers of the scripts KWin serves, one a line: KWin 5 at /<N>, KWin 6 at
# /Scripting/Script<N>.
kd_served_script_ids() {
  kd_numbered_children / ''
  kd_numbered_children /Scripting Script
}
# kd_numbered_children PATH PREFIX: the numbers N of KWin's objects PATH/PREFIX<N>.
kd_numbered_children() {
  ds_run dbus-send --session --print-reply --dest=org.kde.KWin "$1" \
    org.freedesktop.DBus.Introspectable.Introspect | grep -o "<node name=\"$2[0-9][0-9]*\"" \
    | grep -o '[0-9][0-9]*'
}
# kd_start_script NAME FILE: loads the script file into KWin and runs it, under the name or, where
# KWin gave it the number of a script still served (it numbers a script by how many it holds, so
# once an earlier one went, a new one can get the number of another), under NAME-2, NAME-3... the
# first with a path of its own. The name it runs under is in KD_STARTED_SCRIPT.
kd_start_script() {
  local name=$1 copy id served stranded=()
  for copy in 1 2 3 4 5 6 7 8; do
    [ "$copy" -eq 1 ] || name="$1-$copy"
    served=" $(kd_served_script_ids | tr '\n' ' ') "
    id=$(ds_run dbus-send --session --print-reply --dest=org.kde.KWin /Scripting \
      org.kde.kwin.Scripting.loadScript "string:$2" "string:$name" | awk '/int32/ {print $2}')
    [ -n "$id" ] && [ "$id" -ge 0 ] || break
    [[ $served == *" $id "* ]] || break
    stranded+=("$name")
    id=""
  done
  local ran=false
  if [ -n "$id" ] && [ "$id" -ge 0 ]; then
    KD_STARTED_SCRIPT=$name
    # KWin 6 serves the loaded script at /Scripting/Script<N>, KWin 5 at /<N>.
    ds_run dbus-send --session --print-reply --dest=org.kde.KWin "/Scripting/Script$id" \
      org.kde.kwin.Script.run >/dev/null 2>&1 \
      || ds_run dbus-send --session --print-reply --dest=org.kde.KWin "/$id" \
        org.kde.kwin.Script.run >/dev/null && ran=true
  fi
  for name in "${stranded[@]}"; do
    kd_unload_script "$name"
  done
  $ran
}
kd_log_after() { tail -n +"$(($1 + 1))" "$E2E_WORK/kwin.log" | grep -qF "$2"; }

# The window of that title as KWin has it, one line of JSON; empty when there is none.
kd_window() {
  kd_kwin_script "for (const w of kdWindows) if (w.caption === $(jq -Rn --arg t "$1" '$t')) print(JSON.stringify({x: w.x, y: w.y, width: w.width, height: w.height, fullScreen: w.fullScreen, keepAbove: w.keepAbove, onAllDesktops: w.onAllDesktops, skipTaskbar: w.skipTaskbar, skipSwitcher: w.skipSwitcher, minimized: w.minimized, active: kdActive() === w}));" \
    && printf '%s\n' "$KD_SCRIPT_OUTPUT" | grep -v '^END' | head -n 1
}
ds_window_shown() { [ -n "$(kd_window "$1")" ]; }
# A jq condition on the window with that title holds.
kd_window_is() { kd_window "$1" | jq -e "$2" >/dev/null 2>&1; }
kd_window_rect() { kd_window "$1" | jq -r '"\(.x),\(.y),\(.width),\(.height)"'; }
kd_activate() {
  kd_kwin_script "for (const w of kdWindows) if (w.caption === $(jq -Rn --arg t "$1" '$t')) kdActivate(w);" >/dev/null
  e2e_wait_until 5 kd_window_is "$1" .active
}
kd_close() {
  kd_kwin_script "for (const w of kdWindows) if (w.caption === $(jq -Rn --arg t "$1" '$t')) w.closeWindow();" >/dev/null
}


# A picture of the screen through the desktop portal into E2E_WORK/shot.png; the time it took
# in KD_SHOT_MS.
kd_grab() {
  local answer
  answer=$(ds_run "$KD_SCREENSHOT" "$E2E_WORK/shot.png") || return 1
  KD_SHOT_MS=${answer% ms}
}
kd_screenshot() {
  kd_grab && cp "$E2E_WORK/shot.png" "$E2E_OUTPUT/$1.png" && e2e_log "  screenshot $E2E_OUTPUT/$1.png"
}
# The colour of a pixel of a picture, as "r,g,b".
kd_pixel() { convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:; }

ds_lumivo_env() {
  printf '%s\n' WAYLAND_DISPLAY=wayland-0 DISPLAY="$KD_DISPLAY" HOME="$E2E_HOME"
}
