#!/usr/bin/env bash
# The bash completion of pasdeps-cli, run the way bash runs it on a Tab:
# subcommands as the first word, each command's options and their values,
# folders (and a subcommand's main files) elsewhere.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source /usr/share/bash-completion/bash_completion || exit 1
source "$here/../../../desktop/pasdeps-cli.bash-completion" || exit 1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src/lib" "$work/sources"
touch "$work/notes.txt" "$work/Main.lpr"
cd "$work" || exit 1

failed=0
# expect "WORDS" "EXPECTED": completes the last word of WORDS (empty after a
# trailing blank) and compares the sorted candidates.
expect() {
  local line=$1 expected=$2
  read -r -a COMP_WORDS <<<"$line"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  COMPREPLY=()
  _pasdeps_cli pasdeps-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')
  if [ "$got" != "$expected" ]; then
    echo "completion of '$line': got '$got', expected '$expected'" >&2
    failed=1
  fi
}

expect "pasdeps-cli cy" "cycles"
expect "pasdeps-cli s" "sources src"
expect "pasdeps-cli --format " "json text"
expect "pasdeps-cli graph --format " "dot graphml json"
expect "pasdeps-cli graph --direction u" "users uses"
expect "pasdeps-cli cycles --i" "--interface-only"
expect "pasdeps-cli graph --fo" "--focus --format"
expect "pasdeps-cli unused --w" "--warnings"
expect "pasdeps-cli --v" "--version"
expect "pasdeps-cli unused src/" "src/lib"
expect "pasdeps-cli check M" "Main.lpr"
expect "pasdeps-cli n" ""
exit "$failed"
