#!/usr/bin/env bash
# Times the scan's picture check under Wine on the tests' crafted costly pictures and on large
# pictures within the budget; prints milliseconds and peak memory for each.
# Usage: bench/run-picture-bench.sh [win32|win64]   (default: win64 where 32-bit code cannot run)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/common.sh"
tree=${1:-}
if [ -z "$tree" ]; then
    kg_probe_32bit
    [ "$KG_RUNS_32BIT" = yes ] && tree=win32 || tree=win64
fi
build="$root/build/bench-$tree"
dll=$("$root/scripts/build-freeimage.sh" "$tree" 2>/dev/null | tail -1 || true)
[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw${tree#win}.cmake" -DKG_FREEIMAGE_DLL="$dll" >/dev/null
cmake --build "$build" -j "${KG_JOBS:-$(nproc)}" --target picture_check_bench program_folder | grep -E "error|FAILED" || true
"$root/scripts/wine-prefix.sh" "$build/wineprefix" null "$tree"
export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
work=$(mktemp -d /tmp/kg-picture-bench.XXXXXX)
trap 'rm -rf "$work"; wineserver -k >/dev/null 2>&1 || true' EXIT
cd "$build/bin"
"$(kg_wine_loader "$tree")" "$build/bin/picture_check_bench.exe" "Z:$work" </dev/null
