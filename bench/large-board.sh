#!/usr/bin/env bash
# The memory and start-up of a board that has been drawn on for weeks, measured on the real
# program under a private X server at 1920x1080.
#   large-board.sh LUMIVO [STROKES]
# (with the e2e_x11_helper target built beside LUMIVO, or E2E_HELPER naming it)
# Draws one pen stroke with the pointer, then writes a board of STROKES (10000) copies of it, each
# with an id and points of its own, into a temporary HOME the way the program stores boards. It
# starts the program on that board and reads its resident memory (VmRSS), each time once the
# canvas has gone still and handed back the memory it freed (which its log says) and the program
# has been idle a second and a half since: the board open, after Ctrl+A, after three
# Ctrl+wheel notches in, after a Space-drag and the zoom back out; and its peak (VmHWM) over all
# of it; then the start-up of each board, STARTS (5) times over, the empty board's being the
# floor: to the overlay's first frame, and to the board open (its items in the store, what waits
# for them run, the input let through; a large board's picture is painted on a worker then), and
# the longest time the main thread was held from the board's arrival to a second after it opened.
# Prints a table. With STARTUP_ONLY=1 it measures the start-ups alone.
# With PROFILER set to a command that runs the program it is given (such as
# "heaptrack -o FILE" or "perf record -g -o FILE"), the large board's run goes through it and
# the program is killed at the end, so that heaptrack's leaks are what it held then; with
# PROFILE_UNTIL=still, it is killed once the board is open and still. (Profiled runs are slower,
# their figures larger.)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../tests/e2e/lib.sh
source "$here/../tests/e2e/lib.sh"

if [ $# -lt 1 ]; then
  echo "usage: large-board.sh LUMIVO [STROKES]" >&2
  exit 2
fi
LUMIVO=$(realpath "$1")
STROKES=${2:-10000}
# The e2e cases' own X client, built beside the program (target e2e_x11_helper).
E2E_HELPER=${E2E_HELPER:-$(dirname "$LUMIVO")/../tests/e2e_x11_helper}
if [ ! -x "$E2E_HELPER" ]; then
  echo "large-board.sh: build the e2e_x11_helper target, or set E2E_HELPER to it" >&2
  exit 2
fi
# How many times each board is started for its start-up figure (their median is shown).
STARTS=${STARTS:-5}
POINTS_PER_STROKE=40

E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/lumivo-large-board.XXXXXX")
trap 'e2e_stop_all; rm -rf "$E2E_WORK"' EXIT
export DBUS_SESSION_BUS_ADDRESS="unix:path=$E2E_WORK/no-session-bus"
export FONTCONFIG_FILE="$here/../tests/support/fonts.conf"

# The program's process, started in E2E_HOME, under heaptrack when asked.
large_start() {
  if [ -n "${LARGE_RECORDED:-}" ]; then
    env -u QT_QPA_PLATFORM -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_RUNTIME_DIR \
      -u WAYLAND_DISPLAY -u XDG_SESSION_TYPE HOME="$E2E_HOME" \
      $PROFILER "$LUMIVO" >>"$E2E_WORK/lumivo.log" 2>&1 &
    E2E_LUMIVO_PID=$!
    e2e_track "$E2E_LUMIVO_PID"
  else
    e2e_start_lumivo
  fi
  e2e_wait_until 300 e2e_overlay_shown || { e2e_log "the overlay did not show"; return 1; }
  e2e_wait_until 30 large_is_active || { e2e_log "the overlay did not take the focus"; return 1; }
}

large_is_active() {
  [ "$(xdotool getactivewindow 2>/dev/null)" = "$(e2e_overlay_window)" ]
}

# The program's own process id: the profiler's child when profiled.
large_program_pid() {
  pgrep -n -x "$(basename "$LUMIVO" | cut -c1-15)" -P "$E2E_LUMIVO_PID" || echo "$E2E_LUMIVO_PID"
}

# Ends the program. A profiled one is killed, so that what heaptrack counts as leaked is what
# the program held at that moment.
large_stop() {
  if [ -n "${LARGE_RECORDED:-}" ]; then
    kill -KILL "$(large_program_pid)"
    e2e_wait_until 300 e2e_has_ended "$E2E_LUMIVO_PID"
  else
    e2e_stop "$E2E_LUMIVO_PID"
  fi
}

# large_status FIELD: the program's /proc status field in MB (VmRSS, VmHWM).
large_status() {
  awk -v field="$1:" '$1 == field { printf "%.0f", $2 / 1024 }' "/proc/$(large_program_pid)/status"
}

# The processor time the program has used, in clock ticks.
large_ticks() { awk '{ print $14 + $15 }' "/proc/$(large_program_pid)/stat"; }
# How many times the canvas has gone still and handed the memory it freed back, from the log.
large_releases() { grep -c 'Still: freed memory handed back' "$(e2e_log_file)" 2>/dev/null; }
LARGE_QUIET_TICKS=""
LARGE_QUIET_RELEASES=""
LARGE_QUIET_SINCE=0
# large_quiet_for MICROSECONDS: whether, from the looks taken so far (clear LARGE_QUIET_TICKS
# before the first), the program has used almost no processor time and its canvas has not gone
# still for that long. A tick or two is a timer's work (many more under a profiler), not drawing.
large_quiet_for() {
  local now ticks released
  now=${EPOCHREALTIME/[.,]/}
  ticks=$(large_ticks)
  released=$(large_releases)
  if [ -z "$LARGE_QUIET_TICKS" ] || [ $((ticks - LARGE_QUIET_TICKS)) -gt 2 ] \
    || [ "$released" != "$LARGE_QUIET_RELEASES" ]; then
    LARGE_QUIET_TICKS=$ticks
    LARGE_QUIET_RELEASES=$released
    LARGE_QUIET_SINCE=$now
    return 1
  fi
  [ $((now - LARGE_QUIET_SINCE)) -ge "$1" ]
}
# Waits until the program has used almost no processor time for a quarter of a second and the
# screen no longer changes: what was asked has been drawn.
large_settle() {
  LARGE_QUIET_TICKS=""
  e2e_wait_until 120 large_quiet_for 250000
  e2e_wait_screen_settled
}
# Whether the canvas has gone still more than RELEASES times and the program has been quiet for
# a second and a half since.
large_released_and_quiet() {
  large_quiet_for 1500000 && [ "$(large_releases)" -gt "$1" ]
}
# large_still RELEASES: waits until, besides, the canvas has gone still after the step (the
# count of large_releases has grown past RELEASES, counted before it) and the program has been
# quiet for a second and a half since: the memory then is that of the board left as it is, read
# after the canvas let go of what it keeps while drawing, however long the step took.
large_still() {
  large_settle
  LARGE_QUIET_TICKS=""
  e2e_wait_until 120 large_released_and_quiet "$1" || e2e_log "the canvas did not go still"
}

large_stored_state() {
  local id
  id=$(jq -r '.[0].id // empty' "$(e2e_config)/boards.json" 2>/dev/null)
  [ -n "$id" ] && printf '%s/boards/%s/state.json' "$(e2e_config)" "$id"
}
large_has_stroke() {
  local state
  state=$(large_stored_state) && [ "$(jq '.annotations | length' "$state" 2>/dev/null)" = 1 ]
}

# Milliseconds from the process's start to its overlay's first frame, from the program's log.
large_startup_ms() {
  grep -o 'Overlay shown [0-9]* ms' "$(e2e_log_file)" | tail -n 1 | awk '{print $3}'
}
large_startups_logged() { grep -c 'Overlay shown [0-9]* ms' "$(e2e_log_file)" 2>/dev/null; }
large_startup_logged_after() { [ "$(large_startups_logged)" -gt "$1" ]; }
# Milliseconds from the process's start to its board being open: its items in the store, the
# steps that wait for them run, its input let through (its picture painted on a worker after).
large_open_ms() {
  grep -o 'Board open and taking input [0-9]* ms' "$(e2e_log_file)" | tail -n 1 | awk '{print $6}'
}
large_opens_logged() { grep -c 'Board open and taking input [0-9]* ms' "$(e2e_log_file)" 2>/dev/null; }
large_open_logged_after() { [ "$(large_opens_logged)" -gt "$1" ]; }
# The longest time the program's main thread was held from the board's arrival to a second after
# it opened, in milliseconds: what a user drawing at once would feel.
large_block_ms() {
  grep -o 'Longest main-thread block from the board.s arrival to a second after it opened: [0-9]* ms' \
    "$(e2e_log_file)" | tail -n 1 | awk '{print $(NF - 1)}'
}
large_blocks_logged() { grep -c 'Longest main-thread block from the board' "$(e2e_log_file)" 2>/dev/null; }
large_block_logged_after() { [ "$(large_blocks_logged)" -gt "$1" ]; }
large_median() {
  printf '%s\n' "$@" | sort -n | awk '
    { ms[NR] = $1 } END { print NR % 2 ? ms[(NR + 1) / 2] : int((ms[NR / 2] + ms[NR / 2 + 1]) / 2) }'
}

# The start-up of the board in E2E_HOME, STARTS times over: the figures to the overlay in
# LARGE_STARTUPS, their median in LARGE_STARTUP; to the board open in LARGE_OPENS and LARGE_OPEN;
# the longest main-thread block after the board arrived in LARGE_BLOCKS and LARGE_BLOCK.
large_measure_startups() {
  local i before opened blocked
  LARGE_STARTUPS=()
  LARGE_OPENS=()
  LARGE_BLOCKS=()
  for ((i = 0; i < STARTS; i++)); do
    before=$(large_startups_logged || true)
    opened=$(large_opens_logged || true)
    blocked=$(large_blocks_logged || true)
    large_start || return 1
    e2e_wait_until 30 large_startup_logged_after "${before:-0}" || return 1
    e2e_wait_until 30 large_open_logged_after "${opened:-0}" || return 1
    e2e_wait_until 30 large_block_logged_after "${blocked:-0}" || return 1
    LARGE_STARTUPS+=("$(large_startup_ms)")
    LARGE_OPENS+=("$(large_open_ms)")
    LARGE_BLOCKS+=("$(large_block_ms)")
    e2e_stop "$E2E_LUMIVO_PID"
  done
  LARGE_STARTUP=$(large_median "${LARGE_STARTUPS[@]}")
  LARGE_OPEN=$(large_median "${LARGE_OPENS[@]}")
  LARGE_BLOCK=$(large_median "${LARGE_BLOCKS[@]}")
}

# Draws a stroke of POINTS_PER_STROKE pointer positions on an empty board; its stored form in
# E2E_WORK/stroke.json.
large_draw_stroke() {
  e2e_new_home
  large_start || return 1
  xdotool key p
  xdotool mousemove 400 400 mousedown 1
  local i
  for ((i = 1; i < POINTS_PER_STROKE; i++)); do
    xdotool mousemove $((400 + i * 6)) $((400 + (i % 8) * 5 + i))
  done
  xdotool mouseup 1
  e2e_wait_until 20 large_has_stroke || { e2e_log "the stroke was not stored"; return 1; }
  jq -c '.annotations[0]' "$(large_stored_state)" >"$E2E_WORK/stroke.json"
  e2e_stop "$E2E_LUMIVO_PID"
}

# Writes the board of STROKES copies of the drawn stroke into E2E_HOME.
large_write_board() {
  e2e_write_copies_of_stroke "$(large_stored_state)" "$STROKES" "$POINTS_PER_STROKE"
}

large_print_opens() {
  printf 'start-up to the board open, median of %s: %s ms (empty board: %s ms)\n' "$STARTS" \
    "$LARGE_OPEN" "$empty_open"
  printf '  the large board: %s\n  an empty board: %s\n' "${LARGE_OPENS[*]}" "${empty_opens[*]}"
  printf 'longest main-thread block after the board arrived, median of %s: %s ms (empty board: %s ms)\n' \
    "$STARTS" "$LARGE_BLOCK" "$empty_block"
  printf '  the large board: %s\n  an empty board: %s\n' "${LARGE_BLOCKS[*]}" "${empty_blocks[*]}"
}

e2e_start_display 1920x1080 || exit 1
e2e_start_window_manager || exit 1
e2e_start_compositor || exit 1
# A tray, as a desktop has: without one the program opens its settings to say so.
e2e_start_tray_host || exit 1

large_draw_stroke || exit 1
large_write_board || exit 1
board_home=$E2E_HOME
board_state=$(large_stored_state)
state_mb=$(du -m "$board_state" | cut -f1)
points_mb=$(awk -v n="$STROKES" -v p="$POINTS_PER_STROKE" 'BEGIN { printf "%.1f", n * p * 16 / 1048576 }')

# The floor: the program on one empty board.
e2e_new_home
if [ -z "${STARTUP_ONLY:-}" ]; then
  released=$(large_releases || true)
  large_start || exit 1
  large_still "${released:-0}"
  empty_rss=$(large_status VmRSS)
  e2e_stop "$E2E_LUMIVO_PID"
fi
large_measure_startups || exit 1
empty_startup=$LARGE_STARTUP
empty_startups=("${LARGE_STARTUPS[@]}")
empty_open=$LARGE_OPEN
empty_opens=("${LARGE_OPENS[@]}")
empty_block=$LARGE_BLOCK
empty_blocks=("${LARGE_BLOCKS[@]}")

E2E_HOME=$board_home
if [ -n "${STARTUP_ONLY:-}" ]; then
  large_measure_startups || exit 1
  printf 'board: %s strokes of %s points, state.json %s MB\n' "$STROKES" "$POINTS_PER_STROKE" "$state_mb"
  printf 'start-up to the overlay, median of %s: %s ms (empty board: %s ms)\n' "$STARTS" \
    "$LARGE_STARTUP" "$empty_startup"
  printf '  the large board: %s\n  an empty board: %s\n' "${LARGE_STARTUPS[*]}" "${empty_startups[*]}"
  large_print_opens
  exit 0
fi
[ -n "${PROFILER:-}" ] && LARGE_RECORDED=1
opened=$(large_opens_logged || true)
large_start || exit 1
# The board's items are placed and painted once it is open.
e2e_wait_until 300 large_open_logged_after "${opened:-0}" || exit 1
large_still "$(large_releases)"
startup=$(large_startup_ms)
still_rss=$(large_status VmRSS)
if [ "${PROFILE_UNTIL:-}" = still ]; then
  large_stop
  printf 'still: %s MB, start-up %s ms (profiled)\n' "$still_rss" "$startup"
  exit 0
fi
released=$(large_releases)
xdotool key ctrl+a
large_still "$released"
selected_rss=$(large_status VmRSS)
released=$(large_releases)
xdotool mousemove 960 540 keydown ctrl click 4 click 4 click 4 keyup ctrl
large_still "$released"
zoomed_rss=$(large_status VmRSS)
xdotool mousemove 700 500 keydown space mousedown 1
for step in 1 2 3 4 5 6 7 8; do xdotool mousemove $((700 + step * 40)) $((500 + step * 20)); done
xdotool mouseup 1 keyup space
large_settle
released=$(large_releases)
xdotool mousemove 960 540 keydown ctrl click 5 click 5 click 5 keyup ctrl
large_still "$released"
panned_rss=$(large_status VmRSS)
peak=$(large_status VmHWM)
large_stop
if [ -z "${LARGE_RECORDED:-}" ]; then
  large_measure_startups || exit 1
  startup=$LARGE_STARTUP
fi

printf 'board: %s strokes of %s points, state.json %s MB, points %s MB of doubles\n' \
  "$STROKES" "$POINTS_PER_STROKE" "$state_mb" "$points_mb"
printf '%-52s %8s\n' "step" "VmRSS MB"
printf '%-52s %8s\n' "an empty board" "$empty_rss"
printf '%-52s %8s\n' "the large board open, still" "$still_rss"
printf '%-52s %8s\n' "after Ctrl+A" "$selected_rss"
printf '%-52s %8s\n' "after three Ctrl+wheel notches in" "$zoomed_rss"
printf '%-52s %8s\n' "after a Space-drag and the zoom back out" "$panned_rss"
printf '%-52s %8s\n' "peak over all of it (VmHWM)" "$peak"
printf 'start-up to the overlay, median of %s: %s ms (empty board: %s ms)\n' "$STARTS" "$startup" \
  "$empty_startup"
printf '  the large board: %s\n  an empty board: %s\n' "${LARGE_STARTUPS[*]:-}" "${empty_startups[*]}"
[ -z "${LARGE_RECORDED:-}" ] && large_print_opens
