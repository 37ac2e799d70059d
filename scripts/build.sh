#!/usr/bin/env bash
# Configures and builds a tree: build.sh native|win32|win64 [target...] (default: everything).
# Installs what is missing first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/common.sh"
trap kg_on_error ERR
tree=${1:-}
shift || true
jobs=${KG_JOBS:-$(nproc)}
dir="$root/build/$tree"

[ "${KG_DEPS_DONE:-}" = 1 ] || "$root/scripts/install-deps.sh" ||
    kg_fail "installing the Debian packages (apt's messages above)"
case "$tree" in
    native)
        if [ ! -f "$dir/CMakeCache.txt" ]; then
            CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja >/dev/null ||
                kg_fail "configuring build/native (CMake's messages above)"
        fi
        ;;
    win32|win64)
        kg_say "the image library: $tree FreeImage.dll"
        dll=$("$root/scripts/build-freeimage.sh" "$tree" | tail -1) ||
            kg_fail "building the $tree FreeImage.dll (its log is named above)"
        bits=${tree#win}
        cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw$bits.cmake" \
            -DKG_FREEIMAGE_DLL="$dll" >/dev/null || kg_fail "configuring build/$tree (CMake's messages above)"
        ;;
    *) echo "usage: build.sh native|win32|win64 [target...]" >&2; exit 2 ;;
esac
targets=()
for t in "$@"; do targets+=(--target "$t"); done
kg_say "building build/$tree${targets:+ (${*})}"
cmake --build "$dir" -j "$jobs" "${targets[@]}" || kg_fail "compiling build/$tree (the compiler's messages above)"
