#!/usr/bin/env bash
# Draws the main window's icons and the splash picture with ImageMagick (run by hand; the
# results are kept in this folder and compiled in by MainWindow.rc).
set -euo pipefail
cd "$(dirname "$0")"
font=DejaVu-Sans-Bold

# Format icons of the side bar (32 x 32): a tile in the group's colour with the code.
tile() {  # code colour
    convert -size 32x32 xc:none -fill "$2" -stroke '#00000040' -draw "roundrectangle 1,3 30,28 5,5" \
        -stroke none -fill white -font $font -pointsize "$3" -gravity center -annotate +0+0 "$1" \
        "FMT_$1.ico"
}
for c in ICO CUR ANI BMP JPG GIF PNG TIF WMF IFF PCX TGA PPM; do tile $c '#2a6fd6' 10; done
for c in AVI BIK FLC SWF ASF; do tile $c '#c0502a' 10; done
for c in MID MP3 WAV OGG XM; do tile $c '#2a9a4a' 10; done

# Glyphs drawn on a 16-unit grid; "scale" makes the 32-pixel versions.
declare -A glyph
glyph[SEARCHFILES]="fill white stroke #555 rectangle 2,1 10,14 stroke #20509a stroke-width 1.6 fill none circle 10,9 10,6 line 12,11 15,14"
glyph[SEARCHFOLDER]="fill #f0c040 stroke #a07010 rectangle 1,4 12,13 fill #f8d870 rectangle 1,3 6,5 stroke #20509a stroke-width 1.6 fill none circle 10,9 10,6 line 12,11 15,14"
glyph[SAVEDFILES]="fill #9ec6f0 stroke #20509a rectangle 4,1 14,10 fill #c8e0f8 rectangle 2,4 12,13 fill #2a9a4a stroke none polygon 3,12 6,8 9,12 fill #f0c040 circle 9,7 9,6"
glyph[VIEW]="fill white stroke #20509a stroke-width 1.2 ellipse 8,8 7,4 0,360 fill #20509a circle 8,8 8,6"
glyph[OPEN]="fill #2a9a4a stroke #1a6a2a polygon 4,2 14,8 4,14"
glyph[COPY]="fill white stroke #555 rectangle 1,1 9,11 rectangle 6,4 14,15"
glyph[MOVE]="fill #f0c040 stroke #a07010 rectangle 6,6 15,14 stroke #c0502a stroke-width 2 fill none line 1,4 8,4 line 6,2 8,4 line 6,6 8,4"
glyph[DELETE]="stroke #d02020 stroke-width 2.6 line 3,3 13,13 line 13,3 3,13"
glyph[DELETEALL]="stroke #d02020 stroke-width 2 line 1,3 9,11 line 9,3 1,11 line 7,5 15,13 line 15,5 7,13"
glyph[DELETESAVED]="fill #b0b0b0 stroke #505050 rectangle 4,4 12,15 rectangle 2,2 14,4 line 6,6 6,13 line 8,6 8,13 line 10,6 10,13"
glyph[CLIPBOARD]="fill #c89050 stroke #704818 rectangle 2,2 14,15 fill white rectangle 4,4 12,13 fill #707070 rectangle 5,1 11,3"
glyph[WALLPAPER]="fill #80c0f0 stroke #20509a rectangle 1,2 15,13 fill #2a9a4a stroke none polygon 2,12 7,6 11,12 fill #f0c040 circle 12,5 12,4"
glyph[SETTINGS]="fill #808890 stroke #404850 circle 8,8 8,2 fill white circle 8,8 8,6 stroke #404850 stroke-width 2 line 8,0 8,2 line 8,14 8,16 line 0,8 2,8 line 14,8 16,8"
glyph[ABOUT]="fill #2a6fd6 stroke #20509a circle 8,8 8,1 fill white stroke none rectangle 7,7 9,12 circle 8,4.5 8,3.5"
glyph[EXIT]="fill #c8a070 stroke #704818 rectangle 2,1 10,15 stroke #d02020 stroke-width 2 fill none line 7,8 15,8 line 12,5 15,8 line 12,11 15,8"
glyph[BACK]="fill #2a6fd6 stroke #20509a polygon 1,8 8,2 8,6 15,6 15,10 8,10 8,14"
glyph[CANCEL]="fill #d02020 stroke #901010 circle 8,8 8,1 stroke white stroke-width 2 line 5,5 11,11 line 11,5 5,11"
glyph[HTML]="fill white stroke #555 rectangle 2,1 14,15 stroke #2a6fd6 stroke-width 1.5 fill none line 6,5 3,8 line 3,8 6,11 line 10,5 13,8 line 13,8 10,11"
glyph[PAUSE]="fill #2a6fd6 stroke #20509a rectangle 3,2 6,14 rectangle 10,2 13,14"

draw() {  # name size scale
    convert -size "$2x$2" xc:none -draw "scale $3,$3 ${glyph[$1]}" "$4"
}
for g in "${!glyph[@]}"; do
    draw "$g" 16 1 "TB_$g.ico"
    draw "$g" 32 2 "BTN_$g.ico"
done

# Sort marks of the file list's column headers (12 x 11): down for ascending, up for descending.
convert -size 12x11 xc:none -fill '#606060' -draw "polygon 2,3 10,3 6,8" HDR_DOWN.ico
convert -size 12x11 xc:none -fill '#606060' -draw "polygon 2,8 10,8 6,3" HDR_UP.ico

# Program icon: a magnifier over a picture, 16 and 32 pixels.
convert -size 32x32 xc:none -draw "scale 2,2 fill #9ec6f0 stroke #20509a rectangle 1,1 12,11 fill #2a9a4a stroke none polygon 2,10 6,5 10,10 stroke #c0502a stroke-width 1.8 fill #ffffffa0 circle 10,10 10,6 line 13,13 15,15" main32.png
convert main32.png -resize 16x16 main16.png
convert main16.png main32.png KELGLEAN.ico
rm -f main16.png main32.png

# Splash picture, 449 x 200 pixels (6735 x 3000 twips): white to pale blue, the name, a rule.
convert -size 449x200 gradient:'#ffffff-#d8e6f8' \
    -fill '#20509a' -font $font -pointsize 26 -annotate +150+70 'Kelvora Gleaner' \
    -fill '#506080' -font DejaVu-Sans -pointsize 11 -annotate +152+92 'Pictures, sounds and video found inside files' \
    -draw "image over 30,28 96,96 'BTN_SAVEDFILES.ico'" \
    -type TrueColor BMP3:SPLASH.bmp
