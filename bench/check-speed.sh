#!/usr/bin/env bash
# Times `pasdeps-cli check` on the Free Pascal compiler's own sources
# (compiler/pp.pas with the unit and include paths of an x86_64 build) and
# the real compiler on the same command line, and prints both with their
# ratio. Debian's sources lack the generated message table msgtxt.inc, so
# both are given -dEXTERN_MSG, with which the compiler's verbose.pas does not
# include it (it would read its messages from a file at run time): check
# loads the whole program (every unit, every include), and fpc compiles it
# all. fpc has no syntax-only switch; -s skips the assembler and the linker,
# and its output goes to a temporary folder.
#
#   bench/check-speed.sh PASDEPS_CLI [RUNS]     (RUNS default 7; medians)
#   needs fpc-source (/usr/share/fpcsrc/3.2.2) and fpc
set -euo pipefail
cli=$(realpath "$1")
runs=${2:-7}
src=/usr/share/fpcsrc/3.2.2/compiler
[ -f "$src/pp.pas" ] || { echo "check-speed: $src/pp.pas not found (apt-get install fpc-source)" >&2; exit 2; }
command -v fpc >/dev/null || { echo "check-speed: fpc is not installed" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/out"
args=(-dEXTERN_MSG -dx86_64 -Fux86_64 -Fusystems -Fux86 -Fiinc -Fix86_64 -Fix86 pp.pas)

median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
# Prints "WALL CPU" seconds of one run of "$@" in $src (CPU: user + system,
# which a machine busy with other work changes less than the wall time).
timed() {
  (cd "$src" && /usr/bin/time -f '%e %U %S' -o "$work/time" "$@" >/dev/null 2>&1) || true
  tail -n 1 "$work/time" | awk '{ printf "%s %.3f\n", $1, $2 + $3 }'
}

# What each says; a reader that stops early ends the pipe, which is no failure.
{ (cd "$src" && "$cli" check "${args[@]}" 2>/dev/null) | head -n 3 | sed 's/^/check: /'; } || true
{ (cd "$src" && "$cli" check --format json "${args[@]}" 2>/dev/null) |
  grep -c '^{"name"' | sed 's/^/check: modules loaded: /'; } || true
{ (cd "$src" && fpc -s "-FU$work/out" "${args[@]}" 2>&1) | grep -m 1 -E 'Fatal|Error|lines compiled' |
  sed 's/^/fpc:   /'; } || true

timed "$cli" check "${args[@]}" >/dev/null  # warm the cache
for _ in $(seq "$runs"); do timed "$cli" check "${args[@]}"; done >"$work/ours"
for _ in $(seq "$runs"); do
  rm -rf "$work/out"/*
  timed fpc -s "-FU$work/out" "${args[@]}"
done >"$work/theirs"
for column in 1 2; do
  what=$([ "$column" = 1 ] && echo "wall" || echo "CPU")
  ours=$(cut -d' ' -f"$column" "$work/ours" | median)
  theirs=$(cut -d' ' -f"$column" "$work/theirs" | median)
  printf '%s: check on compiler/pp.pas %.3f s, fpc -s compiling it %.3f s, ratio %.4f (medians of %d)\n' \
    "$what" "$ours" "$theirs" "$(echo "$ours / $theirs" | bc -l)" "$runs"
done
