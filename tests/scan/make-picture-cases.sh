#!/bin/sh
# Writes the pictures whose measure the scan's tests check, each as its usual writer makes it
# (ImageMagick, icoutils, libtiff's tiffcp) or, where no installed writer makes it, by hand from
# the format documents (make-picture-cases.py); each is read back by another reader (identify,
# icotool -l) before the tests take it. One line of the table below per picture: its file name
# (the format is the name's start) and the command that writes it to $out. Also writes
# raw-*.dib: the DIBs of icon and cursor files without their directory, as programs hold them.
# Made again when missing or when this script or make-picture-cases.py changed.
#   make-picture-cases.sh <folder>
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/fixture-table.sh"
dir=$1
stamp=$(cat "$0" "$here/make-picture-cases.py" | cksum)
[ -f "$dir/made" ] && [ "$(cat "$dir/made")" = "$stamp" ] && exit 0
rm -rf "$dir"
mkdir -p "$dir/work"
cd "$dir/work"

convert -seed 4 -size 80x60 plasma:fractal -depth 8 photo.ppm
convert -seed 6 -size 32x32 plasma: -alpha set -channel A -fx 'i/w' +channel icon32.png
convert -seed 7 -size 16x16 plasma: -alpha off icon16.png
convert -seed 8 -size 48x48 plasma: -alpha set -channel A -fx 'j/h' +channel icon48.png
convert icon32.png -alpha off -monochrome mono32.png
convert rose: -compress none page1.tif
convert -size 30x20 xc:navy -depth 8 -compress lzw page2.tif
tiffcp page1.tif page2.tif pages.tif

make_table <<'TABLE'
tif-pages.tif|cp pages.tif "$out"
bmp-bmp3.bmp|convert rose: bmp3:"$out"
bmp-core-12.bmp|convert rose: bmp2:"$out"
cur-sizes.cur|icotool -c --cursor -X 1 -Y 2 -o "$out" icon16.png icon32.png icon48.png
cur-two-32.cur|convert icon32.png -alpha off icon32x.png && icotool -c --cursor -X 3 -Y 4 -o "$out" icon32x.png icon16.png
ico-32-24bit.ico|icotool -c -b 24 -o "$out" icon32.png
ico-32-32bit.ico|icotool -c -b 32 -o "$out" icon32.png
ico-32-8bit.ico|convert icon32.png -alpha off -colors 200 icon32p.png && icotool -c -b 8 -o "$out" icon32p.png
cur-32-mono.cur|icotool -c --cursor -X 5 -Y 6 -b 1 -o "$out" mono32.png
cur-48.cur|icotool -c --cursor -X 7 -Y 8 -o "$out" icon48.png
TABLE
python3 "$here/make-picture-cases.py" photo.ppm pages.tif ..

# The 32x32 images of the icons and of the monochrome cursor, without their directory.
for f in ico-32-24bit ico-32-32bit ico-32-8bit cur-32-mono; do
    tail -c +23 "../$f.$(echo "$f" | cut -c1-3)" > "../raw-$f.dib"
done
# A bitmap that states 13,376,310 bytes and holds its own 9,806.
{ head -c 2 ../bmp-bmp3.bmp; printf '\066\033\314\000'; tail -c +7 ../bmp-bmp3.bmp; } > ../big-stated.bmp

# 400 small GIF87a pictures as netpbm writes them, tiles of one ImageMagick plasma, and two GIF89a
# as ImageMagick writes them (its GIF writer takes a fifth of a second a picture, netpbm's a
# hundredth); each read back by identify whole and without its last byte, the one-byte trailer.
convert -seed 9 -size 200x160 plasma:fractal -colors 32 +dither tiles.png
convert tiles.png -crop 10x8 +repage +adjoin png:tile-%03d.png
mkdir -p ../tiles cut
for f in tile-*.png; do n=${f#tile-}; pngtopnm "$f" | ppmtogif 2>/dev/null > "../tiles/${n%.png}.gif"; done
convert -seed 10 -size 21x13 plasma: -colors 40 ../gif-89a-a.gif
convert -seed 11 -size 17x19 gradient:red-blue -colors 24 ../gif-89a-b.gif
for f in ../tiles/*.gif ../gif-89a-*.gif; do
    [ "$(tail -c 1 "$f" | od -An -tx1 | tr -d ' ')" = 3b ] || { echo "$f ends in no trailer" >&2; exit 1; }
    head -c -1 "$f" > "cut/$(basename "$f")"
done
[ "$(ls ../tiles | wc -l)" = 400 ]
[ "$(identify ../tiles/*.gif ../gif-89a-*.gif cut/*.gif | grep -c ' GIF ')" = 804 ]

# Each read back by another reader.
for f in ../tif-*.tif ../bmp-*.bmp; do identify "$f" > /dev/null; done
for f in ../cur-*.cur ../ico-*.ico; do icotool -l "$f" > /dev/null; done
[ "$(icotool -l ../cur-sizes.cur | wc -l)" = 3 ]
[ "$(od -An -tu4 -j14 -N4 ../bmp-core-12.bmp)" -eq 12 ]            # the core header
[ "$(od -An -tu4 -j30 -N4 ../cur-48.cur)" -eq 96 ]                 # the DIB's height, doubled
icotool -l ../cur-48.cur | grep -q -- '--cursor --index=1 --width=48 --height=48'
cd ..
rm -rf work
echo "$stamp" > made
