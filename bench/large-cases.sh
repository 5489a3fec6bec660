#!/usr/bin/env bash
# Runs pasdeps-cli on large bad inputs and reports, per case, the outcome (exit
# status, first line of standard error, units in the printed tree against the
# units the case holds), the wall time and the peak memory (max RSS):
#   - a 1 GiB file whose second uses clause never comes, so all of it is read;
#   - a single 100 MB line without a keyword or a comma;
#   - a single 100 MB line holding a uses clause of 4,000,000 names;
#   - 10,000 nested folders with a unit at several depths;
#   - 100,000 units in one folder, all naming one common unit.
# The inputs are made in a temporary folder that is removed at the end (set
# PASDEPS_LARGE_DIR to put it elsewhere than /tmp; it needs about 1.3 GB).
# Each run is limited to PASDEPS_LARGE_MEMORY_KB of address space (default
# 8 GiB) and PASDEPS_LARGE_TIMEOUT seconds (default 600), so that a runaway
# shows as a failed case instead of taking the machine down. Not run in CI.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${PASDEPS_COMPARE_BUILD:-/tmp/pasdeps-compare-build}
memory_kb=${PASDEPS_LARGE_MEMORY_KB:-8388608}
timeout_s=${PASDEPS_LARGE_TIMEOUT:-600}

# shellcheck source=bench/script-helpers.sh
source "$repo/bench/script-helpers.sh"

echo "== building pasdeps-cli (Release) in $build"
build_release "$build" pasdeps-cli
cli=$build/cli/pasdeps-cli

work=$(mktemp -d "${PASDEPS_LARGE_DIR:-/tmp}/pasdeps-large-XXXXXX")
trap 'rm -rf "$work"' EXIT

# try LABEL FOLDER EXPECTED-UNITS [OPEN-FILES-LIMIT]: runs the command line on
# FOLDER and reports.
try() {
  local label=$1 folder=$2 expected=$3 open_files=${4:-}
  run_measured "$work/out" "$work/err" timeout --kill-after=10 "$timeout_s" \
    bash -c 'ulimit -v "$1"; if [ -n "$4" ]; then ulimit -n "$4"; fi; exec "$2" "$3"' \
    limit "$memory_kb" "$cli" "$folder" "$open_files"
  local units first_error error_lines
  units=$(grep -c -v '^ ' "$work/out" || true)
  error_lines=$(wc -l <"$work/err")
  # Long paths are shortened in the middle so that the reason at the end shows.
  first_error=$(head -n 1 "$work/err" | awk '{ print (length($0) > 200 ? substr($0, 1, 90) " ... " substr($0, length($0) - 89) : $0) }')
  echo "== $label"
  echo "   exit status:  $MEASURED_STATUS$([ "$MEASURED_STATUS" -eq 124 ] && echo ' (timed out)' || true)"
  echo "   stderr:       ${first_error:--}$([ "$error_lines" -gt 1 ] && echo " (and $((error_lines - 1)) more lines)" || true)"
  echo "   units shown:  $units of $expected"
  echo "   wall time:    $(awk -v ms="$MEASURED_MS" 'BEGIN { printf "%.2f", ms / 1000 }') s"
  echo "   peak memory:  $(mib "$MEASURED_RSS_KB") MiB"
  rm -f "$work/out" "$work/err"
}

echo "== making the inputs in $work"

# 1 GiB: the first clause opens at once, the second never comes, so nothing
# lets the reader stop early.
mkdir "$work/gib"
{
  printf 'unit Huge;\ninterface\nuses SysUtils;\n'
  # yes ends by SIGPIPE when head has enough, which is no failure here.
  { yes 'x := x + 1; { filler line without a keyword }' || true; } | head -c 1073741824
  printf '\nend.\n'
} >"$work/gib/Huge.pas"
try "a 1 GiB file" "$work/gib" 1
rm -rf "$work/gib"

# 100 MB on one line, nothing in it to find.
mkdir "$work/line"
{
  printf 'unit Filler;\n'
  head -c 104857600 /dev/zero | tr '\0' 'x'
  printf '\nend.\n'
} >"$work/line/Filler.pas"
try "a single 100 MB line without a keyword" "$work/line" 1
rm -rf "$work/line"

# 100 MB on one line that is a uses clause: every name becomes a unit entry.
mkdir "$work/names"
awk 'BEGIN {
  printf "unit Names;\nuses "
  for (i = 0; i < 4000000; i++) printf "LongDependencyName%07d, ", i
  printf "Last;\nend.\n"
}' >"$work/names/Names.pas"
try "a single 100 MB line holding a uses clause of 4,000,000 names" "$work/names" 1
rm -rf "$work/names"

# 10,000 nested folders "d/d/...", a unit at depths 1, 10, 100, 1000, 2000,
# 5000 and 10000. Paths grow by two bytes a level, past the system's path
# length limit (getconf PATH_MAX: usually 4096) from about level 2000 on, so
# they are made a hundred levels at a time, from inside the deepest one.
mkdir "$work/deep"
(
  cd "$work/deep"
  chunk=$(printf 'd/%.0s' $(seq 1 100))
  for ((base = 0; base < 10000; base += 100)); do
    mkdir -p "$chunk"
    for depth in 1 10 100 1000 2000 5000 10000; do
      offset=$((depth - base))
      if ((offset >= 1 && offset <= 100)); then
        rel=$(printf 'd/%.0s' $(seq 1 "$offset"))
        printf 'unit Depth%d;\ninterface\nuses Depth1;\nimplementation\nend.\n' "$depth" >"${rel}Depth$depth.pas"
      fi
    done
    cd "$chunk"
  done
)
deep_label="10,000 nested folders (units at depths 1, 10, 100, 1000, 2000, 5000, 10000)"
# The walk keeps one folder open per level, so the limit on open files
# matters: once with this shell's limit, once with the usual default of 1024.
try "$deep_label, open files limit $(ulimit -n)" "$work/deep" 7
try "$deep_label, open files limit 1024" "$work/deep" 7 1024
rm -rf "$work/deep"

# 100,000 units in one folder, each naming the next and a common unit.
mkdir "$work/flat"
(
  cd "$work/flat"
  printf 'unit Base;\ninterface\nuses U1;\nimplementation\nend.\n' >Base.pas
  for ((i = 1; i < 100000; i++)); do
    printf 'unit U%d;\ninterface\nuses Base, U%d;\nimplementation\nend.\n' "$i" "$((i + 1))" >"U$i.pas"
  done
)
try "100,000 units in one folder" "$work/flat" 100000
rm -rf "$work/flat"
