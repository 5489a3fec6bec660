#!/usr/bin/env bash
# Sets up, builds and runs pasdeps, passing on every argument. With a display
# the window opens (`scripts/run.sh FOLDER` analyses FOLDER at start); without
# one the command line runs (`scripts/run.sh --format json FOLDER`), on the
# bundled examples when no argument is given. Only the program's own output
# goes to standard output; setting up and building speak on standard error.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"

build="$root/build/release"
if [ ! -x "$build/cli/pasdeps-cli" ]; then
  echo "pasdeps: building… (the first build takes a few minutes)" >&2
fi
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$build/ui/pasdeps" ]; then
  exec "$build/ui/pasdeps" "$@"
fi
if [ "$#" -eq 0 ]; then
  set -- "$root/examples"
  echo "pasdeps: no display found; this is the command line's report of $root/examples" >&2
else
  echo "pasdeps: no display found; running the command line: pasdeps-cli $*" >&2
fi
exec "$build/cli/pasdeps-cli" "$@"
