#!/usr/bin/env bash
# Runs the scan benchmark side by side with foremost on the same corpus, then the memory check
# on a 3 GiB sparse file. With --win32 (--win64) also runs the 32-bit (64-bit) Windows build under
# Wine (real picture check).
# Usage: bench/run-bench.sh [--win32|--win64] [corpus-folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
wintree=""
case "${1:-}" in --win32|--win64) wintree=${1#--}; shift ;; esac
corpus=${1:-/tmp/kg-corpus}
work=$(mktemp -d /tmp/kg-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

[ -d "$corpus/dlls" ] || python3 "$root/bench/make-corpus.py" "$corpus"
command -v foremost >/dev/null || { echo "foremost is missing: apt-get install foremost" >&2; exit 1; }

# An optimised native build without sanitizers, straight from the sources.
bin="$root/build/bench-native"
mkdir -p "$bin"
srcs=("$root"/src/base/*.cpp "$root"/src/scan/*.cpp "$root"/src/scan/detectors/*.cpp
      "$root"/src/pictures/Pcx*.cpp "$root/bench/scan/ScanBench.cpp")
g++ -std=c++20 -O2 -DNDEBUG -I"$root/src" -o "$bin/scan_bench" "${srcs[@]}"

inputs=("$corpus/dlls" "$corpus/dlls.bin" "$corpus/embedded")
cat "${inputs[1]}" >/dev/null; cat "$corpus"/dlls/* "$corpus"/embedded/* >/dev/null  # warm the cache

ours=0
echo "== native engine (headless host, accept-all picture check)"
for input in "${inputs[@]}"; do
    out=$("$bin/scan_bench" "$input" "$work/store-$(basename "$input")")
    echo "-- $(basename "$input")"; echo "$out"
    ours=$(echo "$ours + $(echo "$out" | awk '/^seconds/ {print $2}')" | bc -l)
done

echo "== foremost (default configuration) on the same bytes"
files=("$corpus"/dlls/* "$corpus/dlls.bin" "$corpus"/embedded/*)
start=$(date +%s.%N)
/usr/bin/time -f "foremost peak %M KiB" foremost -Q -o "$work/foremost" "${files[@]}" >/dev/null
theirs=$(echo "$(date +%s.%N) - $start" | bc -l)
echo "foremost  $(ls "$work/foremost" | wc -l) type folders, $(find "$work/foremost" -type f | wc -l) files"

printf 'engine %.2f s, foremost %.2f s: the engine is %.2fx as fast\n' "$ours" "$theirs" "$(echo "$theirs / $ours" | bc -l)"

echo "== memory on a 3 GiB sparse file"
truncate -s 3G "$work/sparse.bin"
"$bin/scan_bench" "$work/sparse.bin" "$work/store-sparse"

if [ -n "$wintree" ]; then
    echo "== Windows build ($wintree) under Wine (real picture check)"
    . "$root/scripts/common.sh"
    wbuild=${KG_BENCH_BUILD:-$root/build/bench-$wintree}
    dll=$("$root/scripts/build-freeimage.sh" "$wintree" 2>/dev/null | tail -1 || true)
    [ -f "$wbuild/CMakeCache.txt" ] || cmake -S "$root" -B "$wbuild" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw${wintree#win}.cmake" -DKG_FREEIMAGE_DLL="$dll" >/dev/null
    cmake --build "$wbuild" -j "${KG_JOBS:-$(nproc)}" --target scan_bench program_folder | grep -E "error|FAILED" || true
    "$root/scripts/wine-prefix.sh" "$wbuild/wineprefix" null "$wintree"
    export WINEPREFIX="$wbuild/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    loader=$(kg_wine_loader "$wintree")
    wine() { "$loader" "$@"; }
    wine cmd /c exit </dev/null >/dev/null 2>&1  # the prefix's start-up is not timed
    windows=0
    for input in "${inputs[@]}"; do
        echo "-- $(basename "$input")"
        out=$(wine "$wbuild/bin/scan_bench.exe" "Z:$input" "Z:$work/wstore-$(basename "$input")" </dev/null)
        echo "$out"
        windows=$(echo "$windows + $(echo "$out" | tr -d '\r' | awk '/^seconds/ {print $2}')" | bc -l)
        echo "-- $(basename "$input"), accept-all picture check"
        wine "$wbuild/bin/scan_bench.exe" "Z:$input" "Z:$work/wstore2-$(basename "$input")" --accept-all </dev/null
    done
    printf 'Windows engine with the real picture check %.2f s, foremost %.2f s: %.2fx as fast\n' \
        "$windows" "$theirs" "$(echo "$theirs / $windows" | bc -l)"
    wine "$wbuild/bin/scan_bench.exe" "Z:$work/sparse.bin" "Z:$work/wstore-sparse" </dev/null
    wineserver -k >/dev/null 2>&1 || true
fi
