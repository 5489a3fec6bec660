#!/usr/bin/env bash
# Checks that every source is formatted with the checked-in .clang-format,
# then sets up, builds and runs every test: once as a normal build, once under
# AddressSanitizer and UndefinedBehaviorSanitizer; then the core's tests
# (memory, platform and analysis, where files are read on several threads) under
# ThreadSanitizer. Ends with one line that counts the tests of every run
# ("N passed, N failed, N skipped"); exits non-zero when any failed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
jobs=$(nproc)

echo "== format"
"$root/scripts/check-format.sh"
echo "== layers"
"$root/scripts/check-layers.sh"

# Each run leaves an XML report; scripts/test-summary.py counts them. A run
# prints its build's progress and one line of counts; a failed test's output
# and a skipped test's reason come in the summary at the end, whose last
# line is "N passed, N failed[, N skipped]" over every run.
results="$root/build/test-results"
rm -rf "$results"
mkdir -p "$results"
reports=()

run_suite() {
  local label="$1" build="$2"; shift 2
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug "$@" >/dev/null
  cmake --build "$build" -j"$jobs"
  ctest --test-dir "$build" -j"$jobs" -Q --output-junit "$results/$label.xml" || true
  reports+=("$label=$results/$label.xml")
  python3 "$root/scripts/test-summary.py" --run "$label=$results/$label.xml" || true
}

echo "== tests"
run_suite plain "$root/build/test"
echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite asan "$root/build/asan" -DPASDEPS_SANITIZE=ON
echo "== core tests under ThreadSanitizer"
tsan="$root/build/tsan"
cmake -S "$root" -B "$tsan" -DCMAKE_BUILD_TYPE=Debug -DPASDEPS_TSAN=ON -DPASDEPS_BUILD_GUI=OFF >/dev/null
cmake --build "$tsan" -j"$jobs" --target memory_tests platform_tests analysis_tests
for suite in memory/memory_tests platform/platform_tests analysis/analysis_tests; do
  name="tsan-$(basename "$suite")"
  TSAN_OPTIONS=halt_on_error=1 "$tsan/tests/$suite" --gtest_brief=1 \
    --gtest_output="xml:$results/$name.xml" >"$results/$name.log" 2>&1 || true
  reports+=("$name=$results/$name.xml,$results/$name.log")
  python3 "$root/scripts/test-summary.py" --run "$name=$results/$name.xml,$results/$name.log" || true
done

echo "== summary"
python3 "$root/scripts/test-summary.py" "${reports[@]}"
