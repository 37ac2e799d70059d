#!/bin/sh
# Writes TIFF pictures of the kinds the picture check must judge (compressions, sample sizes,
# planes, pages), as ImageMagick and libtiff's tiffcp write them, each read back by identify.
# One line of the table below per picture: its file name and the command that writes it to $out.
# Made again only when missing.
#   make-tiff-classes.sh <folder>
set -eu
. "$(cd "$(dirname "$0")" && pwd)/fixture-table.sh"
dir=$1
stamp=$(cksum < "$0")  # made again when this script changes
[ -f "$dir/made" ] && [ "$(cat "$dir/made")" = "$stamp" ] && exit 0
rm -rf "$dir"
mkdir -p "$dir/work"
cd "$dir/work"

convert -seed 4 -size 64x48 plasma:fractal -depth 8 photo.ppm
convert photo.ppm -compress none rgb8.tif
convert photo.ppm -monochrome page1.tif
convert photo.ppm -negate -monochrome page2.tif

make_table <<'TABLE'
jpeg-strips-rgb.tif|convert photo.ppm -compress jpeg "$out"
jpeg-strips-ycbcr.tif|tiffcp -c jpeg -r 16 rgb8.tif "$out"
jpeg-tiles-ycbcr.tif|tiffcp -c jpeg -t -w 16 -l 16 rgb8.tif "$out"
jpeg-strips-cmyk.tif|convert photo.ppm -colorspace cmyk -compress jpeg "$out"
planar16-lzw.tif|convert photo.ppm -depth 16 -interlace plane -compress lzw "$out"
planar16-none.tif|convert photo.ppm -depth 16 -interlace plane -compress none "$out"
rgb12.tif|convert photo.ppm -depth 12 -compress none "$out"
grey2.tif|convert photo.ppm -colorspace gray -depth 2 "$out"
lzw-one-strip.tif|tiffcp -c lzw -r 100000 rgb8.tif "$out"
group4-pages.tif|convert page1.tif page2.tif -compress group4 "$out"
rgb16-zip.tif|convert -seed 5 -size 64x48 plasma: -compress zip "$out"
rgb16-none.tif|convert -seed 5 -size 64x48 plasma: -compress none "$out"
rgba16.tif|convert -seed 5 -size 64x48 plasma: -alpha set -channel A -fx 'i/w' +channel -compress none "$out"
grey16.tif|convert -seed 5 -size 64x48 plasma: -colorspace gray -compress none "$out"
float32.tif|convert -seed 5 -size 64x48 plasma: -define quantum:format=floating-point -depth 32 -compress none "$out" 2>/dev/null || true
TABLE

for f in ../*.tif; do identify "$f" > /dev/null; done
cd ..
rm -rf work
echo "$stamp" > made
