#!/usr/bin/env bash
# Runs the keyring tests: once on a private session bus with an unlocked keyring daemon, in a
# temporary home, and once with no session bus at all.
set -euo pipefail
binary=$1

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_DATA_HOME=$home/.local/share XDG_CONFIG_HOME=$home/.config \
  XDG_CACHE_HOME=$home/.cache XDG_RUNTIME_DIR=$home/run QT_QPA_PLATFORM=offscreen
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

if ! command -v dbus-run-session >/dev/null || ! command -v gnome-keyring-daemon >/dev/null; then
  echo "keyring tests: dbus-run-session or gnome-keyring-daemon missing" >&2
  exit 1
fi

# The daemon belongs to the private bus: dbus-run-session ends it with the session.
dbus-run-session -- bash -c '
  printf "test-password" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  exec "$0" --gtest_filter="KeyringTest.*"' "$binary"

env -u DBUS_SESSION_BUS_ADDRESS DBUS_SESSION_BUS_ADDRESS=unix:path=$home/no-bus \
  "$binary" --gtest_filter="NoBusTest.*"
