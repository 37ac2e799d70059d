#!/bin/sh
# Writes pictures as their usual writers make them (ImageMagick, icoutils, netpbm), for the
# scan's tests and the recall benchmark: each must come out of a scan whole. One line of the
# table below per picture: its file name (the format is the name's start) and the command that
# writes it to $out. Made again only when missing.
#   make-real-pictures.sh <folder>
set -eu
. "$(cd "$(dirname "$0")" && pwd)/fixture-table.sh"
dir=$1
stamp=$(cksum < "$0")  # made again when this script changes
[ -f "$dir/made" ] && [ "$(cat "$dir/made")" = "$stamp" ] && exit 0
rm -rf "$dir"
mkdir -p "$dir/work"
cd "$dir/work"

# Pieces the table's pictures are made from.
convert -seed 4 -size 800x600 plasma:fractal -depth 8 photo.ppm
convert -seed 5 -size 1024x768 plasma:fractal -depth 8 wide.ppm
for i in $(seq 0 19); do convert rose: -background white -rotate $((i * 18)) -resize 70x46! "frame$i.gif"; done
convert rose: -resize 16x16! -colors 256 icon16.png
convert -seed 6 -size 32x32 plasma: -alpha set -channel A -fx 'i/w' +channel icon32.png
convert -seed 7 -size 64x64 plasma: -alpha off icon64.png
convert -seed 8 -size 256x256 plasma: -depth 8 -alpha set -channel A -fx 'j/h' +channel icon256.png
convert -seed 9 -size 48x48 plasma: -alpha set -channel A -fx 'i/w' +channel cursor48.png

# A JFIF photo with an Exif segment that carries a 160x120 thumbnail, as cameras and photo
# editors save them: the thumbnail is a JPEG without its own JFIF segment, named by the
# thumbnail fields of the Exif data's second directory.
exif_photo() {
    convert photo.ppm -quality 85 base.jpg
    convert photo.ppm -resize 160x120 -quality 75 thumbjfif.jpg
    app0=$(od -An -tu1 -j4 -N2 thumbjfif.jpg | awk '{print $1 * 256 + $2}')
    { printf '\377\330'; tail -c +$((5 + app0)) thumbjfif.jpg; } > thumb.jpg
    thumb=$(wc -c < thumb.jpg)
    le32() { printf "\\$(printf %03o $(($1 & 255)))\\$(printf %03o $(($1 >> 8 & 255)))\\$(printf %03o $(($1 >> 16 & 255)))\\$(printf %03o $(($1 >> 24 & 255)))"; }
    # TIFF header, an empty first directory pointing at the second, the second with the
    # thumbnail's offset (513) and length (514), then the thumbnail.
    {
        printf 'II*\000'; le32 8
        printf '\000\000'; le32 14
        printf '\002\000'
        printf '\001\002\004\000\001\000\000\000'; le32 44
        printf '\002\002\004\000\001\000\000\000'; le32 "$thumb"
        le32 0
        cat thumb.jpg
    } > tiff.bin
    len=$((2 + 6 + $(wc -c < tiff.bin)))
    app0photo=$(od -An -tu1 -j4 -N2 base.jpg | awk '{print $1 * 256 + $2}')
    {
        head -c $((4 + app0photo)) base.jpg
        printf '\377\341'"\\$(printf %03o $((len >> 8)))\\$(printf %03o $((len & 255)))"'Exif\000\000'
        cat tiff.bin
        tail -c +$((5 + app0photo)) base.jpg
    } > "$1"
}

make_table <<'EOF'
gif-rose.gif|convert rose: "$out"
gif-palette16.gif|convert -size 64x48 gradient:navy-gold -colors 16 "$out"
gif-wizard.gif|convert wizard: "$out"
gif-plasma-1024x768.gif|convert wide.ppm "$out"
gif-animated-20.gif|convert -delay 10 -loop 0 frame*.gif "$out"
gif-netpbm.gif|convert photo.ppm -resize 200x150 -colors 200 pnm:- | ppmtogif > "$out" 2>/dev/null
jpg-rose.jpg|convert rose: "$out"
jpg-photo-800x600.jpg|convert photo.ppm -quality 90 "$out"
jpg-progressive.jpg|convert photo.ppm -interlace Plane -quality 80 "$out"
jpg-grey.jpg|convert photo.ppm -resize 300x225 -colorspace Gray "$out"
jpg-exif-thumbnail.jpg|exif_photo "$out"
tif-plain.tif|convert rose: -compress none "$out"
tif-lzw.tif|convert photo.ppm -compress lzw "$out"
tif-zip-alpha.tif|convert icon256.png -compress zip "$out"
tif-plain-600x600.tif|convert photo.ppm -resize 600x600! -compress none "$out"
ppm-photo-800x600.ppm|cp photo.ppm "$out"
bmp-core12.bmp|convert rose: bmp2:"$out"
bmp-info40.bmp|convert rose: bmp3:"$out"
bmp-v5-124.bmp|convert rose: bmp:"$out"
bmp-v5-alpha.bmp|convert icon32.png bmp:"$out"
bmp-palette8.bmp|convert rose: -colors 200 -type Palette bmp3:"$out"
bmp-netpbm.bmp|ppmtobmp photo.ppm > "$out" 2>/dev/null
ico-16-8bit.ico|icotool -c -b 8 -o "$out" icon16.png
ico-32-alpha.ico|icotool -c -o "$out" icon32.png
ico-64-24bit.ico|icotool -c -b 24 -o "$out" icon64.png
ico-256-png.ico|icotool -c -r icon256.png -o "$out"
ico-sizes.ico|icotool -c -o "$out" icon16.png icon32.png icon64.png
cur-32.cur|convert icon32.png -alpha off icon32x.png && icotool -c --cursor -X 3 -Y 4 -o "$out" icon32x.png
cur-48-alpha.cur|icotool -c --cursor -X 1 -Y 2 -o "$out" cursor48.png
png-rose.png|convert rose: "$out"
png-palette.png|convert rose: -colors 64 -type Palette "$out"
png-alpha.png|cp icon256.png "$out"
png-netpbm.png|pnmtopng photo.ppm > "$out" 2>/dev/null
png-16bit-1000x1000.png|convert -seed 10 -size 1000x1000 xc: +noise Random -depth 16 "$out"
EOF
cd ..
rm -rf work
echo "$stamp" > made
