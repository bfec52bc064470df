#!/usr/bin/env bash
# End-to-end tests: the real program under a private X server with a window manager and a system
# tray, once with a compositor and once without.
#   run.sh LUMIVO X11_TESTS DOCUMENT OUTPUT_DIR
# LUMIVO is the program, X11_TESTS the in-process window tests, DOCUMENT a valid lumidoc;
# screenshots and figures go to OUTPUT_DIR. Prints "N passed, N failed"; fails on any failure.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
source "$here/lib.sh"
for file in "$here"/cases/*.sh; do
  # shellcheck disable=SC1090
  source "$file"
done

if [ $# -ne 4 ]; then
  echo "usage: run.sh LUMIVO X11_TESTS DOCUMENT OUTPUT_DIR" >&2
  exit 2
fi
LUMIVO=$(realpath "$1")
X11_TESTS=$(realpath "$2")
# Built beside the window tests: another X client (a grab, the time to map a window).
E2E_HELPER="$(dirname "$X11_TESTS")/e2e_x11_helper"
E2E_DOCUMENT=$(realpath "$3")
E2E_OUTPUT=$(realpath -m "$4")
E2E_REPO=$(cd "$here/../.." && pwd)

for tool in Xvfb openbox xcompmgr trayer xdotool xprop xwininfo import mogrify xlogo xev jq chattr "$E2E_HELPER"; do
  command -v "$tool" >/dev/null || { echo "e2e: $tool is missing (scripts/install-deps installs it)" >&2; exit 1; }
done

mkdir -p "$E2E_OUTPUT"
E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/lumivo-e2e.XXXXXX")
mkdir "$E2E_WORK/screenshots"
# The logs stay beside the screenshots for whoever looks into a failure, a folder for each run.
E2E_LOGS="$E2E_OUTPUT/logs-$(echo ${E2E_MODES:-all} | tr ' ' '-')${E2E_SHARD:+-part-${E2E_SHARD%/*}}"
trap 'e2e_make_writable; e2e_stop_all; e2e_write_screenshots; mkdir -p "$E2E_LOGS"; cp "$E2E_WORK"/*.log "$E2E_LOGS/" 2>/dev/null; rm -rf "$E2E_WORK"' EXIT

# Nothing started here reaches the developer's session bus, nor starts one of its own.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$E2E_WORK/no-session-bus"

# The cases read text and key caps off the screen, in the fonts a fresh machine has.
export FONTCONFIG_FILE="$E2E_REPO/tests/support/fonts.conf"

started=$(e2e_now_ms)
# E2E_ONLY, when set, keeps the cases whose names hold it (for a developer's quick run).
cases=$(declare -F | awk '{print $3}' | grep '^e2e_case_' | grep -e "${E2E_ONLY:-}")
# E2E_SHARD=K/N, when set, keeps one case in N, from the Kth on: ctest runs each mode in parts,
# so that each part stays well inside its time limit on a loaded machine.
if [ -n "${E2E_SHARD:-}" ]; then
  shard=${E2E_SHARD%/*} shards=${E2E_SHARD#*/}
  if ! [[ "$shard" =~ ^[1-9][0-9]*$ && "$shards" =~ ^[1-9][0-9]*$ ]] || [ "$shard" -gt "$shards" ]; then
    echo "E2E_SHARD must be K/N with 1 <= K <= N, not $E2E_SHARD" >&2
    exit 2
  fi
  cases=$(awk -v k="$shard" -v n="$shards" '(NR - 1) % n == k - 1' <<<"$cases")
fi
# The cases that share a program come first, one after the other (lib.sh, e2e_shares_program).
shared_cases="" own_cases=""
for case in $cases; do
  if e2e_shares_case "$case"; then
    shared_cases+=" $case"
  else
    own_cases+=" $case"
  fi
done

e2e_start_display 1280x800 || exit 1
e2e_start_window_manager || exit 1
e2e_start_tray_host || exit 1
# E2E_MODES, when set, runs only the modes it names ("compositor", "plain").
for E2E_MODE in ${E2E_MODES:-compositor plain}; do
  if [ "$E2E_MODE" = compositor ]; then
    e2e_start_compositor || exit 1
  else
    e2e_stop_compositor
  fi
  e2e_log "== $E2E_MODE"
  for case in $shared_cases $own_cases; do
    case_started=${EPOCHREALTIME/[.,]/} case_ms=0
    E2E_CASE_STARTS=0 E2E_CASE_START_MS=0 E2E_CASE_STOP_MS=0
    e2e_prepare_case "$case"
    E2E_CASE="$E2E_MODE/${case#e2e_case_}"
    E2E_CASE_TRACKED=${#E2E_PIDS[@]}
    E2E_FAILED_BEFORE_CASE=$E2E_FAILED
    "$case"
    # A case that ended early leaves no folder unwritable behind it.
    e2e_make_writable
    if [ "$E2E_FAILED" -ne "$E2E_FAILED_BEFORE_CASE" ]; then
      e2e_keep_case_log
      # A check after the program was kept failed: the next case starts afresh.
      e2e_stop_kept_program
    fi
    # What a case started (a window of another program, a fake service, a bus) ends with it: a
    # window left behind would take the focus from a later case.
    e2e_stop_case_processes "$E2E_CASE_TRACKED"
    E2E_EXTRA_ENV=()
    e2e_count_time case_ms "$case_started"
    e2e_log "  ($E2E_CASE took $case_ms ms; $E2E_CASE_STARTS starts" \
      "ready in $E2E_CASE_START_MS ms, stops $E2E_CASE_STOP_MS ms)"
    E2E_STARTS=$((E2E_STARTS + E2E_CASE_STARTS))
    E2E_START_MS=$((E2E_START_MS + E2E_CASE_START_MS)) E2E_STOP_MS=$((E2E_STOP_MS + E2E_CASE_STOP_MS))
  done
  E2E_CASE_STOP_MS=0
  e2e_stop_kept_program
  E2E_STOP_MS=$((E2E_STOP_MS + E2E_CASE_STOP_MS))
done

e2e_log "e2e took $(($(e2e_now_ms) - started)) ms; $E2E_STARTS starts ready in $E2E_START_MS ms," \
  "stops $E2E_STOP_MS ms"
echo "$E2E_PASSED passed, $E2E_FAILED failed"
[ "$E2E_FAILED" -eq 0 ]
