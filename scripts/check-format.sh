#!/usr/bin/env bash
# Fails when a C++ source differs from what the checked-in .clang-format makes
# of it, and names the files. `scripts/check-format.sh --fix` reformats them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
# Outside a git work tree (or without git) nothing is listed: that must not
# pass as "everything formatted".
if [ "${#sources[@]}" -eq 0 ]; then
  echo "format: git lists no C++ sources in $root; cannot check the format" >&2
  exit 1
fi
if [ "${1:-}" = --fix ]; then
  clang-format -i "${sources[@]}"
  exit 0
fi
unformatted=()
for f in "${sources[@]}"; do
  clang-format "$f" | cmp -s - "$f" || unformatted+=("$f")
done
if [ "${#unformatted[@]}" -gt 0 ]; then
  echo "format: these files differ from .clang-format (scripts/check-format.sh --fix):" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  exit 1
fi
echo "format: ${#sources[@]} sources as .clang-format has them"
