#!/usr/bin/env bash
# Writes the manual pages desktop/pasdeps-cli.1 and desktop/pasdeps.1 from the
# programs' own --help texts, so that the two never say different things.
#
#   scripts/man-pages.sh CLI [WINDOW]           rewrite the pages from the programs
#   scripts/man-pages.sh --check CLI [WINDOW]   exit 1 when a page differs
#
# CLI is the built pasdeps-cli, WINDOW the built pasdeps (left out: the page
# of the window is not touched). A page is its program's help, each
# subcommand's help in a section of its own, in roff's no-fill mode.
set -euo pipefail

check=0
if [ "${1:-}" = --check ]; then
  check=1
  shift
fi
if [ $# -lt 1 ] || [ $# -gt 2 ] || [ ! -x "$1" ] || { [ $# -eq 2 ] && [ ! -x "$2" ]; }; then
  echo "usage: $0 [--check] PATH-TO-pasdeps-cli [PATH-TO-pasdeps]" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)

# Help text as roff lines: backslashes and minus signs escaped, a line that
# starts with a control character protected.
roff_text() {
  sed -e 's/\\/\\e/g' -e 's/-/\\-/g' -e "s/^\([.']\)/\\\\\&\1/"
}

# The help without its usage lines (they make the synopsis).
body() {
  awk 'NR == 1 && /^Usage: / { usage = 1; next } usage && /^       / { next } { usage = 0; print }' |
    sed '1{/^$/d}'
}

synopsis() {
  grep -E '^(Usage: |       )' | head -n 20 | sed -E 's/^(Usage: |       )//' | awk '/^[^ ]/' |
    roff_text | sed -e 's/^/.br\n/' | sed '1d'
}

page_of_cli() {
  local cli=$1 version help
  version=$("$cli" --version | awk '{print $2}')
  help=$("$cli" --help)
  printf '.TH PASDEPS\\-CLI 1 "" "pasdeps %s" "User Commands"\n' "$version"
  printf '.SH NAME\n'
  printf 'pasdeps\\-cli \\- Pascal unit dependencies: the result tree, cycles, unused units, external names\n'
  printf '.SH SYNOPSIS\n'
  printf '%s\n' "$help" | synopsis
  printf '.SH DESCRIPTION\n.nf\n'
  printf '%s\n' "$help" | body | roff_text
  printf '.fi\n.SH SUBCOMMANDS\n'
  # The subcommands as the help lists them: the first word of each line of
  # the indented list after the paragraph that starts with "Subcommands".
  local names
  names=$(printf '%s\n' "$help" |
    awk '/^Subcommands/ { on = 1; next } on && /^  [a-z]/ { print $1; seen = 1; next }
         seen && !/^  / { on = 0 }')
  for name in $names; do
    printf '.SS %s\n.nf\n' "$name"
    "$cli" "$name" --help | roff_text
    printf '.fi\n'
  done
  printf '.SH SEE ALSO\n.BR pasdeps (1)\n'
}

page_of_window() {
  local window=$1 version help
  version=$("$window" --version | awk '{print $2}')
  help=$("$window" --help)
  printf '.TH PASDEPS 1 "" "pasdeps %s" "User Commands"\n' "$version"
  printf '.SH NAME\n'
  printf 'pasdeps \\- the window that shows which Pascal units use which\n'
  printf '.SH SYNOPSIS\n'
  printf '%s\n' "$help" | synopsis
  printf '.SH DESCRIPTION\n.nf\n'
  printf '%s\n' "$help" | body | roff_text
  printf '.fi\n.SH SEE ALSO\n.BR pasdeps\\-cli (1)\n'
}

differ=0
write_or_check() {
  local page=$1 file=$root/desktop/$2
  if [ "$check" = 1 ]; then
    if ! diff -u "$file" <(printf '%s\n' "$page") >&2; then
      echo "man-pages: desktop/$2 is not the programs' help; run scripts/man-pages.sh" >&2
      differ=1
    fi
  else
    printf '%s\n' "$page" > "$file"
  fi
}

write_or_check "$(page_of_cli "$1")" pasdeps-cli.1
if [ $# -eq 2 ]; then
  write_or_check "$(page_of_window "$2")" pasdeps.1
fi
exit "$differ"
