#!/usr/bin/env bash
# Times pasdeps-cli end to end against ripgrep over the same folders, side by
# side in one run:
#   - the Free Pascal sources (/usr/share/fpcsrc, Debian's fpc-source),
#   - a generated tree of 50,000 units (pasdeps-gencorpus, 8 names per clause),
#   - a generated tree of 50,000 small units (about 4 KB each, both clauses at
#     the top, filler after: the "small" layout of pasdeps-gencorpus),
#   - the same layout with 6 names a clause and numbered names (Unit00001, ...;
#     "numbered" naming): 50,000 distinct names, each named about 10 times.
# Each corpus: one warm-up run of each command, then RUNS runs each, taking
# turns at going first; standard output goes to /dev/null. Prints per command
# the median wall time, the median processor time and the peak memory (max
# RSS), then the ratio cli/rg against its target, for pasdeps-cli as shipped
# (several reading threads) and with --jobs 1 (one thread, like rg -j1).
# Then "pasdeps-cli cycles" against "pasdeps-cli FOLDER" on both corpora, with
# the ratio against its target (1.2).
# Exits 1 when the shipped cli misses a target or a command fails, else 0.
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

# The generated trees are kept between runs; their folder names carry a digest
# of the generator's sources, so a changed generator writes fresh trees.
generator_digest=$(cat "$repo"/bench/CorpusRandom.h "$repo"/bench/CorpusModel.* \
  "$repo"/bench/UnitSourceWriter.* | sha256sum | cut -c1-12)
# generated_tree LAYOUT [NAMES-PER-CLAUSE [NAMING]]: the folder of the tree in
# that layout, written if missing.
generated_tree() {
  local layout=$1 per_clause=${2:-$names_per_clause} naming=${3:-words}
  local tree=$corpora/units-$generated_units-k$per_clause-s$seed-$layout-$naming-$generator_digest
  if [ ! -d "$tree" ]; then
    echo "== generating $generated_units units ($layout, $naming) into $tree" >&2
    mkdir -p "$corpora"
    rm -rf "$tree.partial"
    "$gencorpus" "$tree.partial" "$generated_units" "$per_clause" "$seed" "$layout" "$naming" >&2
    mv "$tree.partial" "$tree"
  fi
  echo "$tree"
}
generated=$(generated_tree full)
generated_small=$(generated_tree small)
generated_numbered=$(generated_tree small 6 numbered)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The contenders, run in turn on the same folder. pasdeps-cli reads on one
# thread per processor by default; "--jobs 1" is the like-for-like match for
# "rg -j1", so both are timed.
names=("pasdeps-cli" "pasdeps-cli --jobs 1" "rg -j1")
contender() {  # INDEX FOLDER
  case $1 in
    0) run_measured /dev/null "$work/err" "$cli" "$2" ;;
    1) run_measured /dev/null "$work/err" "$cli" --jobs 1 "$2" ;;
    2) run_measured /dev/null "$work/err" rg -j1 -c -i uses -g '*.pas' "$2" ;;
  esac
  # rg exits 1 when it finds nothing, which is no failure.
  if [ "$MEASURED_STATUS" -ne 0 ] && ! { [ "$1" -eq 2 ] && [ "$MEASURED_STATUS" -eq 1 ]; }; then
    echo "   ${names[$1]} exited $MEASURED_STATUS: $(head -n 1 "$work/err")"
    failed=1
  fi
}

failed=0
# compare LABEL FOLDER TARGET
compare() {
  local label=$1 folder=$2 target=$3
  local count=${#names[@]} files bytes i k
  local -a wall cpu rss
  files=$(find "$folder" -name '*.pas' -type f | wc -l)
  bytes=$(find "$folder" -name '*.pas' -type f -printf '%s\n' | awk '{ s += $1 } END { printf "%.0f", s / 1048576 }')
  echo "== $label: $folder ($files files named *.pas, $bytes MiB)"
  for ((k = 0; k < count; k++)); do contender "$k" "$folder"; done  # warm-up
  for ((i = 0; i < runs; i++)); do
    for ((j = 0; j < count; j++)); do  # each run starts with the next contender
      k=$(((i + j) % count))
      contender "$k" "$folder"
      wall[k]+="$MEASURED_MS "
      cpu[k]+="$MEASURED_CPU_MS "
      rss[k]+="$MEASURED_RSS_KB "
    done
  done
  echo "   $runs runs each, in turn, after one warm-up run each; output to /dev/null"
  local -a medians
  for ((k = 0; k < count; k++)); do
    # shellcheck disable=SC2086  # the lists are numbers separated by blanks
    medians[k]=$(median ${wall[k]})
    # shellcheck disable=SC2086
    printf '   %-22s median %9.1f ms  (runs: %s)  cpu median %6.0f ms  peak memory %7.1f MiB\n' \
      "${names[k]}" "${medians[k]}" "$(echo ${wall[k]} | awk '{ for (i = 1; i <= NF; i++) printf "%s%.0f", (i > 1 ? " " : ""), $i }')" \
      "$(median ${cpu[k]})" "$(mib "$(max ${rss[k]})")"
  done
  local ratio verdict
  for k in 0 1; do
    ratio=$(awk -v c="${medians[k]}" -v r="${medians[2]}" 'BEGIN { printf "%.3f", c / r }')
    if awk -v x="$ratio" -v t="$target" 'BEGIN { exit !(x <= t) }'; then
      verdict="meets the target <= $target"
    else
      verdict="MISSES the target <= $target"
      [ "$k" -eq 0 ] && failed=1
    fi
    printf '   ratio %-22s / rg: %s (%s)\n' "${names[k]}" "$ratio" "$verdict"
  done
}

# compare_cycles LABEL FOLDER: "pasdeps-cli cycles" (the unit graph: every
# source file lexed, components and shortest cycles) against the tree on the
# same folder, in turns like above; status 4 (cycles found) is no failure.
cycles_target=1.2
compare_cycles() {
  local label=$1 folder=$2 i k
  local -a wall cpu rss medians
  local -a commands=("pasdeps-cli FOLDER" "pasdeps-cli cycles FOLDER")
  local sources
  sources=$(find "$folder" -type f \( -iname '*.pas' -o -iname '*.pp' -o -iname '*.p' \
    -o -iname '*.lpr' -o -iname '*.dpr' \) | wc -l)
  echo "== $label: cycles (reads all $sources Pascal sources) against the tree (*.pas only)"
  for ((i = 0; i <= runs; i++)); do  # run 0 is the warm-up
    for ((j = 0; j < 2; j++)); do
      k=$(((i + j) % 2))
      if [ "$k" -eq 0 ]; then
        run_measured /dev/null "$work/err" "$cli" "$folder"
      else
        run_measured /dev/null "$work/err" "$cli" cycles "$folder"
      fi
      if [ "$MEASURED_STATUS" -ne 0 ] && ! { [ "$k" -eq 1 ] && [ "$MEASURED_STATUS" -eq 4 ]; }; then
        echo "   ${commands[k]} exited $MEASURED_STATUS: $(head -n 1 "$work/err")"
        failed=1
      fi
      [ "$i" -eq 0 ] && continue
      wall[k]+="$MEASURED_MS "
      cpu[k]+="$MEASURED_CPU_MS "
      rss[k]+="$MEASURED_RSS_KB "
    done
  done
  for k in 0 1; do
    # shellcheck disable=SC2086
    medians[k]=$(median ${wall[k]})
    # shellcheck disable=SC2086
    printf '   %-28s median %9.1f ms  cpu median %6.0f ms  peak memory %7.1f MiB\n' \
      "${commands[k]}" "${medians[k]}" "$(median ${cpu[k]})" "$(mib "$(max ${rss[k]})")"
  done
  local ratio verdict
  ratio=$(awk -v c="${medians[1]}" -v t="${medians[0]}" 'BEGIN { printf "%.3f", c / t }')
  if awk -v x="$ratio" -v t="$cycles_target" 'BEGIN { exit !(x <= t) }'; then
    verdict="meets the target <= $cycles_target"
  else
    verdict="MISSES the target <= $cycles_target"
    failed=1
  fi
  printf '   ratio cycles / tree: %s (%s)\n' "$ratio" "$verdict"
}

compare "Free Pascal sources" "$fpcsrc" 0.8
compare "generated $generated_units units" "$generated" 1.0
compare "generated $generated_units small units" "$generated_small" 1.0
compare "generated $generated_units small units, numbered names" "$generated_numbered" 1.0
compare_cycles "Free Pascal sources" "$fpcsrc"
compare_cycles "generated $generated_units units" "$generated"

exit "$failed"
