#!/usr/bin/env bash
# Renders every screen of the gallery, in both themes, into <build dir>/screenshots/ on the test
# session's display.
set -euo pipefail
build_dir=${1:-build/ci}
out="$build_dir/screenshots"
rm -rf "$out"
mkdir -p "$out"
bash "$(dirname "$0")/test-session.sh" "$build_dir/bin/brimlode_screenshot_gallery" "$out"
