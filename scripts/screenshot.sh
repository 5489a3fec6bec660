#!/usr/bin/env bash
# Makes docs/screenshot.png: the window with the bundled examples analysed,
# shown on a virtual X display (Xvfb) and pictured by the program itself.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"

build="${PASDEPS_SCREENSHOT_BUILD:-$root/build/screenshot}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target pasdeps-screenshot >/dev/null

mkdir -p "$root/docs"
# From the repository's top, so that the edit shows the short relative folder.
cd "$root"
xvfb-run --auto-servernum --server-args="-screen 0 1280x800x24" \
  "$build/ui/pasdeps-screenshot" examples docs/screenshot.png
echo "screenshot: wrote $root/docs/screenshot.png"
