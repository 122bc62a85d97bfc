#!/usr/bin/env bash
# Starts the built program from its bundle, or says plainly what is not built yet.
set -euo pipefail
bundle="$1/bundle"
if [[ ! -x "$bundle/pellix_installer" ]]; then
  echo "Brimlode: the launcher is not built yet; there is no program to start."
  exit 0
fi
if [[ ! -f "$bundle/lib/libapp.so" ]]; then
  echo "Brimlode: the application library (lib/libapp.so) is not built yet; there is no program to start."
  exit 0
fi
exec "$bundle/pellix_installer" "${@:2}"
