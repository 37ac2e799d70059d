#!/usr/bin/env bash
# Builds FreeImage.dll from Debian bookworm's source packages of freeimage,
# libjpeg-turbo, libpng1.6 and tiff (see DESIGN.md, "Build and run"), 32-bit
# (win32, the default) or 64-bit (win64). The DLL is cached outside the checkout,
# keyed by the source versions and the architecture; the last line of stdout is
# its absolute path:   dll=$(scripts/build-freeimage.sh [win32|win64] | tail -1)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
arch=${1:-win32}
case "$arch" in
    win32) triplet=i686-w64-mingw32 toolchain=$here/../cmake/toolchain-mingw32.cmake ;;
    win64) triplet=x86_64-w64-mingw32 toolchain=$here/../cmake/toolchain-mingw64.cmake ;;
    *) echo "usage: build-freeimage.sh [win32|win64]" >&2; exit 2 ;;
esac
cache=${KG_CACHE_DIR:-$HOME/.cache/kelvora}
# The /bookworm suffix matters: newer security versions are not downloadable here.
sources=(freeimage/bookworm libjpeg-turbo/bookworm libpng1.6/bookworm tiff/bookworm)
# Bump when the recipe below changes, so a cached DLL is not reused.
recipe=2

log() { echo "build-freeimage ($arch): $*" >&2; }

# The key needs only apt's index, so a cache hit costs no download.
dscs=$(apt-get source --print-uris "${sources[@]}" 2>/dev/null | awk '$2 ~ /\.dsc$/ {print $2}' | sort)
[ "$(wc -l <<<"$dscs")" = 4 ] || { log "cannot resolve the source packages (deb-src enabled?)"; exit 1; }
# The 32-bit key predates the 64-bit build and stays as it was.
arch_line=""
[ "$arch" = win32 ] || arch_line="arch $arch"$'\n'
key=$(printf '%s\nrecipe %s\n%s' "$dscs" "$recipe" "$arch_line" | sha256sum | cut -c1-16)

mkdir -p "$cache"
cache=$(cd "$cache" && pwd)
dest=$cache/freeimage-$key
dll=$dest/FreeImage.dll

# Two build trees may configure at once; let the second wait for the first.
exec 9>"$cache/freeimage-$key.lock"
flock 9
if [ -f "$dll" ]; then
    echo "$dll"
    exit 0
fi

work=$(mktemp -d "$cache/freeimage-work.XXXXXX")
trap 'rm -rf "$work"' EXIT
logfile=$cache/freeimage-$key.log
: >"$logfile"
jobs=${KG_JOBS:-$(nproc)}

# Runs a step with its output in the log; on failure shows the log tail.
step() {
    local what=$1; shift
    log "$what"
    if ! "$@" >>"$logfile" 2>&1; then
        log "FAILED: $what (log: $logfile)"
        tail -n 40 "$logfile" >&2
        exit 1
    fi
}

cd "$work"
step "downloading sources: ${dscs//$'\n'/ }" apt-get source --download-only "${sources[@]}"
for d in *.dsc; do
    step "unpacking $d" dpkg-source -x "$d"
done
src() { find "$work" -mindepth 1 -maxdepth 1 -type d -name "$1-*" | head -1; }
fi_src=$(src freeimage) jpeg_src=$(src libjpeg-turbo) png_src=$(src libpng1.6) tiff_src=$(src tiff)

# Static zlib by full path, so nothing links zlib1.dll.
zlib_inc=/usr/$triplet/include
zlib_lib=/usr/$triplet/lib/libz.a
[ -f "$zlib_lib" ] || { log "missing $zlib_lib (libz-mingw-w64-dev)"; exit 1; }

# Only the static library targets are built, used in place (no install step);
# the prefix just keeps libjpeg-turbo's configure off its c:/ default.
cmake_lib() {   # <name> <source dir> <target> <cmake options...>
    local name=$1 dir=$2 target=$3; shift 3
    step "configuring $name" cmake -G Ninja -S "$dir" -B "$work/build-$name" \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$work/prefix" "$@"
    step "building $name" cmake --build "$work/build-$name" --target "$target" -j "$jobs"
}

cmake_lib libjpeg-turbo "$jpeg_src" jpeg-static \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=ON
cmake_lib libpng "$png_src" png_static \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF \
    -DZLIB_INCLUDE_DIR="$zlib_inc" -DZLIB_LIBRARY="$zlib_lib"
cmake_lib libtiff "$tiff_src" tiff \
    -DBUILD_SHARED_LIBS=OFF -Dtiff-tools=OFF -Dtiff-tests=OFF -Dtiff-contrib=OFF -Dtiff-docs=OFF \
    -Dcxx=OFF -Djpeg=ON -Dold-jpeg=ON -Djbig=OFF -Dlerc=OFF -Dlzma=OFF -Dzstd=OFF \
    -Dwebp=OFF -Dlibdeflate=OFF -Dzlib=ON -Dpixarlog=ON \
    -DZLIB_INCLUDE_DIR="$zlib_inc" -DZLIB_LIBRARY="$zlib_lib" \
    -DJPEG_INCLUDE_DIR="$jpeg_src;$work/build-libjpeg-turbo" \
    -DJPEG_LIBRARY="$work/build-libjpeg-turbo/libjpeg.a"

# Generated headers (jconfig.h, pnglibconf.h, tiffconf.h) live in the build trees.
dep_cflags="-I$jpeg_src -I$work/build-libjpeg-turbo -I$png_src -I$work/build-libpng \
-I$tiff_src/libtiff -I$work/build-libtiff/libtiff -I$zlib_inc"
dep_libs="$work/build-libtiff/libtiff/libtiff.a $work/build-libpng/libpng16.a \
$work/build-libjpeg-turbo/libjpeg.a $zlib_lib"

step "building FreeImage.dll" make -f "$here/freeimage/Makefile" -j "$jobs" \
    FI="$fi_src" OUT="$work/out" DEP_CFLAGS="$dep_cflags" DEP_LIBS="$dep_libs" TRIPLET="$triplet"

# Refuse a DLL that would need a toolchain DLL next to it.
imports=$($triplet-objdump -p "$work/out/FreeImage.dll" | sed -n 's/^\s*DLL Name: //p' | tr '\n' ' ')
if grep -qiE 'libgcc|libstdc|libwinpthread|zlib1|libpng|libjpeg|libtiff' <<<"$imports"; then
    log "FreeImage.dll imports a non-system DLL: $imports"
    exit 1
fi

mkdir -p "$dest"
cp "$work/out/FreeImage.dll" "$dll.tmp"
mv "$dll.tmp" "$dll"
log "done ($(stat -c %s "$dll") bytes; imports: $imports)"
echo "$dll"
