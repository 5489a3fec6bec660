#!/usr/bin/env bash
# Runs the lexer and the module reader on random and mutated input under
# AddressSanitizer and UndefinedBehaviorSanitizer: a libFuzzer target built with
# clang where clang can build one, else a plain random driver built with g++.
# Prints how many inputs ran. A crash, a leak or a finding of either sanitizer
# stops the run with status 1 and leaves the input in the work folder.
#
#   bench/fuzz-lexer.sh [SECONDS]      (default 60)
#   PASDEPS_FUZZ_DIR   work folder (default /tmp/pasdeps-fuzz-lexer)
#   PASDEPS_FUZZ_PLAIN=1  use the plain driver even where libFuzzer works
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
work=${PASDEPS_FUZZ_DIR:-/tmp/pasdeps-fuzz-lexer}
mkdir -p "$work/corpus"

sources=("$repo/bench/LexerFuzzTarget.cpp" "$repo/analysis/PascalLexer.cpp"
         "$repo/analysis/ModuleSource.cpp" "$repo/analysis/UnitGraph.cpp" "$repo/platform/ByteSource.cpp"
         "$repo/platform/Errors.cpp")
flags=(-std=c++20 -O1 -g -fno-omit-frame-pointer -I"$repo" -fno-sanitize-recover=undefined)

# Seeds: the small sources of the repository's examples.
find "$repo/examples" -name '*.pas' -size -64k -exec cp {} "$work/corpus/" \;
# And sources with conditional groups, which the module reader follows branch
# by branch after the header.
printf '%s\n' 'program Q; uses {$ifdef X} A {$else} B {$endif}, C{$IFDEF Y}.D{$ENDIF};' \
  >"$work/corpus/conditional-program.pas"
printf '%s\n' 'unit W; interface {$IFDEF K} uses KOL; {$ELSE} implementation uses SysUtils; {$ENDIF}' \
  'uses {$IF A} X; {$ELSEIF B} Y, {$IFNDEF C} Z, {$IFEND} {$ENDIF} const implementation' \
  >"$work/corpus/conditional-unit.pas"
printf '%s\n' 'unit M; interface uses A (*$IFOPT R+*), B (*$ENDIF*) {$ENDIF} {$ELSE} {$IFC X} C; {$IFDEF' \
  >"$work/corpus/conditional-open.pas"

probe=$work/probe.cpp
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' >"$probe"
if [ "${PASDEPS_FUZZ_PLAIN:-0}" != 1 ] && command -v clang++ >/dev/null &&
   clang++ -fsanitize=fuzzer,address,undefined "$probe" -o "$work/probe" 2>/dev/null; then
  echo "== libFuzzer target (clang++), $seconds s"
  clang++ "${flags[@]}" -fsanitize=fuzzer,address,undefined "${sources[@]}" -o "$work/fuzz-lexer"
  cd "$work"
  # Inputs up to 40,000 bytes from the start (no slow growth of the length),
  # so that they cross the lexer's 16 KiB chunks.
  ./fuzz-lexer -max_total_time="$seconds" -max_len=40000 -len_control=0 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 corpus 2>"$work/log" || { tail -n 40 "$work/log"; exit 1; }
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log")
  echo "libFuzzer: $runs inputs in $seconds s (log: $work/log)"
else
  echo "== plain random driver (g++, no libFuzzer), $seconds s"
  g++ "${flags[@]}" -fsanitize=address,undefined "${sources[@]}" "$repo/bench/LexerFuzzDriver.cpp" \
    -o "$work/fuzz-lexer-plain"
  "$work/fuzz-lexer-plain" "$seconds"
fi
