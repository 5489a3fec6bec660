#!/usr/bin/env bash
# Keeps the command-line samples in README.md equal to what the program prints.
# A sample is a block between two markers:
#   <!-- sample: pasdeps-cli cycles examples -->
#   ...
#   <!-- /sample -->
# The command after "sample:" runs from the repository's root, with
# "pasdeps-cli" standing for the built program; the block becomes a fenced
# text block with "$ COMMAND" and the command's standard output.
#
#   scripts/readme-samples.sh CLI           rewrite the samples from CLI's output
#   scripts/readme-samples.sh --check CLI   exit 1 when a sample differs
#
# The check compares lines and the names within a line in sorted order: the
# units come in the file system's listing order, which differs between
# machines, and a sample written on one must still pass on another.
set -euo pipefail

check=0
if [ "${1:-}" = --check ]; then
  check=1
  shift
fi
if [ $# -ne 1 ] || [ ! -x "$1" ]; then
  echo "usage: $0 [--check] PATH-TO-pasdeps-cli" >&2
  exit 2
fi
cli=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
root=$(cd "$(dirname "$0")/.." && pwd)
readme=$root/README.md
cd "$root"

# Lines with their lists ("A, B", "A -> B -> A") sorted, then the lines sorted.
canonical() {
  awk '
    function sorted(text, separator,    items, n, i, j, t, out) {
      n = split(text, items, separator)
      for (i = 2; i <= n; i++)
        for (j = i; j > 1 && items[j - 1] > items[j]; j--) { t = items[j]; items[j] = items[j - 1]; items[j - 1] = t }
      out = items[1]
      for (i = 2; i <= n; i++) out = out separator items[i]
      return out
    }
    {
      if (index($0, " -> ")) { print sorted($0, " -> "); next }
      colon = 0
      for (i = 1; i < length($0); i++) if (substr($0, i, 2) == ": ") colon = i
      if (colon && index(substr($0, colon + 2), ", ")) {
        print substr($0, 1, colon + 1) sorted(substr($0, colon + 2), ", ")
        next
      }
      print
    }' | LC_ALL=C sort
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

differ=0
in_sample=0
while IFS= read -r line || [ -n "$line" ]; do
  if [ "$in_sample" = 1 ]; then
    if [ "$line" = "<!-- /sample -->" ]; then
      in_sample=0
      if [ "$check" = 1 ]; then
        # The block as written: between the "$ command" line and the fence.
        sed -n '3,$p' "$work/block" | sed '$d' | canonical >"$work/written"
        canonical <"$work/output" >"$work/real"
        if ! cmp -s "$work/written" "$work/real"; then
          echo "README.md: the sample of '$command' differs from the program's output:" >&2
          diff "$work/written" "$work/real" >&2 || true
          differ=1
        fi
      fi
      printf '%s\n' '```text' "\$ $command" >>"$work/readme"
      cat "$work/output" >>"$work/readme"
      printf '%s\n' '```' "$line" >>"$work/readme"
    else
      printf '%s\n' "$line" >>"$work/block"
    fi
    continue
  fi
  printf '%s\n' "$line" >>"$work/readme"
  if [[ $line =~ ^'<!-- sample: '(pasdeps-cli( .*)?)' -->'$ ]]; then
    command=${BASH_REMATCH[1]}
    in_sample=1
    : >"$work/block"
    read -r -a words <<<"${command#pasdeps-cli}"
    "$cli" "${words[@]}" >"$work/output" || true
  fi
done <"$readme"

if [ "$in_sample" = 1 ]; then
  echo "README.md: a sample is not closed by <!-- /sample -->" >&2
  exit 1
fi
if [ "$check" = 1 ]; then
  exit "$differ"
fi
cp "$work/readme" "$readme"
