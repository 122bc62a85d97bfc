#!/usr/bin/env bash
# Runs a command inside the environment every test expects: HOME and the XDG folders in a fresh
# temporary folder, a German locale, an Xvfb display, a private D-Bus session bus and an unlocked
# gnome-keyring on it. Nothing touches the user's own home, keyring or display.
set -euo pipefail

session_root=$(mktemp -d "${TMPDIR:-/tmp}/brimlode-session-XXXXXX")
xvfb_pid=""
cleanup() {
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$session_root"
}
trap cleanup EXIT

export HOME="$session_root/home"
export XDG_DATA_HOME="$HOME/.local/share"
export XDG_CONFIG_HOME="$HOME/.config"
export XDG_CACHE_HOME="$HOME/.cache"
export XDG_RUNTIME_DIR="$session_root/runtime"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$HOME/Dokumente"
mkdir -m 0700 -p "$XDG_RUNTIME_DIR"
printf 'XDG_DOCUMENTS_DIR="$HOME/Dokumente"\n' >"$XDG_CONFIG_HOME/user-dirs.dirs"
export LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8
unset DBUS_SESSION_BUS_ADDRESS GNOME_KEYRING_CONTROL WAYLAND_DISPLAY
# The programs of the session join at-spi2-core's accessibility bus, which the private session bus
# starts on demand, so that tools/atspi-reader.py can read them.
unset NO_AT_BRIDGE

# Xvfb picks a free display number and writes it to the pipe.
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1920x1080x24 -nolisten tcp >"$session_root/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 30 display_number <&"$display_fd"
exec {display_fd}>&-
export DISPLAY=":$display_number"

export BRIMLODE_TEST_COMMAND_QUOTED
BRIMLODE_TEST_COMMAND_QUOTED=$(printf '%q ' "$@")
dbus-run-session -- bash -c '
  set -euo pipefail
  # A throwaway password creates and unlocks a fresh login keyring (the default collection; an
  # empty one creates none, and storing would then wait for a prompt). Its files lie under
  # $XDG_DATA_HOME in the session folder.
  eval "$(printf "brimlode-test" | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)" || true
  export GNOME_KEYRING_CONTROL
  eval "$BRIMLODE_TEST_COMMAND_QUOTED"
'
