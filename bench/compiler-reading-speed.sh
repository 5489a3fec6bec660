#!/usr/bin/env bash
# Times `pasdeps-cli cycles` on a source tree read every branch and read as
# the compiler reads it (--target fpc-linux-x86_64), side by side, and prints
# the median of each and their ratio.
#
#   bench/compiler-reading-speed.sh [FOLDER] [PASDEPS-CLI] [RUNS]
#   (defaults: /usr/share/fpcsrc/3.2.2, build/release/cli/pasdeps-cli, 9)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
folder="${1:-/usr/share/fpcsrc/3.2.2}"
cli="${2:-$root/build/release/cli/pasdeps-cli}"
runs="${3:-9}"
[ -d "$folder" ] || { echo "no folder $folder (fpc-source)" >&2; exit 2; }
[ -x "$cli" ] || { echo "no pasdeps-cli at $cli" >&2; exit 2; }

# Milliseconds of one run; the output and the status (4: cycles found) do not
# matter here.
one_run() {
  local start end
  start=$(date +%s%N)
  "$cli" cycles "$@" "$folder" > /dev/null 2>&1 || true
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

one_run > /dev/null  # warm the file cache
plain=() target=()
for ((i = 0; i < runs; i++)); do
  # Alternating, so that a change in the machine's load hits both alike.
  plain+=("$(one_run)")
  target+=("$(one_run --target fpc-linux-x86_64)")
done
p=$(printf '%s\n' "${plain[@]}" | median)
t=$(printf '%s\n' "${target[@]}" | median)
echo "cycles, every branch:                    ${p} ms (median of $runs)"
echo "cycles --target fpc-linux-x86_64:        ${t} ms (median of $runs)"
awk -v p="$p" -v t="$t" 'BEGIN { printf "ratio: %.2f\n", t / p }'
