#!/usr/bin/env bash
# End-to-end tests under Wayland: the real program through XWayland under a headless sway
# (WLR_BACKENDS=headless, WLR_RENDERER=pixman), with input through the compositor's virtual
# keyboard and pointer (not xdotool, which reaches only XWayland), a native Wayland window
# (foot) beside it, and the real xdg-desktop-portal on a private session bus whose Screenshot
# calls reach our fake backend. Everything runs as an unprivileged user (nobody when started
# as root), as a desktop session would.
#   run.sh LUMIVO WAYLAND_INPUT FAKE_PORTAL_BACKEND OUTPUT_DIR
# E2E_PROGRAM_PLATFORM=xcb runs a program built with the layer shell, which takes that route
# under sway, through XWayland as a compositor without it would (tests/wayland/layershell tests
# that route).
# Prints "N passed, N failed"; fails on any failure.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../e2e/lib.sh
source "$here/../e2e/lib.sh"
# shellcheck source=lib.sh
source "$here/lib.sh"
# shellcheck source=latency.sh
source "$here/latency.sh"
for file in "$here"/cases/*.sh; do
  # shellcheck disable=SC1090
  source "$file"
done

if [ $# -ne 4 ]; then
  echo "usage: run.sh LUMIVO WAYLAND_INPUT FAKE_PORTAL_BACKEND OUTPUT_DIR" >&2
  exit 2
fi
LUMIVO=$(realpath "$1")
WL_INPUT=$(realpath "$2")
WL_FAKE_PORTAL=$(realpath "$3")
E2E_OUTPUT=$(realpath -m "$4")

for tool in sway Xwayland swaymsg grim foot dbus-daemon jq convert /usr/libexec/xdg-desktop-portal; do
  command -v "$tool" >/dev/null || [ -x "$tool" ] || {
    echo "wayland e2e: $tool is missing (scripts/install-deps installs it)" >&2; exit 1; }
done

mkdir -p "$E2E_OUTPUT"
E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/lumivo-wayland-e2e.XXXXXX")
trap 'e2e_stop_all; cp "$E2E_WORK"/*.log "$E2E_OUTPUT/" 2>/dev/null; rm -rf "$E2E_WORK"' EXIT
# The session's user may not reach the build folder: it runs copies.
mkdir -p "$E2E_WORK/bin"
e2e_copy_program "$LUMIVO" "$E2E_WORK/bin/lumivo"
cp "$WL_INPUT" "$WL_FAKE_PORTAL" "$E2E_WORK/bin/"
LUMIVO="$E2E_WORK/bin/lumivo"
WL_INPUT="$E2E_WORK/bin/$(basename "$WL_INPUT")"
WL_FAKE_PORTAL="$E2E_WORK/bin/$(basename "$WL_FAKE_PORTAL")"
wl_prepare_user || exit 1

started=$(e2e_now_ms)
cases=$(declare -F | awk '{print $3}' | grep '^wl_case_' | grep -e "${E2E_ONLY:-}")
wl_start_session || exit 1
E2E_MODE=sway
for case in $cases; do
  E2E_CASE="$E2E_MODE/${case#wl_case_}"
  wl_new_home
  case_started=$(e2e_now_ms)
  "$case"
  wl_stop_lumivo
  e2e_log "  ($E2E_CASE took $(($(e2e_now_ms) - case_started)) ms)"
done

e2e_log "wayland e2e took $(($(e2e_now_ms) - started)) ms"
echo "$E2E_PASSED passed, $E2E_FAILED failed"
[ "$E2E_FAILED" -eq 0 ]
