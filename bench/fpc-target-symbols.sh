#!/usr/bin/env bash
# Prints the symbols the installed Free Pascal compiler predefines for a
# target, in the form the table in analysis/CompilerTargets.cpp keeps them:
# one `NAME` or `NAME=VALUE` a line, sorted, followed by " kept" when the
# compiler defines it again after reading its command line, so that -u cannot
# remove it. With --check, compares each
# target the compiler here can build for against that table and exits 1 on a
# difference.
#
#   bench/fpc-target-symbols.sh fpc-linux-x86_64     # the list
#   bench/fpc-target-symbols.sh --check              # the table still right?
#
# The list is what `fpc -va -T<os> -P<cpu>` reports while it compiles an
# empty program in its default mode: every "Macro defined", "Macro
# undefined" and "Macro X set to V" replayed in order. Symbols a mode adds
# (FPC_OBJFPC, FPC_DELPHI...) are not in it; the table keeps those apart.
#
# Debian ships only the x86_64 compiler; fpc-win32 and fpc-darwin-aarch64 need
# the cross compilers bench/fpc-cross-compilers.sh builds. When they are in
# $PASDEPS_FPC_CROSS_DIR (default /tmp/pasdeps-fpc-cross) they go on PATH
# before fpc's own, so the fpc driver finds them for -Pi386 and -Paarch64.
set -euo pipefail

cross="${PASDEPS_FPC_CROSS_DIR:-/tmp/pasdeps-fpc-cross}"
for cpu in i386 aarch64; do
  [ -d "$cross/$cpu" ] && PATH="$cross/$cpu:$PATH"
done
export PATH

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
table="$root/analysis/CompilerTargets.cpp"

compiler_options() {
  case "$1" in
    fpc-linux-x86_64) echo "-Tlinux -Px86_64" ;;
    fpc-win64) echo "-Twin64 -Px86_64" ;;
    fpc-win32) echo "-Twin32 -Pi386" ;;
    fpc-darwin-aarch64) echo "-Tdarwin -Paarch64" ;;
    *) echo "unknown target '$1'" >&2; return 2 ;;
  esac
}

# The final symbols of one compile of an empty program, each NAME or NAME=VALUE.
compile_symbols() {
  local work="$1"
  shift
  # The compile may stop at a missing system unit for a target whose units are
  # not installed; the symbols are reported before that.
  (cd "$work" && fpc -va "$@" probe.pp 2>&1 || true) |
    sed -n 's/^\[[^]]*\] *\(probe\.pp([0-9,]*) *\)\{0,1\}//p' |
    awk '
      /^Macro defined: / { name = $3; defined[name] = 1; if (!(name in value)) value[name] = ""; next }
      /^Macro undefined: / { delete defined[$3]; delete value[$3]; next }
      /^Macro [^ ]+ set to / { defined[$2] = 1; value[$2] = $5; next }
      END { for (n in defined) print (value[n] == "" ? n : n "=" value[n]) }' |
    LC_ALL=C sort
}

derive() {
  local target="$1" work options
  work="$(mktemp -d)"
  printf 'program probe;\nbegin\nend.\n' > "$work/probe.pp"
  read -r -a options <<< "$(compiler_options "$target")"
  local all undefine=()
  all="$(compile_symbols "$work" "${options[@]}")"
  for entry in $all; do undefine+=("-u${entry%%=*}"); done
  local kept
  kept=" $(compile_symbols "$work" "${options[@]}" "${undefine[@]}" | sed 's/=.*//' | tr '\n' ' ') "
  for entry in $all; do
    if [[ "$kept" == *" ${entry%%=*} "* ]]; then echo "$entry kept"; else echo "$entry"; fi
  done
  rm -rf "$work"
}

# The table's list for a target: the lines between its markers.
recorded() {
  sed -n "/BEGIN SYMBOLS $1\$/,/END SYMBOLS $1\$/p" "$table" |
    sed -n 's/^ *{"\([^"]*\)", *"\([^"]*\)"\(, *Kept\)\{0,1\}},.*/\1=\2\3/p' |
    sed 's/=, *Kept$/ kept/; s/, *Kept$/ kept/; s/=$//' | LC_ALL=C sort
}

if [ "${1:-}" = "--check" ]; then
  command -v fpc > /dev/null || { echo "fpc is not installed" >&2; exit 2; }
  status=0
  for target in fpc-linux-x86_64 fpc-win64 fpc-win32 fpc-darwin-aarch64; do
    derived="$(derive "$target")"
    if [ -z "$derived" ]; then
      echo "$target: this fpc cannot build for it; not checked"
      continue
    fi
    if diff <(recorded "$target") <(echo "$derived") > /dev/null; then
      echo "$target: table matches fpc"
    else
      echo "$target: table differs from fpc (< table, > fpc):"
      diff <(recorded "$target") <(echo "$derived") | grep '^[<>]' || true
      status=1
    fi
  done
  exit "$status"
fi

[ $# -eq 1 ] || { echo "usage: $0 TARGET | --check" >&2; exit 2; }
derive "$1"
