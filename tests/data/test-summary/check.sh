#!/usr/bin/env bash
# scripts/test-summary.py on a ctest report, a Google Test report and a run
# that crashed before writing its report: the counts, each failure with its
# output, each skip with its reason, and status 1.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp)
trap 'rm -f "$out"' EXIT
python3 "$here/../../../scripts/test-summary.py" plain="$here/ctest.xml" tsan="$here/gtest.xml" \
  tsan-crash="$here/missing.xml,$here/crashed.log" >"$out"
status=$?
diff -u "$here/expected.txt" "$out" || exit 1
if [ "$status" -ne 1 ]; then
  echo "test-summary: status $status with failed tests, not 1" >&2
  exit 1
fi
python3 "$here/../../../scripts/test-summary.py" plain="$here/gtest-passed.xml" >"$out" ||
  { echo "test-summary: a run without failures is no failure" >&2; exit 1; }
[ "$(cat "$out")" = "2 passed, 0 failed" ] || { cat "$out" >&2; exit 1; }
