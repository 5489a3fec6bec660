#!/usr/bin/env bash
# Times Graphviz's dot and sfdp layouts on the graph of a generated folder, as
# `pasdeps-cli graph FOLDER | dot -Tsvg` would lay it out: wall time, processor
# time and peak memory of each, dot stopped after TIMEOUT seconds.
#
#   bench/graph-layouts.sh BUILD [UNITS [TIMEOUT]]
#
# BUILD is a build folder with pasdeps-cli and pasdeps-gencorpus
# (-DPASDEPS_BUILD_BENCH=ON). Defaults: 1,000 units (four names a clause,
# about 8,000 uses), 600 seconds.
set -euo pipefail
build=${1:?usage: $0 BUILD [UNITS [TIMEOUT]]}
units=${2:-1000}
limit=${3:-600}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/bench/pasdeps-gencorpus" "$work/corpus" "$units" 4 1 small
"$build/cli/pasdeps-cli" graph -q "$work/corpus" >"$work/units.dot"
echo "graph: $(grep -c 'label=' "$work/units.dot") nodes, $(grep -c -- '->' "$work/units.dot") edges"
for layout in sfdp dot; do
  status=0
  /usr/bin/time -f "$layout: %e s wall, %U s user, %M KB peak" \
    timeout "$limit" "$layout" -Tsvg "$work/units.dot" -o "$work/$layout.svg" || status=$?
  [ "$status" = 124 ] && echo "$layout: stopped after $limit s without a picture"
done
