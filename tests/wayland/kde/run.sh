#!/usr/bin/env bash
# End-to-end tests under KDE Plasma on Wayland: the real program as a native Wayland client
# under a headless KWin (kwin_wayland --virtual, with XWayland), with input through KWin's
# fake-input protocol, a native Wayland window below the overlay, and the real desktop portal
# with its KDE backend on a private session bus. Everything runs as an unprivileged user (nobody
# when started as root). Not part of CI (KWin and its portal are some 700 Debian packages):
# scripts/test-wayland --kde runs it.
# Two outputs of different sizes and scales (KWIN_OUTPUTS scales the second).
#   run.sh LUMIVO KWIN_INPUT KWIN_OUTPUTS CLICK_WINDOW PORTAL_SCREENSHOT OUTPUT_DIR
# Prints "N passed, N failed"; fails on any failure.
set -uo pipefail
KD_HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../e2e/lib.sh
source "$KD_HERE/../../e2e/lib.sh"
# shellcheck source=../desktop-lib.sh
source "$KD_HERE/../desktop-lib.sh"
# shellcheck source=lib.sh
source "$KD_HERE/lib.sh"
# shellcheck source=../passthrough.sh
source "$KD_HERE/../passthrough.sh"
# shellcheck source=../../e2e/cases/looks.sh
source "$KD_HERE/../../e2e/cases/looks.sh"
# shellcheck source=../latency.sh
source "$KD_HERE/../latency.sh"
# shellcheck source=latency-cases.sh
source "$KD_HERE/latency-cases.sh"
# shellcheck source=cases.sh
source "$KD_HERE/cases.sh"

if [ $# -ne 6 ]; then
  echo "usage: run.sh LUMIVO KWIN_INPUT KWIN_OUTPUTS CLICK_WINDOW PORTAL_SCREENSHOT OUTPUT_DIR" >&2
  exit 2
fi
for tool in kwin_wayland Xwayland dbus-daemon dbus-send dbus-update-activation-environment jq convert \
  /usr/libexec/xdg-desktop-portal /usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde; do
  command -v "$tool" >/dev/null || [ -x "$tool" ] || {
    echo "kde e2e: $tool is missing (scripts/install-deps --kde installs it)" >&2; exit 1; }
done
E2E_OUTPUT=$(realpath -m "$6")

mkdir -p "$E2E_OUTPUT"
E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/lumivo-kde-e2e.XXXXXX")
trap 'e2e_stop_all; for f in "$E2E_WORK"/*.log; do cp "$f" "$E2E_OUTPUT/kde-$(basename "$f")"; done 2>/dev/null; rm -rf "$E2E_WORK"' EXIT
# The session's user may not reach the build folder: it runs copies.
mkdir -p "$E2E_WORK/bin"
e2e_copy_program "$1" "$E2E_WORK/bin/lumivo"
cp "$2" "$3" "$4" "$5" "$E2E_WORK/bin/"
LUMIVO="$E2E_WORK/bin/lumivo"
KD_INPUT="$E2E_WORK/bin/$(basename "$2")"
KD_OUTPUTS="$E2E_WORK/bin/$(basename "$3")"
KD_CLICK_WINDOW="$E2E_WORK/bin/$(basename "$4")"
KD_SCREENSHOT="$E2E_WORK/bin/$(basename "$5")"
kd_prepare_user || exit 1

started=$(e2e_now_ms)
kd_start_session || exit 1
E2E_MODE=kde
ds_run_cases kd

e2e_log "kde e2e took $(($(e2e_now_ms) - started)) ms"
echo "$E2E_PASSED passed, $E2E_FAILED failed"
[ "$E2E_FAILED" -eq 0 ]
