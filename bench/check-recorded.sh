#!/usr/bin/env bash
# Re-checks the recorded verdicts of the check tests against the real Free
# Pascal compiler: each folder below tests/data/check is a small project,
# its file "args" the command line after "check" (the compiler's spelling of
# the options, which check accepts too) and its file "expected" the first
# error the compiler gave, as "FILE(LINE,COL): MESSAGE" with FILE's last
# component, or "compiles". Compiles each project in a copy and prints the
# cases that differ; status 1 when any does.
#
#   bench/check-recorded.sh [--record]   (--record rewrites the "expected" files)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
record=0
[ "${1:-}" = --record ] && record=1
command -v fpc >/dev/null || { echo "check-recorded: fpc is not installed" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
total=0
differ=0
for case_dir in "$repo"/tests/data/check/*/; do
  name=$(basename "$case_dir")
  copy=$work/$name
  cp -r "$case_dir" "$copy"
  mkdir -p "$copy/.out"
  read -r -a args <"$case_dir/args"
  output=$(cd "$copy" && fpc -s -FU.out "${args[@]}" 2>&1) && status=0 || status=$?
  first=$(sed -n -E 's/^([^ ]*)\(([0-9]+),([0-9]+)\) (Fatal|Error): (.*)$/\1(\2,\3): \5/p' <<<"$output" |
          head -n 1 | sed -E 's/^.*\/([^/]*\()/\1/')
  if [ -z "$first" ]; then
    [ "$status" = 0 ] && first=compiles || first="fpc failed without a placed error"
  fi
  total=$((total + 1))
  if [ "$record" = 1 ]; then
    printf '%s\n' "$first" >"$case_dir/expected"
  elif [ "$first" != "$(cat "$case_dir/expected")" ]; then
    differ=$((differ + 1))
    printf '%s\n  recorded: %s\n  fpc:      %s\n' "$name" "$(cat "$case_dir/expected")" "$first"
  fi
done
if [ "$record" = 1 ]; then
  echo "check-recorded: recorded $total cases"
else
  echo "check-recorded: $((total - differ)) of $total recorded verdicts agree with fpc"
fi
[ "$differ" = 0 ]
