#!/usr/bin/env bash
# Installs every system package the build, the tests and the benchmarks need.
# Idempotent: when everything is present it only checks and returns quickly.
set -euo pipefail

packages=(
  g++ cmake make pkgconf dpkg-dev clang-format
  libjemalloc-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev
  fonts-dejavu-core
  xvfb xauth
  graphviz libgraphviz-dev libxml2-utils qt6-svg-dev
  fp-compiler fp-units-rtl fp-utils
  libpugixml-dev
  python3 bash-completion
)
if [ "${PASDEPS_BENCH:-0}" = 1 ]; then
  packages+=(ripgrep fpc-source time clang libclang-rt-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  # Everything the installation says goes to standard error, so that
  # `scripts/run.sh > report.txt` holds the report alone.
  {
    echo "setup: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO apt-get update -qq
    $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
  } >&2
fi
