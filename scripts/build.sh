#!/usr/bin/env bash
# Configures and builds a tree: build.sh native|win32. Installs what is missing first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tree=$1
jobs=$(nproc)

"$root/scripts/install-deps.sh"
case "$tree" in
    native)
        if [ ! -f "$root/build/native/CMakeCache.txt" ]; then
            CC=clang CXX=clang++ cmake -S "$root" -B "$root/build/native" -G Ninja >/dev/null
        fi
        ;;
    win32)
        dll=$("$root/scripts/build-freeimage.sh" | tail -1)
        cmake -S "$root" -B "$root/build/win32" -G Ninja \
            -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw32.cmake" -DKG_FREEIMAGE_DLL="$dll" >/dev/null
        ;;
    *) echo "usage: build.sh native|win32" >&2; exit 2 ;;
esac
cmake --build "$root/build/$tree" -j "$jobs"
