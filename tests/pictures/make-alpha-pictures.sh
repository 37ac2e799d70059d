#!/bin/sh
# Writes pictures with an alpha channel as their writers make them: a red disc on transparency
# as an icon of two 32-bit images (icotool), a bitmap with a 124-byte header (ImageMagick) and
# the same with the 108-byte header of the version before, and a 32-bit TGA. Made again only
# when missing.
#   make-alpha-pictures.sh <folder>
set -eu
dir=$1
stamp=$(cksum < "$0")  # made again when this script changes
[ -f "$dir/made" ] && [ "$(cat "$dir/made")" = "$stamp" ] && exit 0
rm -rf "$dir"
mkdir -p "$dir"
cd "$dir"
le32() { printf "\\$(printf %03o $(($1 & 255)))\\$(printf %03o $(($1 >> 8 & 255)))\\$(printf %03o $(($1 >> 16 & 255)))\\$(printf %03o $(($1 >> 24 & 255)))"; }
convert -size 48x48 xc:none -fill red -draw 'circle 24,24 24,12' disc48.png
convert -size 32x32 xc:none -fill red -draw 'circle 16,16 16,8' disc32.png
icotool -c -o icon-two.ico disc48.png disc32.png
icotool -c -o icon-one.ico disc32.png
convert disc32.png bmp:bitmap-v5.bmp
# The 108-byte header is the 124-byte one without its last four fields (colour profile).
size=$(wc -c < bitmap-v5.bmp)
off=$(od -An -tu4 -j10 -N4 bitmap-v5.bmp | tr -d ' ')
{
    printf 'BM'; le32 $((size - 16)); le32 0; le32 $((off - 16)); le32 108
    tail -c +19 bitmap-v5.bmp | head -c 104
    tail -c +$((off + 1)) bitmap-v5.bmp
} > bitmap-v4.bmp
convert disc32.png tga:disc.tga
# Each as another reader sees it: 32 x 32 (the icon's first image 48 x 48), with alpha.
for f in icon-two.ico bitmap-v5.bmp bitmap-v4.bmp disc.tga; do
    identify -format '%[channels]\n' "$f" | head -1 | grep -q a || { echo "$f: no alpha" >&2; exit 1; }
done
echo "$stamp" > made
