#!/usr/bin/env bash
# End-to-end tests under GNOME on Wayland: the real program through XWayland under a headless
# gnome-shell (mutter), with input through mutter's remote desktop API and a native Wayland
# window below the overlay. Everything runs as an unprivileged user (nobody when started as
# root), each bus private.
#   run.sh LUMIVO MUTTER_INPUT CLICK_WINDOW OUTPUT_DIR
# GN_MUTTER_FEATURES="[]" runs mutter without the experimental features the release turns on
# (Debian 13: scale-monitor-framebuffer and xwayland-native-scaling); E2E_ONLY picks cases.
# Prints "N passed, N failed"; fails on any failure.
set -uo pipefail
GN_HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../e2e/lib.sh
source "$GN_HERE/../../e2e/lib.sh"
# shellcheck source=../desktop-lib.sh
source "$GN_HERE/../desktop-lib.sh"
# shellcheck source=lib.sh
source "$GN_HERE/lib.sh"
# shellcheck source=../passthrough.sh
source "$GN_HERE/../passthrough.sh"
# shellcheck source=../latency.sh
source "$GN_HERE/../latency.sh"
# shellcheck source=latency-cases.sh
source "$GN_HERE/latency-cases.sh"
# shellcheck source=cases.sh
source "$GN_HERE/cases.sh"

if [ $# -ne 4 ]; then
  echo "usage: run.sh LUMIVO MUTTER_INPUT CLICK_WINDOW OUTPUT_DIR" >&2
  exit 2
fi
for tool in gnome-shell Xwayland dbus-daemon gdbus; do
  command -v "$tool" >/dev/null || {
    echo "gnome e2e: $tool is missing (scripts/install-deps installs it)" >&2; exit 1; }
done
LUMIVO=$(realpath "$1")
GN_INPUT=$(realpath "$2")
GN_CLICK_WINDOW=$(realpath "$3")
E2E_OUTPUT=$(realpath -m "$4")

mkdir -p "$E2E_OUTPUT"
E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/lumivo-gnome-e2e.XXXXXX")
trap 'e2e_stop_all; for f in "$E2E_WORK"/*.log; do cp "$f" "$E2E_OUTPUT/gnome-$(basename "$f")"; done 2>/dev/null; rm -rf "$E2E_WORK"' EXIT
# The session's user may not reach the build folder: it runs copies.
mkdir -p "$E2E_WORK/bin"
e2e_copy_program "$LUMIVO" "$E2E_WORK/bin/lumivo"
cp "$GN_INPUT" "$GN_CLICK_WINDOW" "$E2E_WORK/bin/"
LUMIVO="$E2E_WORK/bin/lumivo"
GN_INPUT="$E2E_WORK/bin/$(basename "$GN_INPUT")"
GN_CLICK_WINDOW="$E2E_WORK/bin/$(basename "$GN_CLICK_WINDOW")"
gn_prepare_user || exit 1

started=$(e2e_now_ms)
gn_start_session || exit 1
features=${GN_MUTTER_FEATURES:-as the release sets them}
e2e_log "GNOME Shell $GN_SHELL_MAJOR, mutter's experimental features $features"
E2E_MODE=gnome
ds_run_cases gn

e2e_log "gnome e2e took $(($(e2e_now_ms) - started)) ms"
echo "$E2E_PASSED passed, $E2E_FAILED failed"
[ "$E2E_FAILED" -eq 0 ]
