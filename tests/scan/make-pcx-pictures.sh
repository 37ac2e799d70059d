#!/bin/sh
# Writes PCX pictures as ImageMagick and netpbm write them, for the scan's tests of PCX finds:
# 256 colours with their palette (the first entry black or not), 24-bit, grey, from 3 x 3 to a
# 14 MB 256-colour picture. Made again only when missing.
#   make-pcx-pictures.sh <folder>
set -eu
dir=$1
stamp=$(cksum < "$0")  # made again when this script changes
[ -f "$dir/made" ] && [ "$(cat "$dir/made")" = "$stamp" ] && exit 0
rm -rf "$dir"
mkdir -p "$dir"
cd "$dir"
convert -seed 2 -size 5x3 plasma: -colors 8 -type Palette pcx:pal-5x3.pcx
convert -size 70x46 gradient:red-blue -colors 200 -type Palette pcx:pal-70x46.pcx
convert -seed 1 -size 640x480 plasma: -colors 256 -type Palette pcx:pal-640x480.pcx
convert -size 3x3 xc:'rgb(200,60,40)' -type TrueColor pcx:rgb-3x3.pcx
convert -size 200x150 gradient:red-blue -colorspace Gray pcx:grey-200x150.pcx
convert -size 1023x767 xc: -seed 5 +noise Random -type TrueColor pcx:rgb-1023x767.pcx  # 2.9 MB
convert -size 1500x1100 xc: -seed 6 +noise Random -type TrueColor pcx:rgb-1500x1100.pcx  # 6.2 MB
# Random grey levels: 256 colours in 14 MB, the palette in the order netpbm counts them.
{ printf 'P5\n3400 3400\n255\n'; head -c 11560000 /dev/urandom; } > grey.pgm
ppmtopcx -8bit grey.pgm > pal-3400x3400.pcx 2>/dev/null
convert -size 160x120 gradient:green-yellow ppm:- | ppmtopcx -24bit > rgb-160x120.pcx 2>/dev/null
rm grey.pgm
echo "$stamp" > made
