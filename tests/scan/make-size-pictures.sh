#!/bin/sh
# Writes pictures of the size classes with ImageMagick, for the scan's tests of pictures too
# large: within the limits, past the pixel budget (12 Mi pixels) and past 15 MiB. Flat colour
# for the small files of many pixels, noise for the long ones. Those whose colours it would
# have to count (bilevel, GIF and 8-bit PCX of millions of pixels take it half a minute) are
# made by the test itself. Made again when missing or when this script changed.
#   make-size-pictures.sh <folder>
set -eu
dir=$1
stamp=$(cksum < "$0")  # made again when this script changes
[ -f "$dir/made" ] && [ "$(cat "$dir/made")" = "$stamp" ] && exit 0
rm -rf "$dir"
mkdir -p "$dir"
cd "$dir"
small="-size 200x150 gradient:red-blue"
noise() { s=$1; shift; convert -size "$s" xc: -seed 7 +noise Random "$@"; }
convert $small bmp3:bmp-within.bmp
convert -size 2400x2400 xc:'rgb(10,200,90)' -type TrueColor bmp3:bmp-large.bmp  # 17 MB
convert $small -quality 90 jpg-within.jpg
convert -size 4200x4200 xc:'rgb(200,60,40)' jpg-budget.jpg
# Photos of cameras and phones: 20 MP baseline and progressive (4:2:0), 50 MP.
convert -size 5472x3648 gradient:orange-navy -quality 90 jpg-photo20.jpg
convert -size 5472x3648 gradient:orange-navy -quality 90 -sampling-factor 4:2:0 -interlace JPEG jpg-photo20-progressive.jpg
convert -size 8688x5792 gradient:orange-navy -quality 90 jpg-photo50.jpg
noise 3000x3000 -quality 100 jpg-large.jpg                               # 26 MB
convert $small -depth 8 png-within.png
convert -size 4200x4200 xc:'rgb(200,60,40)' -depth 8 png-budget.png
noise 2600x2600 -depth 8 png-large.png                                   # 20 MB
convert $small gif-within.gif
convert $small -depth 8 -compress none tif-within.tif
convert -size 4200x4200 xc:'rgb(200,60,40)' -depth 8 -compress lzw tif-budget.tif
noise 2600x2600 -depth 8 -compress none tif-large.tif                    # 20 MB, its directory last
convert $small -type TrueColor tga:tga-within.tga
convert -size 2400x2400 xc:'rgb(10,200,90)' -type TrueColor tga:tga-large.tga   # 17 MB
convert -size 4096x4096 xc:'rgb(10,200,90)' -type TrueColor tga:tga-budget.tga  # 48 MB
convert $small -depth 8 ppm-within.ppm
convert -size 2400x2400 xc:'rgb(10,200,90)' -depth 8 ppm-large.ppm      # 17 MB
convert -size 4096x4096 xc:'rgb(10,200,90)' -depth 8 ppm-budget.ppm     # 48 MB
convert $small -colors 200 -type Palette pcx-within.pcx
noise 2600x2600 pcx-large.pcx                                            # 3 planes, 25 MB
echo "$stamp" > made
