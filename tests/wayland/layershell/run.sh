#!/usr/bin/env bash
# End-to-end tests under wlroots compositors with a layer shell: the real program, built with
# LayerShellQt, as a native Wayland client whose overlay is a layer surface, under headless sway
# and then headless labwc, with input through the compositor's virtual keyboard and pointer, a
# native Wayland window below the overlay, and the real desktop portal with its wlroots backend
# (xdg-desktop-portal-wlr, with PipeWire) on a private session bus. Everything runs as an
# unprivileged user (nobody when started as root).
#   run.sh LUMIVO WAYLAND_INPUT CLICK_WINDOW OUTPUT_DIR [COMPOSITOR...]
# COMPOSITOR: sway, labwc (both by default); E2E_ONLY picks cases.
# Prints "N passed, N failed"; fails on any failure.
set -uo pipefail
LS_HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../e2e/lib.sh
source "$LS_HERE/../../e2e/lib.sh"
# shellcheck source=../desktop-lib.sh
source "$LS_HERE/../desktop-lib.sh"
# shellcheck source=lib.sh
source "$LS_HERE/lib.sh"
# shellcheck source=../passthrough.sh
source "$LS_HERE/../passthrough.sh"
# shellcheck source=../latency.sh
source "$LS_HERE/../latency.sh"
# shellcheck source=cases.sh
source "$LS_HERE/cases.sh"

if [ $# -lt 4 ]; then
  echo "usage: run.sh LUMIVO WAYLAND_INPUT CLICK_WINDOW OUTPUT_DIR [COMPOSITOR...]" >&2
  exit 2
fi
compositors=("${@:5}")
[ ${#compositors[@]} -gt 0 ] || compositors=(sway labwc)
for tool in "${compositors[@]}" grim wlr-randr pipewire dbus-daemon dbus-update-activation-environment jq convert \
  /usr/libexec/xdg-desktop-portal /usr/libexec/xdg-desktop-portal-wlr; do
  command -v "$tool" >/dev/null || [ -x "$tool" ] || {
    echo "layer-shell e2e: $tool is missing (scripts/install-deps installs it)" >&2; exit 1; }
done
E2E_OUTPUT=$(realpath -m "$4")

mkdir -p "$E2E_OUTPUT"
E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/lumivo-layershell-e2e.XXXXXX")
trap 'ls_stop_session; for f in "$E2E_WORK"/*.log; do cp "$f" "$E2E_OUTPUT/layershell-$(basename "$f")"; done 2>/dev/null; rm -rf "$E2E_WORK"' EXIT
# The session's user may not reach the build folder: it runs copies.
mkdir -p "$E2E_WORK/bin"
e2e_copy_program "$1" "$E2E_WORK/bin/lumivo"
cp "$2" "$3" "$E2E_WORK/bin/"
LUMIVO="$E2E_WORK/bin/lumivo"
LS_INPUT="$E2E_WORK/bin/$(basename "$2")"
LS_CLICK_WINDOW="$E2E_WORK/bin/$(basename "$3")"
ls_prepare_user

started=$(e2e_now_ms)
for LS_COMPOSITOR in "${compositors[@]}"; do
  E2E_MODE=$LS_COMPOSITOR
  if ! ls_start_session; then
    e2e_check "$LS_COMPOSITOR starts" false
    ls_stop_session
    continue
  fi
  for case in $(declare -F | awk '{print $3}' | grep '^ls_case_' | grep -e "${E2E_ONLY:-}"); do
    E2E_CASE="$E2E_MODE/${case#ls_case_}"
    ls_new_home
    case_started=$(e2e_now_ms)
    failed_before=$E2E_FAILED
    "$case"
    ls_stop_lumivo
    ds_keep_failed_case "$failed_before"
    [ -z "${DS_CLICK_PID:-}" ] || ds_stop_native_window
    DS_CLICK_PID=""
    e2e_log "  ($E2E_CASE took $(($(e2e_now_ms) - case_started)) ms)"
  done
  ls_stop_session
done

e2e_log "layer-shell e2e took $(($(e2e_now_ms) - started)) ms"
echo "$E2E_PASSED passed, $E2E_FAILED failed"
[ "$E2E_FAILED" -eq 0 ]
