#!/usr/bin/env bash
# Draws the viewer's toolbar pictures with ImageMagick (run by hand; the results are kept in
# this folder and compiled in by FindWindows.rc).
set -euo pipefail
cd "$(dirname "$0")"

# Glyphs on a 16-unit grid, drawn at 24 pixels.
declare -A glyph
glyph[BACK]="fill #2a6fd6 stroke #20509a polygon 1,8 8,2 8,6 15,6 15,10 8,10 8,14"
glyph[NEXT]="fill #2a6fd6 stroke #20509a polygon 15,8 8,2 8,6 1,6 1,10 8,10 8,14"
glyph[CLIPBOARD]="fill #c89050 stroke #704818 rectangle 2,2 14,15 fill white rectangle 4,4 12,13 fill #707070 rectangle 5,1 11,3"
glyph[WALLPAPER]="fill #80c0f0 stroke #20509a rectangle 1,2 15,13 fill #2a9a4a stroke none polygon 2,12 7,6 11,12 fill #f0c040 circle 12,5 12,4"
glyph[SAVEAS]="fill #3a60a0 stroke #20305a rectangle 1,1 15,15 fill white stroke none rectangle 4,2 12,7 fill #c0c8d8 rectangle 4,10 12,15 fill #3a60a0 rectangle 9,3 11,6"
glyph[CLOSE]="fill #d02020 stroke #901010 circle 8,8 8,1 stroke white stroke-width 2 line 5,5 11,11 line 11,5 5,11"

for g in "${!glyph[@]}"; do
    convert -size 24x24 xc:none -draw "scale 1.5,1.5 ${glyph[$g]}" "VIEW_$g.ico"
done
