# Helpers the end-to-end tests under a whole desktop (GNOME, KDE Plasma) share: everything runs
# as the session's user (nobody when the tests run as root) on a private session bus, input
# comes from a tool fed one command a line, a native Wayland window records the clicks it gets
# (click-window), and the program is started as the desktop would start it. The desktop's
# library defines ds_window_shown TITLE (a window of that title is on screen) and ds_lumivo_env
# (the program's environment, a VAR=value line each).

# The words that run a command as the session's user with the session's environment, in
# DS_AS_SESSION; the desktop's own VAR=value words are given. VAR=value words may follow.
ds_as_session() {
  DS_AS_SESSION=()
  if [ "$(id -u)" -eq 0 ]; then
    DS_AS_SESSION=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
  fi
  DS_AS_SESSION+=(env -i PATH=/usr/bin:/bin HOME="$E2E_WORK/session-home" XDG_RUNTIME_DIR="$E2E_WORK/run"
    DBUS_SESSION_BUS_ADDRESS="unix:path=$E2E_WORK/bus" "$@" LANG=C.UTF-8)
}
ds_run() { "${DS_AS_SESSION[@]}" "$@"; }

# The input tool (the words given start it), alive for the whole session, fed one command a
# line.
ds_start_input() {
  mkfifo "$E2E_WORK/input"
  : >"$E2E_WORK/input-done"
  chmod 666 "$E2E_WORK/input" "$E2E_WORK/input-done"
  "${DS_AS_SESSION[@]}" "$@" <"$E2E_WORK/input" >"$E2E_WORK/input-done" 2>"$E2E_WORK/input.log" &
  e2e_track $!
  exec {DS_INPUT_FD}>"$E2E_WORK/input"
  DS_INPUT_SENT=0
  ds_input key shift
}
ds_input_done() { [ "$(grep -c done "$E2E_WORK/input-done")" -ge "$DS_INPUT_SENT" ]; }
ds_input() {
  echo "$*" >&"$DS_INPUT_FD"
  DS_INPUT_SENT=$((DS_INPUT_SENT + 1))
  e2e_wait_until 10 ds_input_done
}
ds_key() { ds_input key "$@"; }
ds_click() { ds_input click "$1" "$2"; }
ds_drag() { ds_input drag "$1" "$2" "$3" "$4"; }

ds_window_gone() { ! ds_window_shown "$1"; }

# The native Wayland window (Qt on its wayland platform, the click-window program given, and
# "stripes" for a striped one), maximized, recording presses in E2E_WORK/clicks; its pid in
# DS_CLICK_PID.
ds_start_native_window() {
  : >"$E2E_WORK/clicks"
  chmod 666 "$E2E_WORK/clicks"
  "${DS_AS_SESSION[@]}" WAYLAND_DISPLAY="${DS_WAYLAND_DISPLAY:-wayland-0}" QT_QPA_PLATFORM=wayland "$1" \
    "$E2E_WORK/clicks" "${@:2}" >"$E2E_WORK/click-window.log" 2>&1 &
  DS_CLICK_PID=$!
  e2e_track "$DS_CLICK_PID"
  e2e_wait_until 15 ds_window_shown native
}
ds_stop_native_window() {
  e2e_stop "$DS_CLICK_PID"
  e2e_wait_until 10 ds_window_gone native
}
ds_native_presses() { grep -c '^press' "$E2E_WORK/clicks"; }

# A home of its own for the next case: the onboarding counts as seen, updates are not checked.
ds_new_home() {
  E2E_HOME=$(mktemp -d "$E2E_WORK/home.XXXXXX")
  mkdir -p "$(e2e_config)"
  printf '[General]\nhasShownOnboardingV2=true\nDisableCheckForUpdates=true\n' >"$(e2e_config)/defaults.conf"
  if [ "$(id -u)" -eq 0 ]; then
    chown -R nobody:nogroup "$E2E_HOME"
  fi
}

# Starts the program as the desktop would; its pid in DS_LUMIVO_PID.
ds_start_lumivo() {
  local environment
  mapfile -t environment < <(ds_lumivo_env)
  "${DS_AS_SESSION[@]}" "${environment[@]}" "$LUMIVO" "$@" >>"$E2E_WORK/lumivo.log" 2>&1 &
  DS_LUMIVO_PID=$!
}
# A later start with these arguments, as another client would run it; waits for its end.
ds_run_lumivo() {
  local environment
  mapfile -t environment < <(ds_lumivo_env)
  ds_run "${environment[@]}" "$LUMIVO" "$@" >>"$E2E_WORK/lumivo-commands.log" 2>&1
}
ds_stop_lumivo() {
  [ -n "${DS_LUMIVO_PID:-}" ] || return 0
  e2e_stop "$DS_LUMIVO_PID"
  DS_LUMIVO_PID=""
}

# ds_keep_failed_case FAILED_BEFORE: after a case that failed a check, the last program's log and
# the events of the last native window go to the output folder, which is all a CI run keeps.
ds_keep_failed_case() {
  [ "$E2E_FAILED" -gt "$1" ] || return 0
  local logs="$E2E_OUTPUT/logs-$E2E_MODE"
  E2E_LOGS=$logs e2e_keep_case_log
  [ ! -s "$E2E_WORK/clicks" ] || cp "$E2E_WORK/clicks" "$logs/${E2E_CASE//\//-}.native-window-events"
}

# Runs the cases PREFIX_case_* that E2E_ONLY picks, each in a home of its own, the program
# stopped after each.
ds_run_cases() {
  local prefix=$1 case case_started failed_before
  for case in $(declare -F | awk '{print $3}' | grep "^${prefix}_case_" | grep -e "${E2E_ONLY:-}"); do
    E2E_CASE="$E2E_MODE/${case#"${prefix}"_case_}"
    ds_new_home
    case_started=$(e2e_now_ms)
    failed_before=$E2E_FAILED
    "$case"
    ds_stop_lumivo
    ds_keep_failed_case "$failed_before"
    # A case that failed half way may have left the desktop changed for the next.
    if [ "$E2E_FAILED" != "$failed_before" ] && declare -F "${prefix}_after_failed_case" >/dev/null; then
      "${prefix}_after_failed_case"
    fi
    e2e_log "  ($E2E_CASE took $(($(e2e_now_ms) - case_started)) ms)"
  done
}

# Notes when the desktop portal hands the program a global shortcut: its Activated signals on the
# session bus, in the wall clock's microseconds, in E2E_WORK/portal-activated.
ds_watch_portal_shortcuts() {
  : >"$E2E_WORK/portal-activated"
  chmod 666 "$E2E_WORK/portal-activated"
  # Started alone (its reader in a process substitution), it is the process that stopping it ends.
  "${DS_AS_SESSION[@]}" dbus-monitor --session \
    "type='signal',interface='org.freedesktop.portal.GlobalShortcuts',member='Activated'" \
    2>/dev/null > >(ds_signal_times >>"$E2E_WORK/portal-activated") &
  DS_PORTAL_WATCH_PID=$!
  e2e_track "$DS_PORTAL_WATCH_PID"
}
ds_signal_times() {
  # The monitor's own signals (NameAcquired, NameLost) come too.
  sed -un 's/^signal time=\([0-9]*\)\.\([0-9]*\) .*member=Activated$/\1\2/p'
}
# Logs the portal's share of the time from the key, where it handed the program any shortcut.
ds_report_portal_share() {
  e2e_stop "$DS_PORTAL_WATCH_PID"
  [ -s "$E2E_WORK/portal-activated" ] || return 0
  e2e_log "  $E2E_MODE: the portal's Activated signal came a median $(lt_route_share "$E2E_WORK/portal-activated") ms after the key"
}
