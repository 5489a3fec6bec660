#!/usr/bin/env bash
# Re-checks tests/data/compiler-reading/cases.txt against the real compiler:
# compiles each case's main.pp with Debian's Free Pascal 3.2.2 for x86_64
# Linux and compares the units its main.ppu records (ppudump) with the
# case's "expect:" line. Prints one line a case; exits 1 when any differs.
#
#   bench/compiler-table.sh [CASE-NAME...]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
table="$root/tests/data/compiler-reading/cases.txt"
rtl="/usr/lib/x86_64-linux-gnu/fpc/3.2.2/units/x86_64-linux/rtl"
command -v fpc > /dev/null && command -v ppudump > /dev/null ||
  { echo "compiler-table: needs fpc and ppudump (fp-compiler, fp-utils)" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Splits the table into a folder per case: its files, "options", "expect".
awk -v root="$work" '
  function flush() { if (file != "") close(file); file = "" }
  /^=== / { flush(); dir = root "/" $2; system("mkdir -p \"" dir "\""); next }
  /^options:/ { flush(); sub(/^options: */, ""); print > (dir "/options"); close(dir "/options"); next }
  /^expect:/ { flush(); sub(/^expect: */, ""); print > (dir "/expect"); close(dir "/expect"); next }
  /^--- / {
    flush(); file = dir "/" $2
    sub(/\/[^\/]*$/, "", $2); if ($2 != "" && index(file, "/" $2 "/")) system("mkdir -p \"" dir "/" $2 "\"")
    printf "" > file; next
  }
  file != "" { print >> file }
' "$table"

status=0
for dir in "$work"/*/; do
  name="$(basename "$dir")"
  if [ $# -gt 0 ] && [[ " $* " != *" $name "* ]]; then continue; fi
  for stub in ua ub uc ud ue uf ug uh; do
    printf 'unit %s;\ninterface\nimplementation\nend.\n' "$stub" > "$dir/$stub.pp"
  done
  # --unknown is ours; the compiler evaluates what we cannot.
  read -r -a options <<< "$(sed 's/--unknown *[a-z]*//' "$dir/options")"
  if ! (cd "$dir" && fpc -n -Fu"$rtl" "${options[@]}" main.pp > compile.log 2>&1); then
    echo "$name: fpc could not compile it:"
    grep -E 'Error|Fatal' "$dir/compile.log" | head -3 | sed 's/^/  /'
    status=1
    continue
  fi
  recorded="$(ppudump "$dir/main.ppu" | awk '
    /^Implementation section/ { implementation = 1 }
    /^Uses unit: / {
      unit = tolower($3)
      if (unit == "system" || unit == "objpas") next
      if (implementation) impl = impl " " unit; else intf = intf " " unit
    }
    END { sub(/^ /, "", intf); sub(/^ /, "", impl); print intf " | " impl }' | sed 's/ *$//')"
  expected="$(sed 's/ *$//' "$dir/expect")"
  if [ "$recorded" = "$expected" ]; then
    echo "$name: agrees"
  else
    echo "$name: the table says '$expected', fpc records '$recorded'"
    status=1
  fi
done
exit "$status"
