#!/bin/sh
# Runs a command inside a private D-Bus session with an unlocked gnome-keyring-daemon serving the Secret Service,
# its keyrings in a temporary directory. Without the tools the command runs as it is, and its keyring tests skip.
set -eu
if ! command -v dbus-run-session >/dev/null 2>&1 || ! command -v gnome-keyring-daemon >/dev/null 2>&1; then
  exec "$@"
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT INT TERM
mkdir -m 0700 "$scratch/run" "$scratch/data"
export XDG_RUNTIME_DIR="$scratch/run" XDG_DATA_HOME="$scratch/data"
unset DISPLAY WAYLAND_DISPLAY
# Not exec: the trap removes the scratch directory once the session ends.
dbus-run-session -- sh -c '
  printf test | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  VORN_TEST_PRIVATE_KEYRING=1 "$@"' sh "$@"
