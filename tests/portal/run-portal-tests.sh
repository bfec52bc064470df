#!/usr/bin/env bash
# Runs the desktop-portal tests: a private session bus on which the real xdg-desktop-portal
# hands the GlobalShortcuts, Screenshot and Access calls to our fake backend.
#   run-portal-tests.sh PORTAL_TESTS FAKE_BACKEND [gtest arguments]
set -euo pipefail
tests=$1
backend=$2
shift 2

frontend=/usr/libexec/xdg-desktop-portal
for tool in dbus-run-session "$frontend"; do
  command -v "$tool" >/dev/null || [ -x "$tool" ] || {
    echo "portal tests: $tool is missing (scripts/install-deps installs it)" >&2; exit 1; }
done

work=$(mktemp -d)
# The document portal, which the portal starts, may still hold its mount in the runtime folder
# when the bus has gone: let it go before removing the folder, and never fail the run on that.
cleanup() {
  fusermount3 -uz "$work/run/doc" 2>/dev/null || fusermount -uz "$work/run/doc" 2>/dev/null || true
  rm -rf "$work" 2>/dev/null || true
}
trap cleanup EXIT
mkdir -p "$work/portals" "$work/pictures" "$work/home/.local/share/applications" "$work/run"
# The program's desktop entry, by which the portal's registry takes its application id (the one
# LUMIVO_APP_ID gives); its Exec must name a program that exists.
cat >"$work/home/.local/share/applications/app.lumivo.Lumivo.desktop" <<ENTRY
[Desktop Entry]
Type=Application
Name=Lumivo
Exec=$(realpath "$tests")
ENTRY
chmod 700 "$work/run"
cat >"$work/portals/lumivotest.portal" <<PORTAL
[portal]
DBusName=org.freedesktop.impl.portal.desktop.lumivotest
Interfaces=org.freedesktop.impl.portal.GlobalShortcuts;org.freedesktop.impl.portal.Screenshot;org.freedesktop.impl.portal.Access;
UseIn=lumivotest
PORTAL

# The bus daemon passes this environment to the services it starts (the portal, the permission
# store), so they read our backend and keep their files in the temporary home.
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" XDG_DATA_HOME="$work/home/.local/share" \
  XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache" \
  XDG_DESKTOP_PORTAL_DIR="$work/portals" XDG_CURRENT_DESKTOP=lumivotest \
  FAKE_PORTAL_PICTURES="$work/pictures" QT_QPA_PLATFORM=offscreen
unset WAYLAND_DISPLAY

dbus-run-session -- bash -c '
  "$1" org.freedesktop.impl.portal.desktop.lumivotest &
  backend=$!
  trap "kill $backend 2>/dev/null" EXIT
  tests=$2
  shift 2
  "$tests" "$@"' _ "$backend" "$tests" "$@"
