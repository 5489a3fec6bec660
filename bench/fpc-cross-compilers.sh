#!/usr/bin/env bash
# Builds the Free Pascal cross compilers for i386 (ppcross386) and aarch64
# (ppcrossa64) from Debian's own compiler sources (fpc-source) with the
# installed fpc, so that `fpc -va -Twin32 -Pi386` and `fpc -va -Tdarwin
# -Paarch64` can report their predefined symbols: the compilers print them
# before they stop at the missing system unit of the target.
#
#   bench/fpc-cross-compilers.sh [DIR]     # default $PASDEPS_FPC_CROSS_DIR or
#                                          # /tmp/pasdeps-fpc-cross
#
# Each compiler lands in DIR/<cpu>/; put those folders before fpc's own on
# PATH and the fpc driver picks them for -Pi386 and -Paarch64 (that is what
# bench/fpc-target-symbols.sh does when they are there). About 15 s of
# processor time each. The sources are only read; the message texts the
# compiler is built with (msgtxt.inc, not shipped in fpc-source) are made by
# the compiler's own msg2inc from the installed errore.msg.
set -euo pipefail

command -v fpc > /dev/null || { echo "fpc is not installed" >&2; exit 2; }
out="${1:-${PASDEPS_FPC_CROSS_DIR:-/tmp/pasdeps-fpc-cross}}"
version="$(fpc -iV)"
src="/usr/share/fpcsrc/$version/compiler"
messages="$(find /usr/lib -path "*/fpc/$version/msg/errore.msg" -print -quit)"
[ -d "$src" ] || { echo "no compiler sources at $src (apt-get install fpc-source)" >&2; exit 2; }
[ -f "$messages" ] || { echo "no errore.msg of fpc $version found" >&2; exit 2; }

mkdir -p "$out/msg"
log="$out/build.log"
: > "$log"

# msg2inc writes msgtxt.inc and msgidx.inc into the folder it runs in.
(cd "$out/msg" && fpc -FU. -FE. "$src/utils/msg2inc.pp" >> "$log" 2>&1 &&
  ./msg2inc "$messages" msg msg >> "$log" 2>&1)

# build CPU EXE EXTRA-OPTIONS...: the compiler for CPU, as the compiler's
# Makefile builds it (-d<cpu> -dGDB -dBROWSERLOG, the CPU's own folders first).
build() {
  local cpu=$1 exe=$2
  shift 2
  mkdir -p "$out/$cpu/units"
  if ! (cd "$src" && fpc -O1 "-d$cpu" -dGDB -dBROWSERLOG "$@" -Fusystems -Fi"$out/msg" \
          -FU"$out/$cpu/units" -FE"$out/$cpu" -o"$out/$cpu/$exe" pp.pas) >> "$log" 2>&1; then
    echo "building $exe failed; see $log" >&2
    return 1
  fi
  echo "$out/$cpu/$exe"
}

build i386 ppcross386 -Fui386 -Fux86 -Fii386 -Fix86
build aarch64 ppcrossa64 -Fuaarch64 -Fiaarch64
