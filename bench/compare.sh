#!/usr/bin/env bash
# Times pasdeps-cli end to end against ripgrep over the same folders, side by
# side in one run:
#   - the Free Pascal sources (/usr/share/fpcsrc, Debian's fpc-source),
#   - a generated tree of 50,000 units (pasdeps-gencorpus, 8 names per clause).
# Each corpus: one warm-up run of each command, then RUNS runs each, alternating
# which goes first; standard output goes to /dev/null. Prints the medians, the
# ratio cli/rg against its target, and the peak memory (max RSS) of pasdeps-cli.
# Exits 1 when a ratio misses its target or a command fails, 0 otherwise.
#
# Environment:
#   PASDEPS_COMPARE_RUNS   runs per command and corpus (default 7)
#   PASDEPS_COMPARE_BUILD  build folder (default /tmp/pasdeps-compare-build)
#   PASDEPS_CORPUS_DIR     where generated corpora are kept between runs
#                          (default /tmp/pasdeps-corpus)
#   PASDEPS_JOBS           parallel build jobs (default 2)
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
runs=${PASDEPS_COMPARE_RUNS:-7}
build=${PASDEPS_COMPARE_BUILD:-/tmp/pasdeps-compare-build}
corpora=${PASDEPS_CORPUS_DIR:-/tmp/pasdeps-corpus}
fpcsrc=/usr/share/fpcsrc
generated_units=50000
names_per_clause=8
seed=1

# shellcheck source=bench/script-helpers.sh
source "$repo/bench/script-helpers.sh"

PASDEPS_BENCH=1 "$repo/scripts/setup.sh"

echo "== building pasdeps-cli and pasdeps-gencorpus (Release) in $build"
build_release "$build" pasdeps-cli pasdeps-gencorpus
cli=$build/cli/pasdeps-cli
gencorpus=$build/bench/pasdeps-gencorpus

# The generated tree is kept between runs; its folder name carries a digest of
# the generator's sources, so a changed generator writes a fresh tree.
generator_digest=$(cat "$repo"/bench/CorpusRandom.h "$repo"/bench/CorpusModel.* \
  "$repo"/bench/UnitSourceWriter.* | sha256sum | cut -c1-12)
generated=$corpora/units-$generated_units-k$names_per_clause-s$seed-$generator_digest
if [ ! -d "$generated" ]; then
  echo "== generating $generated_units units into $generated"
  mkdir -p "$corpora"
  rm -rf "$generated.partial"
  "$gencorpus" "$generated.partial" "$generated_units" "$names_per_clause" "$seed"
  mv "$generated.partial" "$generated"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
# compare LABEL FOLDER TARGET
compare() {
  local label=$1 folder=$2 target=$3
  local cli_ms=() rg_ms=() cli_rss=() rg_rss=()
  local files bytes
  files=$(find "$folder" -name '*.pas' -type f | wc -l)
  bytes=$(find "$folder" -name '*.pas' -type f -printf '%s\n' | awk '{ s += $1 } END { printf "%.0f", s / 1048576 }')
  echo "== $label: $folder ($files files named *.pas, $bytes MiB)"

  run_cli() { run_measured /dev/null "$work/cli.err" "$cli" "$folder"; }
  run_rg() { run_measured /dev/null "$work/rg.err" rg -j1 -c -i uses -g '*.pas' "$folder"; }
  check() {  # NAME ERRFILE: a failed command invalidates the comparison
    if [ "$MEASURED_STATUS" -ne 0 ] && ! { [ "$1" = rg ] && [ "$MEASURED_STATUS" -eq 1 ]; }; then
      echo "   $1 exited $MEASURED_STATUS: $(head -n 1 "$2")"
      failed=1
    fi
  }

  run_cli; check pasdeps-cli "$work/cli.err"
  run_rg; check rg "$work/rg.err"
  for ((i = 1; i <= runs; i++)); do
    if ((i % 2)); then
      run_cli; check pasdeps-cli "$work/cli.err"; cli_ms+=("$MEASURED_MS"); cli_rss+=("$MEASURED_RSS_KB")
      run_rg; check rg "$work/rg.err"; rg_ms+=("$MEASURED_MS"); rg_rss+=("$MEASURED_RSS_KB")
    else
      run_rg; check rg "$work/rg.err"; rg_ms+=("$MEASURED_MS"); rg_rss+=("$MEASURED_RSS_KB")
      run_cli; check pasdeps-cli "$work/cli.err"; cli_ms+=("$MEASURED_MS"); cli_rss+=("$MEASURED_RSS_KB")
    fi
  done

  local cli_median rg_median ratio verdict
  cli_median=$(median "${cli_ms[@]}")
  rg_median=$(median "${rg_ms[@]}")
  ratio=$(awk -v c="$cli_median" -v r="$rg_median" 'BEGIN { printf "%.3f", c / r }')
  if awk -v x="$ratio" -v t="$target" 'BEGIN { exit !(x <= t) }'; then
    verdict="meets the target <= $target"
  else
    verdict="MISSES the target <= $target"
    failed=1
  fi
  echo "   runs:            $runs each, alternating, after one warm-up run each"
  echo "   pasdeps-cli ms:  ${cli_ms[*]}"
  echo "   rg ms:           ${rg_ms[*]}"
  echo "   median:          pasdeps-cli $cli_median ms, rg $rg_median ms"
  echo "   ratio cli/rg:    $ratio ($verdict)"
  echo "   peak memory:     pasdeps-cli $(mib "$(max "${cli_rss[@]}")") MiB, rg $(mib "$(max "${rg_rss[@]}")") MiB (max RSS)"
}

compare "Free Pascal sources" "$fpcsrc" 0.8
compare "generated $generated_units units" "$generated" 1.0

exit "$failed"
