#!/usr/bin/env bash
# Runs the compiler's reading (the preprocessor with a target, its include
# files, then the lexer and the module reader on its text) on mutated input
# under AddressSanitizer and UndefinedBehaviorSanitizer, as fuzz-lexer.sh does
# for the lexer: a libFuzzer target built with clang where clang can build
# one, else the plain random driver built with g++. Each input is a module and
# up to three include files (bench/PreprocessorFuzzTarget.cpp says how); the
# seeds exercise {$IF} expressions, {$DEFINE X:=V} with {$MACRO ON}, nested
# conditionals, {$I} of files that exist, are missing or include themselves,
# and (*$...*) directives. A crash, a hang (10 s an input), a leak or a
# sanitizer's finding stops the run with status 1 and leaves the input in the
# work folder.
#
#   bench/fuzz-preprocessor.sh [SECONDS]   (default 60)
#   PASDEPS_FUZZ_DIR   work folder (default /tmp/pasdeps-fuzz-preprocessor)
#   PASDEPS_FUZZ_PLAIN=1  use the plain driver even where libFuzzer works
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
work=${PASDEPS_FUZZ_DIR:-/tmp/pasdeps-fuzz-preprocessor}
mkdir -p "$work/corpus"

sources=("$repo/bench/PreprocessorFuzzTarget.cpp" "$repo/analysis/Preprocessor.cpp"
         "$repo/analysis/DirectiveExpression.cpp" "$repo/analysis/IncludeSearch.cpp"
         "$repo/analysis/CompilerSymbols.cpp" "$repo/analysis/CompilerTargets.cpp"
         "$repo/analysis/PascalLexer.cpp" "$repo/analysis/ModuleSource.cpp"
         "$repo/analysis/UnitGraph.cpp" "$repo/platform/ByteSource.cpp" "$repo/platform/Errors.cpp"
         "$repo/platform/FileRoutines.cpp")
flags=(-std=c++20 -O1 -g -fno-omit-frame-pointer -I"$repo" -fno-sanitize-recover=undefined)

# Seeds: the first byte picks the target and settings, 0x01 separates the
# module from its include files a.inc, inc/b.inc and inc/m.pp.
seed() { printf "$2" >"$work/corpus/$1"; }
seed if-expressions '\x00unit m; interface uses {$IF defined(LINUX) and (FPC_FULLVERSION >= 30200) or not defined(X)} a, {$ELSEIF declared(Y) or (SizeOf(Pointer) = 8)} b, {$ELSE} c, {$IFEND} d; implementation end.'
seed macros '\x08program m; {$MACRO ON}{$DEFINE V:=3+4}{$DEFINE W:=V*2}{$IF W > (V - 1) div 2}uses a;{$ELSE}uses b;{$ENDIF} begin end.'
seed macros-off '\x40program m; {$DEFINE V:=3}{$IF V = 3}uses a{$ENDIF}{$IF X = 7}, b{$ENDIF}; begin end.'
seed nested '\x00unit m; interface {$IFDEF A}{$IFNDEF B}{$IF 1 > 2}x{$ELSEIF 2 > 1}{$IFDEF UNIX}uses u;{$ELSE}uses w;{$ENDIF}{$ENDIF}{$ELSE}y{$ENDIF}{$ELSE}uses z;{$ENDIF} implementation end.'
seed includes '\x20unit m; interface uses {$I a.inc} {$I b} {$INCLUDE missing.inc} last; implementation end.\x01first, {$I inc/b.inc}\x01second, (*$I m.pp*)\x01third,'
seed self-include '\x00program m; uses a {$I m.pp};\x01'
seed paren-directives '\x02unit m; interface (*$IFDEF MSWINDOWS*) uses (*$I a.inc*) w; (*$ELSE*) uses p; (*$ENDIF*) implementation end.\x01win, '
seed modes '\x00{$MODE DELPHI}unit m; { a { b } uses x; } interface {$MODESWITCH NESTEDCOMMENTS}{$IFOPT R+}uses r;{$ELSE}uses s;{$ENDIF} implementation {$R+}{$IFOPT R+}uses t;{$ENDIF} end.'
seed delphi '\x04unit m; interface {$IF CompilerVersion >= 36.0}uses {$IFDEF WIN32}x{$ELSE}y{$ENDIF}{$IFEND}; implementation end.'
seed unit-path '\x00unit m; {$UNITPATH lib;../x:/abs}{$INCLUDEPATH inc} interface uses {$I b.inc} a; implementation end.\x01\x01b,'

probe=$work/probe.cpp
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' >"$probe"
if [ "${PASDEPS_FUZZ_PLAIN:-0}" != 1 ] && command -v clang++ >/dev/null &&
   clang++ -fsanitize=fuzzer,address,undefined "$probe" -o "$work/probe" 2>/dev/null; then
  echo "== libFuzzer target (clang++), $seconds s"
  clang++ "${flags[@]}" -fsanitize=fuzzer,address,undefined "${sources[@]}" -o "$work/fuzz-preprocessor"
  cd "$work"
  # The dictionary steers mutations towards directives and their words.
  ./fuzz-preprocessor -max_total_time="$seconds" -max_len=20000 -timeout=10 -rss_limit_mb=2048 \
    -dict="$repo/bench/preprocessor.dict" -print_final_stats=1 corpus 2>"$work/log" ||
    { tail -n 40 "$work/log"; exit 1; }
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log")
  echo "libFuzzer: $runs inputs in $seconds s (log: $work/log)"
else
  echo "== plain random driver (g++, no libFuzzer), $seconds s"
  g++ "${flags[@]}" -fsanitize=address,undefined "${sources[@]}" "$repo/bench/LexerFuzzDriver.cpp" \
    -o "$work/fuzz-preprocessor-plain"
  "$work/fuzz-preprocessor-plain" "$seconds" 1 "$work/corpus"
fi
