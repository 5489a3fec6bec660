#!/usr/bin/env bash
# Builds the Debian package of pasdeps from the release build, checks it with
# lintian (errors fail the script) and prints its path: install it with
# `apt install ./build/release/pasdeps_*.deb`.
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
deb=$(ls "$build"/pasdeps_*.deb)

# Debian's own check of the package; only this script needs it, so it is
# installed here rather than by setup.sh. Errors fail the script, warnings
# are shown.
if ! command -v lintian >/dev/null; then
  echo "package: installing lintian" >&2
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get install -y -qq --no-install-recommends lintian >&2
fi
echo "package: lintian $(basename "$deb")" >&2
lintian --fail-on error "$deb" >&2
echo "$deb"
