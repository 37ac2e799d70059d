#!/usr/bin/env bash
# Times the saved-finds browser under Wine: a page of 200 picture thumbnails of each picture
# format, and page changes in a store of 20,000 finds of one format. Prints both.
# Usage: bench/run-browser-bench.sh [win32|win64]   (default: win64 where 32-bit code cannot run)
# KG_BENCH_BUILD names another build folder (default: build/bench-<tree>).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/common.sh"
tree=${1:-}
if [ -z "$tree" ]; then
    kg_probe_32bit
    [ "$KG_RUNS_32BIT" = yes ] && tree=win32 || tree=win64
fi
build="${KG_BENCH_BUILD:-$root/build/bench-$tree}"
dll=$("$root/scripts/build-freeimage.sh" "$tree" 2>/dev/null | tail -1 || true)
[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw${tree#win}.cmake" -DKG_FREEIMAGE_DLL="$dll" >/dev/null
cmake --build "$build" -j "${KG_JOBS:-$(nproc)}" --target browser_bench program_folder | grep -E "error|FAILED" || true
"$root/scripts/wine-prefix.sh" "$build/wineprefix" null "$tree"
export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
work=$(mktemp -d /tmp/kg-browser-bench.XXXXXX)
trap 'rm -rf "$work"; wineserver -k >/dev/null 2>&1 || true' EXIT
"$(kg_wine_loader "$tree")" "$build/bin/browser_bench.exe" "Z:$root/tests/fixtures/browser/BrowserHost.form" \
    "Z:$root/tests/fixtures" "Z:$work/store" </dev/null
