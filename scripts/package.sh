#!/usr/bin/env bash
# Builds the Debian package of pasdeps from the release build and prints its
# path: install it with `apt install ./build/release/pasdeps_*.deb`.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"

build="$root/build/release"
if [ ! -x "$build/cli/pasdeps-cli" ]; then
  echo "package: building… (the first build takes a few minutes)" >&2
fi
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null

rm -f "$build"/pasdeps_*.deb
(cd "$build" && cpack -G DEB >&2)
ls "$build"/pasdeps_*.deb
