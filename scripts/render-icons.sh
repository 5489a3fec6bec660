#!/usr/bin/env bash
# Renders the application's icon, desktop/icons/pasdeps.svg, as the PNG sizes
# desktops look for (desktop/icons/pasdeps-SIZE.png). Run it after changing
# the drawing and commit the PNGs: the build needs no SVG renderer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if ! command -v rsvg-convert >/dev/null; then
  echo "render-icons: rsvg-convert is missing (Debian package librsvg2-bin)" >&2
  exit 1
fi
for size in 16 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" "$root/desktop/icons/pasdeps.svg" \
    -o "$root/desktop/icons/pasdeps-$size.png"
done
