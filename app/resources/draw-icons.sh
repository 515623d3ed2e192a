#!/usr/bin/env bash
# Draws the compiled-in icons and the placeholder thumbnail. Run once by hand
# when a picture changes; the PNGs are committed.
set -euo pipefail
cd "$(dirname "$0")"
mkdir -p icons images
opts=(-define png:exclude-chunks=date,time -strip)

# Program icon: a lens with an aperture, on a rounded tile.
convert -size 64x64 xc:none \
  -fill '#1f4e79' -draw 'roundrectangle 2,2 61,61 12,12' \
  -fill '#dfe9f3' -draw 'circle 32,32 32,10' \
  -fill '#2d2d2d' -draw 'circle 32,32 32,14' \
  -fill '#3c8dbc' -draw 'circle 32,32 32,22' \
  -fill '#ffffff' -draw 'circle 27,27 27,24' \
  "${opts[@]}" icons/vantorel.png

# Open: a folder.
convert -size 32x32 xc:none \
  -fill '#c8901e' -draw 'roundrectangle 2,7 14,12 2,2' \
  -fill '#e8b13a' -draw 'roundrectangle 2,10 29,27 2,2' \
  -fill '#f6cd63' -draw 'polygon 6,14 31,14 27,27 2,27' \
  "${opts[@]}" icons/open.png

# Zoom in and out: a magnifier with a plus or a minus.
magnifier() {
  convert -size 32x32 xc:none \
    -stroke '#404040' -strokewidth 4 -draw 'line 20,20 29,29' \
    -stroke '#404040' -strokewidth 2 -fill '#e8f1fa' -draw 'circle 13,13 13,3' \
    -stroke '#1f4e79' -strokewidth 2 "$@"
}
magnifier -draw 'line 8,13 18,13' -draw 'line 13,8 13,18' "${opts[@]}" icons/zoomin.png
magnifier -draw 'line 8,13 18,13' "${opts[@]}" icons/zoomout.png

# Save: a floppy disk.
convert -size 32x32 xc:none \
  -fill '#1f4e79' -draw 'roundrectangle 3,3 28,28 3,3' \
  -fill '#e8f1fa' -draw 'rectangle 8,3 23,12' \
  -fill '#1f4e79' -draw 'rectangle 18,5 21,10' \
  -fill '#ffffff' -draw 'rectangle 7,17 24,28' \
  "${opts[@]}" icons/save.png

# Placeholder of a video frame not decoded yet: a film frame with sprocket holes.
convert -size 160x120 xc:'#303030' \
  -fill '#6b6b6b' -draw 'rectangle 20,14 139,105' \
  -fill '#8a8a8a' -draw 'polygon 20,105 62,58 88,84 108,64 139,105' \
  -fill '#b8b8b8' -draw 'circle 112,36 112,28' \
  -fill '#dcdcdc' \
  -draw 'rectangle 5,8 13,18'   -draw 'rectangle 5,32 13,42' \
  -draw 'rectangle 5,56 13,66'  -draw 'rectangle 5,80 13,90' -draw 'rectangle 5,102 13,112' \
  -draw 'rectangle 146,8 154,18' -draw 'rectangle 146,32 154,42' \
  -draw 'rectangle 146,56 154,66' -draw 'rectangle 146,80 154,90' -draw 'rectangle 146,102 154,112' \
  "${opts[@]}" images/views.png
