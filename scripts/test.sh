#!/usr/bin/env bash
# Checks that every source is formatted with the checked-in .clang-format,
# then sets up, builds and runs every test: once as a normal build, once under
# AddressSanitizer and UndefinedBehaviorSanitizer; then the core's tests
# (memory, platform and analysis, where files are read on several threads) under
# ThreadSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
jobs=$(nproc)

echo "== format"
"$root/scripts/check-format.sh"
echo "== layers"
"$root/scripts/check-layers.sh"

run_suite() {
  local build="$1"; shift
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug "$@" >/dev/null
  cmake --build "$build" -j"$jobs"
  ctest --test-dir "$build" --output-on-failure -j"$jobs"
}

echo "== tests"
run_suite "$root/build/test"
echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite "$root/build/asan" -DPASDEPS_SANITIZE=ON
echo "== core tests under ThreadSanitizer"
tsan="$root/build/tsan"
cmake -S "$root" -B "$tsan" -DCMAKE_BUILD_TYPE=Debug -DPASDEPS_TSAN=ON -DPASDEPS_BUILD_GUI=OFF >/dev/null
cmake --build "$tsan" -j"$jobs" --target memory_tests platform_tests analysis_tests
for suite in memory/memory_tests platform/platform_tests analysis/analysis_tests; do
  TSAN_OPTIONS=halt_on_error=1 "$tsan/tests/$suite" --gtest_brief=1
done
