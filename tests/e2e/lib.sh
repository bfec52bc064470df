# Helpers of the end-to-end tests: a private X server with a window manager and, when asked, a
# compositor; the real program in a temporary HOME; waits that poll a condition until a
# deadline; checks that count passes and failures. Everything started here is stopped by its
# process id when the run ends. Sourced by run.sh.

E2E_PIDS=()
E2E_PASSED=0
E2E_FAILED=0
E2E_CASE=""
E2E_LOG_BASE=0
# Extra VAR=value settings for the program, for one case.
E2E_EXTRA_ENV=()
# What the current case spent on the program's starts (from the start to the overlay shown and
# ready for input) and stops, and how often it started it; the run's totals beside them.
E2E_CASE_STARTS=0 E2E_CASE_START_MS=0 E2E_CASE_STOP_MS=0
E2E_STARTS=0 E2E_START_MS=0 E2E_STOP_MS=0

e2e_log() { printf '%s\n' "$*" >&2; }

# Milliseconds since the epoch, from bash's own clock (no process started).
e2e_now_ms() { local us=${EPOCHREALTIME/[.,]/}; echo $((us / 1000)); }

# e2e_copy_program FRONT COPY: copies the built program's front (FRONT) to the file COPY, and the
# program proper it loads, "../lib/lumivo" from its folder, to the same place from COPY's folder
# (an older build is the one file).
e2e_copy_program() {
  local module
  module="$(dirname "$1")/../lib/lumivo/lumivo-program.so"
  mkdir -p "$(dirname "$2")"
  cp "$1" "$2"
  if [ -f "$module" ]; then
    mkdir -p "$(dirname "$2")/../lib/lumivo"
    cp "$module" "$(dirname "$2")/../lib/lumivo/"
  fi
}

# The median of the numbers on standard input, one a line (the lower middle one of an even count).
e2e_median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'; }

# A pipe no one writes to: a read of it with a timeout pauses without starting a process, which
# on a loaded machine costs more than the pause.
exec {E2E_PAUSE_FD}<> <(:)
e2e_pause() { read -r -t "$1" -u "$E2E_PAUSE_FD" || true; }

# e2e_wait_until SECONDS COMMAND...: runs the command until it succeeds; fails at the deadline,
# saying what it waited for. The first looks come 10 ms apart, so a quick state is seen at once; a
# wait that lasts looks at most every 100 ms, so that starting the command over and over does not
# take the processor from the program it waits on.
e2e_wait_until() {
  local seconds=$1 pause=0.01 now
  shift
  now=${EPOCHREALTIME/[.,]/}
  local deadline=$((now + seconds * 1000000))
  until "$@" >/dev/null 2>&1; do
    now=${EPOCHREALTIME/[.,]/}
    if [ "$now" -ge "$deadline" ]; then
      e2e_log "  (waited ${seconds} s in vain for: $*)"
      return 1
    fi
    e2e_pause "$pause"
    case $pause in
      0.01) pause=0.02 ;;
      0.02) pause=0.05 ;;
      0.05) pause=0.1 ;;
    esac
  done
}

# e2e_check DESCRIPTION COMMAND...: one check of the current case.
e2e_check() {
  local what=$1
  shift
  if "$@"; then
    E2E_PASSED=$((E2E_PASSED + 1))
    e2e_log "  ok    $E2E_CASE: $what"
  else
    E2E_FAILED=$((E2E_FAILED + 1))
    e2e_log "  FAIL  $E2E_CASE: $what"
    # A case that cannot go on after this check ends here (`e2e_check … || return`).
    return 1
  fi
}

e2e_track() { E2E_PIDS+=("$1"); }

# e2e_stop PID: SIGTERM, then SIGKILL if it has not ended within 10 s. Returns its exit status
# when it was our child.
e2e_stop() {
  local pid=$1 began=${EPOCHREALTIME/[.,]/} status
  kill -0 "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null; return $?; }
  kill -TERM "$pid" 2>/dev/null
  if ! e2e_wait_until 10 e2e_has_ended "$pid"; then
    e2e_log "  process $pid did not end on SIGTERM; killing it"
    kill -KILL "$pid" 2>/dev/null
  fi
  wait "$pid" 2>/dev/null
  status=$?
  [ "$pid" = "${E2E_LUMIVO_PID:-}" ] && e2e_count_time E2E_CASE_STOP_MS "$began"
  return "$status"
}

# e2e_count_time VARIABLE BEGAN_US: adds the milliseconds since BEGAN_US to the variable.
e2e_count_time() {
  local now=${EPOCHREALTIME/[.,]/}
  printf -v "$1" '%d' $((${!1} + (now - $2) / 1000))
}

e2e_has_ended() { ! kill -0 "$1" 2>/dev/null; }

e2e_stop_all() {
  local i
  for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
    e2e_stop "${E2E_PIDS[$i]}" || true
  done
  E2E_PIDS=()
}

# e2e_untrack PID: the process is no longer stopped with the others. E2E_CASE_TRACKED, the count
# of the processes tracked before the current case, goes on counting those: a process the case
# takes over and tracks anew then counts as the case's own, which its failure stops.
E2E_CASE_TRACKED=0
e2e_untrack() {
  local i
  for i in "${!E2E_PIDS[@]}"; do
    [ "${E2E_PIDS[$i]}" = "$1" ] || continue
    unset 'E2E_PIDS[i]'
    [ "$i" -ge "$E2E_CASE_TRACKED" ] || E2E_CASE_TRACKED=$((E2E_CASE_TRACKED - 1))
  done
  E2E_PIDS=("${E2E_PIDS[@]}")
}

# e2e_stop_case_processes N: stops the processes tracked after the first N, newest first, but
# the tray host and the compositor, which a case may restart for the cases after it, and the
# program a shared case kept for the next.
e2e_stop_case_processes() {
  local i pid kept=("${E2E_PIDS[@]:0:$1}")
  for ((i = ${#E2E_PIDS[@]} - 1; i >= $1; i--)); do
    pid=${E2E_PIDS[$i]}
    if [ "$pid" = "${E2E_TRAY_PID:-}" ] || [ "$pid" = "${E2E_COMPOSITOR_PID:-}" ] \
      || [ "$pid" = "$E2E_KEPT_PID" ]; then
      kept+=("$pid")
    else
      e2e_stop "$pid" || true
    fi
  done
  E2E_PIDS=("${kept[@]}")
}

# e2e_start_display WIDTHxHEIGHT: Xvfb on the first free display; sets DISPLAY.
e2e_start_display() {
  local size=${1:-1280x800}
  local fdfile="$E2E_WORK/display.$$.$RANDOM"
  : >"$fdfile"
  Xvfb -displayfd 5 -screen 0 "${size}x24" -nolisten tcp -noreset 5>"$fdfile" \
    >"$E2E_WORK/xvfb.log" 2>&1 &
  e2e_track $!
  e2e_wait_until 30 test -s "$fdfile" || { e2e_log "Xvfb did not start"; return 1; }
  export DISPLAY=":$(tr -d '\n' <"$fdfile")"
  e2e_log "X server on $DISPLAY"
}

e2e_has_window_manager() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }

e2e_start_window_manager() {
  # Its own shortcuts would take keys from the program (Super+D shows the desktop): none. Windows
  # move and resize with Super and the mouse instead of Alt, as a user sets it so that Alt with a
  # click or drag reaches the program (copies with the move tool).
  sed -e '/<keyboard>/,/<\/keyboard>/c\  <keyboard></keyboard>' \
    -e '/<context name="Frame">/,/<\/context>/s/button="A-/button="W-/' /etc/xdg/openbox/rc.xml \
    >"$E2E_WORK/openbox-rc.xml"
  openbox --sm-disable --config-file "$E2E_WORK/openbox-rc.xml" >"$E2E_WORK/openbox.log" 2>&1 &
  E2E_WINDOW_MANAGER_PID=$!
  e2e_track "$E2E_WINDOW_MANAGER_PID"
  e2e_wait_until 30 e2e_has_window_manager || { e2e_log "openbox did not start"; return 1; }
}

e2e_has_compositor() { xwininfo -root -children | grep -q '"xcompmgr"'; }

# Starts xcompmgr; its pid is in E2E_COMPOSITOR_PID.
e2e_start_compositor() {
  xcompmgr >"$E2E_WORK/xcompmgr.log" 2>&1 &
  E2E_COMPOSITOR_PID=$!
  e2e_track "$E2E_COMPOSITOR_PID"
  e2e_wait_until 30 e2e_has_compositor || { e2e_log "xcompmgr did not start"; return 1; }
}

e2e_stop_compositor() {
  [ -n "${E2E_COMPOSITOR_PID:-}" ] || return 0
  e2e_stop "$E2E_COMPOSITOR_PID" || true
  E2E_COMPOSITOR_PID=""
  e2e_wait_until 10 bash -c '! xwininfo -root -children | grep -q "\"xcompmgr\""'
}

e2e_has_tray_host() { xwininfo -root -tree | grep -q '("panel" "trayer")'; }

# Starts trayer, a freedesktop system tray at the top right; its pid is in E2E_TRAY_PID.
e2e_start_tray_host() {
  trayer --edge top --align right --widthtype request --height 24 --SetDockType true \
    --SetPartialStrut false >"$E2E_WORK/trayer.log" 2>&1 &
  E2E_TRAY_PID=$!
  e2e_track "$E2E_TRAY_PID"
  e2e_wait_until 30 e2e_has_tray_host || { e2e_log "trayer did not start"; return 1; }
}

e2e_stop_tray_host() {
  [ -n "${E2E_TRAY_PID:-}" ] || return 0
  e2e_stop "$E2E_TRAY_PID" || true
  E2E_TRAY_PID=""
  e2e_wait_until 10 bash -c '! xwininfo -root -tree | grep -q "(\"panel\" \"trayer\")"'
}

# Cases that need no fresh start say so beside their definition (e2e_shares_program NAME): one
# program, in one HOME, runs them one after the other. A shared case that passed leaves the program
# running, brought back to a known state (e2e_keep_shared_program); the next shared case takes it
# over as if it had just started it. Any other case, a failed case or a failed return to the known
# state stops it, and the next case starts afresh. The program answers a later start on the same
# display by handing it over, so the shared cases run before the others (run.sh).
E2E_SHARING_CASES=" "
e2e_shares_program() { E2E_SHARING_CASES+="$1 "; }
e2e_shares_case() { [[ $E2E_SHARING_CASES == *" ${1#e2e_case_} "* ]]; }
# The shared program kept running for the next shared case, and the case that left it.
E2E_KEPT_PID="" E2E_KEPT_BY=""
# Whether the current case takes over the kept program (1) or may leave it for the next (1 in
# E2E_CASE_SHARES).
E2E_TAKES_KEPT=0 E2E_CASE_SHARES=0 E2E_FAILED_BEFORE_CASE=0

# e2e_prepare_case NAME: a fresh HOME for the case, or the kept program's HOME for a shared case;
# a kept program no case may take over is stopped first.
e2e_prepare_case() {
  E2E_TAKES_KEPT=0 E2E_CASE_SHARES=0
  e2e_shares_case "$1" && E2E_CASE_SHARES=1
  if [ "$E2E_CASE_SHARES" = 1 ] && [ -n "$E2E_KEPT_PID" ] && kill -0 "$E2E_KEPT_PID" 2>/dev/null; then
    E2E_TAKES_KEPT=1
    # The case's look at the log begins with its own lines.
    E2E_LOG_BASE=$(e2e_log_mark)
    return
  fi
  e2e_stop_kept_program
  e2e_new_home
}

# e2e_stop_kept_program: stops the program a shared case kept, with the check its case would have
# made on its stop.
e2e_stop_kept_program() {
  [ -n "$E2E_KEPT_PID" ] || return 0
  local pid=$E2E_KEPT_PID case=$E2E_CASE status
  E2E_KEPT_PID=""
  E2E_CASE=$E2E_KEPT_BY
  e2e_untrack "$pid"
  e2e_stop "$pid"
  status=$?
  e2e_check "ends with status 0 on SIGTERM (was $status)" test "$status" -eq 0 || e2e_keep_case_log
  E2E_CASE=$case
}

# e2e_take_kept_program: the kept program becomes the current case's when its overlay is shown
# with the focus, as after a start (the window in KEYS_OVERLAY); otherwise it is stopped and the
# case gets a fresh HOME for a start of its own.
e2e_take_kept_program() {
  if e2e_find_overlay && keys_is_active "$E2E_OVERLAY"; then
    KEYS_OVERLAY=$E2E_OVERLAY E2E_LUMIVO_PID=$E2E_KEPT_PID E2E_KEPT_PID=""
    # Tracked anew, among the case's own processes: a failed case stops it.
    e2e_untrack "$E2E_LUMIVO_PID"
    e2e_track "$E2E_LUMIVO_PID"
    return 0
  fi
  e2e_log "  (the kept program lost its overlay or the focus; the case starts its own)"
  e2e_stop_kept_program
  e2e_new_home
  return 1
}

# e2e_keep_shared_program: after a shared case that passed, brings its program back to the state
# of a first start: nothing picked, no panel, menu or dialog shown, the open board empty, the pen
# chosen in its first colour (a gradient left chosen would give the next case's items gradient
# controls that take its presses), the overlay shown with the focus. Keeps it for the next shared
# case when it got there; fails otherwise (the caller then stops it).
e2e_keep_shared_program() {
  local mark id
  # A menu or a dialog takes the keys while it is open: it closes first.
  xdotool key Escape Escape
  e2e_wait_until 5 e2e_only_overlay_shown || return 1
  # The first listed board is the one a first start opens.
  id=$(jq -r '.[0].id // empty' "$E2E_CONFIG/boards.json" 2>/dev/null)
  [ -n "$id" ] || return 1
  mark=$(e2e_log_mark)
  xdotool key ctrl+a Delete super+alt+y p
  e2e_wait_until 10 e2e_shared_program_reset "$mark" "$E2E_CONFIG/boards/$id/state.json" \
    && keys_is_active "$KEYS_OVERLAY" || return 1
  E2E_KEPT_PID=$E2E_LUMIVO_PID E2E_KEPT_BY=$E2E_CASE
}

# No window of the program is shown but its overlay (windows without a name, such as the tray
# icon, aside; a tooltip takes the program's name).
e2e_only_overlay_shown() {
  local names name
  names=$(xdotool search --all --onlyvisible --pid "$E2E_LUMIVO_PID" --name . getwindowname %@ \
    2>/dev/null) || return 1
  while IFS= read -r name; do
    [ "$name" = Lumivo ] || return 1
  done <<<"$names"
}

# e2e_shared_program_reset MARK STATE: yellow and the pen were chosen after the mark and the board
# whose state file is STATE holds no item.
e2e_shared_program_reset() {
  e2e_log_has_since "$1" "handled via command! change_color_yellow" \
    && e2e_log_has_since "$1" "handled via command! change_tool_pen" \
    && e2e_json "$2" -e '.annotations | length == 0' 
}

# e2e_json FILE ARGS...: the output of `jq ARGS... FILE` in E2E_JSON, and its status. jq runs
# again only when the file was written since it last ran on it with the same arguments; otherwise
# that run's answer stands. A wait polls the program's stored state many times between two of its
# saves, and on a loaded machine each jq cost more than the look. The file's time is noted before
# jq reads it, so that a write during the read is read again.
declare -A E2E_JSON_MARKS=() E2E_JSON_OUTPUTS=() E2E_JSON_STATUSES=()
e2e_json() {
  local file=$1 key="$*" mark
  shift
  mark=${E2E_JSON_MARKS[$key]:-}
  if [ -z "$mark" ]; then
    mark="$E2E_WORK/json-mark.${#E2E_JSON_MARKS[@]}"
    E2E_JSON_MARKS[$key]=$mark
  elif [ -e "$mark" ] && [ -e "$file" ] && ! [ "$file" -nt "$mark" ]; then
    E2E_JSON=${E2E_JSON_OUTPUTS[$key]}
    return "${E2E_JSON_STATUSES[$key]}"
  fi
  rm -f "$mark"
  touch -r "$file" "$mark" 2>/dev/null || rm -f "$mark"
  E2E_JSON=$(jq "$@" "$file" 2>/dev/null)
  local status=$?
  E2E_JSON_OUTPUTS[$key]=$E2E_JSON E2E_JSON_STATUSES[$key]=$status
  return "$status"
}

# e2e_new_home: a fresh HOME for one case, in E2E_HOME, its settings folder in E2E_CONFIG and
# the program's log in E2E_LOG_FILE (named in variables: each $(e2e_config) starts a process). The
# onboarding boards are taken as shown, so that a first start opens one empty board; a case that
# wants them removes defaults.conf.
E2E_HOMES=0
e2e_new_home() {
  E2E_HOMES=$((E2E_HOMES + 1))
  E2E_HOME="$E2E_WORK/home.$E2E_HOMES"
  E2E_CONFIG="$E2E_HOME/.config/lumivo"
  E2E_LOG_FILE="$E2E_HOME/$E2E_LOG_IN_HOME"
  E2E_LOG_BASE=0
  mkdir -p "$E2E_CONFIG"
  printf '[General]\nhasShownOnboardingV2=true\n' >"$E2E_CONFIG/defaults.conf"
}

e2e_config() { printf '%s/.config/lumivo' "$E2E_HOME"; }
# The program's log, within its HOME.
E2E_LOG_IN_HOME=.local/share/Lumivo/Logs/lumivo.log
e2e_log_file() { printf '%s/%s' "$E2E_HOME" "$E2E_LOG_IN_HOME"; }

# e2e_write_copies_of_stroke STATE COUNT POINTS: turns the board stored in STATE, whose first
# item is a pen stroke the program drew, into a board of COUNT copies of it: each copy gets an id
# and POINTS points of its own (the drawn stroke's shape, shifted and bent a little), spread over
# the screen. The stored state keeps the program's own form: the drawn stroke's fields, the board
# list and the state file written beside it. The copies' points and bounds come from three shapes
# worked out once: jq took many seconds over a large board on a loaded machine.
e2e_write_copies_of_stroke() {
  jq -c --argjson count "$2" --argjson points "$3" '
    .annotations[0] as $stroke
    | ($stroke.points | length) as $drawn
    # The drawn shape at POINTS points, moved to the origin of the copies; a copy shifts it as a
    # whole and bends its points by ($i % 5) * ($n % 3), one of three shapes.
    | [range($points) as $i | $stroke.points[($i * $drawn / $points) | floor]
        | [.[0] - 400, .[1] - 300]] as $shape
    | [range(3) as $bend | [$shape | to_entries[] | [.value[0], .value[1] + (.key % 5) * $bend]]]
      as $bent
    | [$bent[] | [(map(.[0]) | min), (map(.[1]) | min), (map(.[0]) | max), (map(.[1]) | max)]]
      as $box
    | .annotations = [range($count) as $n
        | ($n % 100) as $column | (($n / 100) | floor) as $row
        | ($column * 15 + ($n % 7)) as $dx | ($row * 8) as $dy | ($n % 3) as $bend
        | $stroke
        | .id = ("5A7E0000-0000-4000-8000-" + ("000000000000" + ($n | tostring))[-12:])
        | .points = [$bent[$bend][] | [.[0] + $dx, .[1] + $dy]]
        | if has("bounds") then .bounds = [[$box[$bend][0] + $dx, $box[$bend][1] + $dy],
            [$box[$bend][2] - $box[$bend][0], $box[$bend][3] - $box[$bend][1]]] else . end
      ]' "$1" >"$1.new" && mv "$1.new" "$1"
}

# The picture stored for the first snip of the board in E2E_HOME, if any.
e2e_snip_image() {
  local board id
  board=$(find "$(e2e_config)/boards" -name state.json | head -n 1)
  id=$(jq -r '[.annotations[] | select(.type == "snip")] | first | .backgroundImageID // empty' "$board" 2>/dev/null)
  [ -n "$id" ] && find "$(e2e_config)" -name "$id*" -type f | head -n 1
}
e2e_has_snip_image() { [ -n "$(e2e_snip_image)" ]; }

# e2e_run_lumivo ARGS...: runs the program to its end in E2E_HOME (a later start); its output
# goes to E2E_WORK/lumivo-run.log.
e2e_run_lumivo() {
  (E2E_EXTRA_ENV=() && e2e_exec_lumivo "$@") >>"$E2E_WORK/lumivo-run.log" 2>&1
}

# e2e_exec_lumivo ARGS...: replaces the shell with the program in E2E_HOME, with the case's
# E2E_EXTRA_ENV; in a subshell (bash sets the environment itself: env would be one more process).
e2e_exec_lumivo() {
  unset QT_QPA_PLATFORM XDG_CONFIG_HOME XDG_DATA_HOME XDG_RUNTIME_DIR WAYLAND_DISPLAY \
    XDG_SESSION_TYPE
  export HOME="$E2E_HOME"
  [ ${#E2E_EXTRA_ENV[@]} -eq 0 ] || export "${E2E_EXTRA_ENV[@]}"
  exec "$LUMIVO" "$@"
}

# e2e_start_lumivo ARGS...: starts the program in E2E_HOME; its pid is in E2E_LUMIVO_PID.
e2e_start_lumivo() {
  e2e_exec_lumivo "$@" >>"$E2E_WORK/lumivo.log" 2>&1 &
  E2E_LUMIVO_PID=$!
  e2e_track "$E2E_LUMIVO_PID"
  E2E_LUMIVO_STARTED_US=${EPOCHREALTIME/[.,]/}
  E2E_CASE_STARTS=$((E2E_CASE_STARTS + 1))
}

# e2e_lumivo_ready: the program started last is ready for the case; counts the time it took.
e2e_lumivo_ready() { e2e_count_time E2E_CASE_START_MS "$E2E_LUMIVO_STARTED_US"; }

# The overlay: the shown window named "Lumivo" (the program's dialogs have other titles).
e2e_overlay_window() { xdotool search --limit 1 --onlyvisible --name '^Lumivo$' 2>/dev/null; }
e2e_overlay_shown() { xdotool search --limit 1 --onlyvisible --name '^Lumivo$' >/dev/null 2>&1; }
# e2e_find_overlay: the overlay is shown; its window in E2E_OVERLAY (one look for both).
e2e_find_overlay() {
  E2E_OVERLAY=$(e2e_overlay_window)
  [ -n "$E2E_OVERLAY" ]
}
# e2e_await_overlay SECONDS: waits until the overlay is shown; its window in E2E_OVERLAY.
# e2e_await_active WINDOW SECONDS: waits until the window has the focus. The helper looks in one
# process: during a start, an xdotool for each look took the processor from the program.
e2e_await_overlay() {
  E2E_OVERLAY=$("$E2E_HELPER" await-window Lumivo "$1") && return 0
  e2e_log "  (waited $1 s in vain for the overlay)"
  return 1
}
e2e_await_active() {
  "$E2E_HELPER" await-active "$1" "$2" && return 0
  e2e_log "  (waited $2 s in vain for window $1 to have the focus)"
  return 1
}

# The overlay of the program started last, while it is shown: its window of class "lumivo" named
# "Lumivo" (xdotool matches both without regard to case) that carries the program's process id;
# the tray icon has the class but no name, dialogs have names of their own. Its id stays while
# the program runs, so that a case looks it up once and then watches that window alone.
e2e_program_overlay_window() {
  xdotool search --all --onlyvisible --pid "$E2E_LUMIVO_PID" --class --name '^lumivo$' \
    2>/dev/null | head -n 1
}

# e2e_map_state ID: the window's map state on the X server (IsViewable, IsUnviewable, IsUnMapped),
# nothing when it has gone. Without an id xwininfo would wait for a click: nothing either.
e2e_map_state() {
  [ -n "$1" ] || return 0
  xwininfo -id "$1" 2>/dev/null | awk '/Map State:/ {print $3}'
}
e2e_is_viewable() { [ "$(e2e_map_state "$1")" = IsViewable ]; }

# e2e_property ID NAME: the value of the window's property, nothing when it has none.
e2e_property() { xprop -id "$1" "$2" 2>/dev/null | sed -n 's/^[^=]*= //p'; }

# e2e_log_window ID: the window's id, name, class, geometry, type and map state, for whoever looks
# into a failed wait.
e2e_log_window() {
  local id=$1 info
  [ -n "$id" ] || { e2e_log "  no window"; return; }
  info=$(xwininfo -id "$id" 2>/dev/null) || { e2e_log "  window $id: gone"; return; }
  e2e_log "  window $id ($(printf '0x%x' "$id")): name $(e2e_property "$id" WM_NAME)," \
    "class $(e2e_property "$id" WM_CLASS), geometry $(awk '/-geometry/ {print $2}' <<<"$info")," \
    "type $(e2e_property "$id" _NET_WM_WINDOW_TYPE)," \
    "map state $(awk '/Map State:/ {print $3}' <<<"$info")"
}

# e2e_log_shown_windows: every window shown under the overlay's name and every shown window of
# the program started last (a Qt window without a title of its own, a tooltip say, takes the
# program's name).
e2e_log_shown_windows() {
  local id
  for id in $( (xdotool search --onlyvisible --name '^Lumivo$'
    xdotool search --onlyvisible --pid "${E2E_LUMIVO_PID:-0}") 2>/dev/null | sort -u); do
    e2e_log_window "$id"
  done
}

# e2e_keep_case_log: after a failed case, its program log goes beside the run's logs, and its
# end to the test's output, which is all a CI run keeps.
e2e_keep_case_log() {
  local kept
  kept="$E2E_LOGS/${E2E_CASE//\//-}.log"
  mkdir -p "$E2E_LOGS"
  cp "$(e2e_log_file)" "$kept" 2>/dev/null || return 0
  echo "---- the end of the program's log in $E2E_CASE (all of it: $kept)" >&2
  tail -n 40 "$kept" >&2
  echo "----" >&2
}

# The program's log is read by bash itself: a wait looks at it often, and on a loaded machine
# each process started for a look (grep, wc, tail) costs more than the look.
# A case that took over a kept program reads the log from where the case began (E2E_LOG_BASE):
# the lines of the cases before it would answer its waits.
# e2e_read_log [MARK]: the lines of the program's log after the first MARK (the case's first
# line when not given), in E2E_LOG_LINES.
e2e_read_log() {
  E2E_LOG_LINES=()
  [ -r "$E2E_HOME/$E2E_LOG_IN_HOME" ] || return 0
  local skip=${1:-$E2E_LOG_BASE}
  [ "$skip" -ge "$E2E_LOG_BASE" ] || skip=$E2E_LOG_BASE
  mapfile -t -s "$skip" E2E_LOG_LINES <"$E2E_HOME/$E2E_LOG_IN_HOME"
}

# e2e_count_log TEXT: how many lines of the program's log hold the text, in E2E_LOG_COUNT.
e2e_count_log() {
  local line
  E2E_LOG_COUNT=0
  e2e_read_log
  for line in "${E2E_LOG_LINES[@]}"; do
    [[ $line == *"$1"* ]] && E2E_LOG_COUNT=$((E2E_LOG_COUNT + 1))
  done
  return 0
}
e2e_log_count() { e2e_count_log "$1" && echo "$E2E_LOG_COUNT"; }
# e2e_log_has_at_least N TEXT: N lines of the program's log or more hold the text.
e2e_log_has_at_least() { e2e_count_log "$2" && [ "$E2E_LOG_COUNT" -ge "$1" ]; }

# e2e_log_has TEXT: the program's log file holds the text.
e2e_log_has() { e2e_log_has_since 0 "$1"; }
# e2e_log_lacks TEXT...: no line of the program's log holds any of the texts.
e2e_log_lacks() {
  local text
  for text in "$@"; do
    ! e2e_log_has "$text" || return 1
  done
}

# e2e_log_mark: the program's whole log lines so far, to look only at what comes after (a line
# being written counts once it is whole).
e2e_log_mark() {
  local lines=()
  [ -r "$E2E_HOME/$E2E_LOG_IN_HOME" ] && mapfile lines <"$E2E_HOME/$E2E_LOG_IN_HOME"
  local count=${#lines[@]}
  [ "$count" -gt 0 ] && [[ ${lines[count - 1]} != *$'\n' ]] && count=$((count - 1))
  echo "$count"
}
# e2e_log_has_since MARK TEXT: a line after the mark holds the text.
e2e_log_has_since() {
  local line
  e2e_read_log "$1"
  for line in "${E2E_LOG_LINES[@]}"; do
    [[ $line == *"$2"* ]] && return 0
  done
  return 1
}
# e2e_log_order MARK FIRST SECOND: after the mark, a line holding FIRST comes before the first
# line holding SECOND, and SECOND is there.
e2e_log_order() {
  local line seen=0
  e2e_read_log "$1"
  for line in "${E2E_LOG_LINES[@]}"; do
    [[ $line == *"$2"* ]] && seen=1
    [[ $line == *"$3"* ]] && { [ "$seen" = 1 ]; return; }
  done
  return 1
}
# e2e_log_lacks_since MARK TEXT: no line of the log after the mark holds the text.
e2e_log_lacks_since() { ! e2e_log_has_since "$1" "$2"; }

# e2e_capability_since MARK TITLE: what the settings page's row of that title last said after the
# log's line MARK: available or missing (nothing when it said neither).
e2e_capability_since() {
  local line state=""
  e2e_read_log "$1"
  for line in "${E2E_LOG_LINES[@]}"; do
    case $line in
      *"Capability available: $2") state=available ;;
      *"Capability missing: $2 - "*) state=missing ;;
    esac
  done
  echo "$state"
}
e2e_capability_is() { [ "$(e2e_capability_since "$1" "$2")" = "$3" ]; }
# e2e_capability_route_since MARK TITLE: the route the row of that title last named after the
# mark (the words in parentheses after its title).
e2e_capability_route_since() {
  local line route=""
  e2e_read_log "$1"
  for line in "${E2E_LOG_LINES[@]}"; do
    [[ $line == *"Capability route: $2 - "* ]] && route=${line##*"Capability route: $2 - "}
  done
  echo "$route"
}
e2e_capability_route_is() { [ "$(e2e_capability_route_since "$1" "$2")" = "$3" ]; }
# e2e_check_capabilities MARK 3<<ROWS: each line "TITLE|STATE|ROUTE" read from descriptor 3 is
# checked: the settings page's row of that title says STATE and names ROUTE.
e2e_check_capabilities() {
  local title state route
  while IFS='|' read -r title state route <&3; do
    e2e_check "its row $title says $state" e2e_wait_until 10 e2e_capability_is "$1" "$title" "$state"
    e2e_check "  and names its route: $route (was: $(e2e_capability_route_since "$1" "$title"))" \
      e2e_capability_route_is "$1" "$title" "$route"
  done
}

# e2e_make_unwritable FOLDER: nothing in the folder can be written or replaced, also by root (for
# whom permissions stop nothing): every entry is made immutable. e2e_make_writable undoes it, and
# so does the run's end for a case that stopped in between.
E2E_UNWRITABLE=()
e2e_make_unwritable() {
  E2E_UNWRITABLE+=("$1")
  chattr -R +i "$1"
}
e2e_make_writable() {
  local folder
  for folder in "${E2E_UNWRITABLE[@]}"; do
    chattr -R -i "$folder" 2>/dev/null
  done
  E2E_UNWRITABLE=()
}

# e2e_wait_screen_settled: waits (at most 5 s) until two looks at the display a tenth of a second
# apart are alike, so that a screenshot shows what was asked for drawn (a program's short timers,
# such as a search's, outlast a closer pair of looks). The helper looks in one process: a look
# through xwd and md5sum started two processes and piped the whole screen between them.
e2e_wait_screen_settled() {
  "$E2E_HELPER" settle 5 && return 0
  e2e_log "  (waited 5 s in vain for the screen to settle)"
  return 1
}

# e2e_screen_digest [X Y WIDTH HEIGHT]: a digest of the display's pixels in that rectangle (the
# whole display when not given), to tell whether they changed.
e2e_screen_digest() { "$E2E_HELPER" digest "$@"; }

# e2e_pointer drag|hold X1 Y1 X2 Y2 ...: real pointer input through the points in one process
# (the helper's drag and hold): a drag presses at the first point and releases at the last, a hold
# leaves the button down (xdotool mouseup 1 lets it go). Each move is sent once the X server has
# handled the one before. An xdotool for each point was a process start for each, which a loaded
# machine makes slow.
e2e_pointer() {
  local how=$1 points=()
  shift
  while [ $# -ge 2 ]; do
    points+=("$1,$2")
    shift 2
  done
  "$E2E_HELPER" "$how" "${points[@]}"
}

# e2e_pixel X Y: the colour of the display's pixel there, #RRGGBB.
e2e_pixel() { "$E2E_HELPER" pixel "$1" "$2"; }
# e2e_pixels X Y WIDTH HEIGHT: the display's pixels in that rectangle, as ImageMagick's text
# picture at 8 bits a channel gives them (a heading, then "X,Y: (R,G,B)  #RRGGBB  srgb(R,G,B)").
e2e_pixels() { "$E2E_HELPER" pixels "$@"; }

# e2e_screenshot NAME: the whole display as E2E_OUTPUT/NAME.png. The helper's quick picture waits
# in E2E_WORK; the run's end turns them all into PNG in one go (e2e_write_screenshots), as one
# start of ImageMagick for each would cost more than the case's own work on a loaded machine.
e2e_screenshot() {
  "$E2E_HELPER" screenshot "$E2E_WORK/screenshots/$1.ppm" && e2e_log "  screenshot $E2E_OUTPUT/$1.png"
}

e2e_write_screenshots() {
  compgen -G "$E2E_WORK/screenshots/*.ppm" >/dev/null || return 0
  mogrify -path "$E2E_OUTPUT" -format png "$E2E_WORK"/screenshots/*.ppm
}
