#!/usr/bin/env bash
# Puts the bundle's desktop entry into the user's applications and makes it the handler of the
# program's "brimlode:" links. Usage: install-desktop.sh <build folder>
set -euo pipefail

bundle="$1/bundle"
shopt -s nullglob
entries=("$bundle"/*.desktop)
if [[ ${#entries[@]} -ne 1 ]]; then
  echo "install-desktop: expected one desktop entry in $bundle" >&2
  exit 1
fi
entry="${entries[0]}"
applications="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
mkdir -p "$applications"
install -m 0644 "$entry" "$applications/"
update-desktop-database "$applications"
xdg-mime default "$(basename "$entry")" x-scheme-handler/brimlode
echo "install-desktop: $(basename "$entry") handles brimlode: links"
