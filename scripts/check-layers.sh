#!/usr/bin/env bash
# Fails when a folder includes a header of a folder it may not use: each
# folder uses only the layers below it, never one on its own layer or above.
#   floor:      platform/, memory/           the standard library
#   core:       analysis/, settings/,        the floor
#               projects/                    (and an XML library)
#   reports:    reports/                     the core
#   front ends: cli/, ui/                    everything below, never each other
#   entry:      main.cpp                     the window
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

declare -A allowed=(
  [platform]="platform"
  [memory]="memory"
  [analysis]="analysis memory platform"
  [settings]="settings memory platform"
  [projects]="projects analysis memory platform"
  [reports]="reports analysis projects memory platform"
  [cli]="cli reports analysis projects settings memory platform"
  [ui]="ui reports analysis projects settings memory platform"
)
project_folders="${!allowed[*]} tests bench"

failures=0
for folder in "${!allowed[@]}"; do
  [ -d "$folder" ] || continue
  while IFS= read -r line; do
    file=${line%%:*}
    included=$(sed -E 's/.*#include "([^/"]+)\/.*/\1/' <<<"$line")
    # Only the project's own folders are layers; "ui_MainForm.h" and the
    # like are generated headers of the folder itself.
    [[ " $project_folders " == *" $included "* ]] || continue
    if [[ " ${allowed[$folder]} " != *" $included "* ]]; then
      echo "layers: $file includes from $included/, which $folder/ may not use" >&2
      failures=$((failures + 1))
    fi
  done < <(git ls-files "$folder/*.h" "$folder/*.cpp" | xargs -r grep -H -E '^#include "[^/"]+/' || true)
done
if grep -q -E '^#include "(cli|analysis|settings|reports|memory|platform)/' main.cpp; then
  echo "layers: main.cpp includes below the window; it starts the window only" >&2
  failures=$((failures + 1))
fi
if [ "$failures" -gt 0 ]; then
  exit 1
fi
echo "layers: every folder includes only from the layers below it"
