#!/usr/bin/env bash
# For work on one part of the tree: configures a private build tree, builds only the named
# targets and runs their tests.
# Usage: dev-test.sh <name> native|win32|win64 <target>...   e.g. dev-test.sh gif native pictures_tests
# KG_JOBS limits the parallel compile jobs (default: every core).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/common.sh"
name=$1 tree=$2
shift 2
dir="$root/build/$name-$tree"
case "$tree" in
    native)
        [ -f "$dir/CMakeCache.txt" ] || CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja >/dev/null
        ;;
    win32|win64)
        dll=$("$root/scripts/build-freeimage.sh" "$tree" 2>/dev/null | tail -1 || true)
        [ -f "$dir/CMakeCache.txt" ] || cmake -S "$root" -B "$dir" -G Ninja \
            -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw${tree#win}.cmake" -DKG_FREEIMAGE_DLL="$dll" >/dev/null
        "$root/scripts/wine-prefix.sh" "$dir/wineprefix" null "$tree"
        export WINEPREFIX="$dir/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
        wineserver -p </dev/null >/dev/null 2>&1 || true  # one already running serves as well
        "$(kg_wine_loader "$tree")" cmd /c exit </dev/null >/dev/null 2>&1
        trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
        ;;
    *) echo "usage: dev-test.sh <name> native|win32|win64 <target>..." >&2; exit 2 ;;
esac
targets=()
regex=""
for t in "$@"; do targets+=(--target "$t"); regex="${regex:+$regex|}^$t\$"; done
[ "$tree" != native ] && targets+=(--target program_folder)
cmake --build "$dir" -j "${KG_JOBS:-$(nproc)}" "${targets[@]}"
ctest --test-dir "$dir" -R "$regex" --output-on-failure --timeout 600
