#!/usr/bin/env bash
# Sets up, builds and runs pasdeps. With a display the window opens; without
# one the command line prints the report of FOLDER (default: the examples).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"

build="$root/build/release"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$build/ui/pasdeps" ]; then
  exec "$build/ui/pasdeps"
fi
folder="${1:-$root/examples}"
echo "pasdeps: no display found; this is the command line's report of $folder" >&2
exec "$build/cli/pasdeps-cli" "$folder"
