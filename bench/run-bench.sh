#!/usr/bin/env bash
# Runs the scan benchmark side by side with foremost on the same corpus (five kinds of input,
# the picture-heavy one included), then the memory check
# on a 3 GiB sparse file. With --win32 (--win64) also runs the 32-bit (64-bit) Windows build under
# Wine (real picture check), and times the platform's own create, write and close of a file there
# and natively beside the time a written find takes.
# Usage: bench/run-bench.sh [--win32|--win64] [corpus-folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
wintree=""
case "${1:-}" in --win32|--win64) wintree=${1#--}; shift ;; esac
corpus=${1:-/tmp/kg-corpus}
work=$(mktemp -d /tmp/kg-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

[ -d "$corpus/small" ] && [ -d "$corpus/mixed" ] || python3 "$root/bench/make-corpus.py" "$corpus"
[ -d "$corpus/heavy" ] || python3 "$root/bench/make-corpus.py" --heavy "$corpus"
command -v foremost >/dev/null || { echo "foremost is missing: apt-get install foremost" >&2; exit 1; }

# An optimised native build without sanitizers, straight from the sources.
bin="$root/build/bench-native"
mkdir -p "$bin"
srcs=("$root"/src/base/*.cpp "$root"/src/scan/*.cpp "$root"/src/scan/detectors/*.cpp
      "$root"/src/pictures/Pcx*.cpp "$root/bench/scan/ScanBench.cpp")
g++ -std=c++20 -O2 -DNDEBUG -I"$root/src" -o "$bin/scan_bench" "${srcs[@]}"
g++ -std=c++20 -O2 -DNDEBUG -I"$root/src" -o "$bin/write_floor_bench" "$root/bench/scan/WriteFloorBench.cpp" \
    "$root/src/scan/NewFile.cpp" "$root/src/scan/FileSystem.cpp" "$root/src/base/BinaryFile.cpp"

# The five kinds of input: programs as a folder and in one file, media mixed with programs,
# 20,000 small files, motion-JPEG video and pictures among programs; each scanned by the engine
# and by foremost in turn.
inputs=("$corpus/dlls" "$corpus/dlls.bin" "$corpus/mixed" "$corpus/small" "$corpus/heavy")
for input in "${inputs[@]}"; do cat "$input" "$input"/* >/dev/null 2>&1 || true; done  # warm the cache

# foremost's time on the same bytes as one scan of `input`, in seconds.
foremost_seconds() {
    local files start
    if [ -d "$1" ]; then mapfile -t files < <(ls -d "$1"/*); else files=("$1"); fi
    rm -rf "$work/foremost"
    start=$(date +%s.%N)
    /usr/bin/time -f "%M" -o "$work/foremost-peak" foremost -Q -o "$work/foremost" "${files[@]}" >/dev/null 2>&1 || true
    echo "$(date +%s.%N) - $start" | bc -l
}

ours=0 theirs=0
declare -A foremost_of write_ms_of
# The milliseconds a written find took (its number and its file) in scan_bench's output.
write_ms() { echo "$1" | tr -d '\r' | awk '/^writes/ {print $6}'; }
echo "== native engine (headless host, accept-all picture check) and foremost (default configuration)"
for input in "${inputs[@]}"; do
    rm -rf "$work/store"
    out=$("$bin/scan_bench" "$input" "$work/store")
    echo "-- $(basename "$input")"; echo "$out"
    mine=$(echo "$out" | awk '/^seconds/ {print $2}')
    fm=$(foremost_seconds "$input")
    printf 'foremost  %.3f s, peak %.1f MiB: the engine is %.2fx as fast\n' "$fm" \
        "$(echo "$(tail -1 "$work/foremost-peak") / 1024" | bc -l)" "$(echo "$fm / $mine" | bc -l)"
    foremost_of[$input]=$fm
    write_ms_of[$input]=$(write_ms "$out")
    ours=$(echo "$ours + $mine" | bc -l)
    theirs=$(echo "$theirs + $fm" | bc -l)
done
rm -rf "$work/store" "$work/foremost"
printf 'engine %.2f s, foremost %.2f s: the engine is %.2fx as fast\n' "$ours" "$theirs" "$(echo "$theirs / $ours" | bc -l)"

echo "== memory on a 3 GiB sparse file"
truncate -s 3G "$work/sparse.bin"
"$bin/scan_bench" "$work/sparse.bin" "$work/store-sparse"

if [ -n "$wintree" ]; then
    echo "== Windows build ($wintree) under Wine (real picture check)"
    . "$root/scripts/common.sh"
    kg_bench_tree "$root" "$wintree" scan_bench write_floor_bench
    wbuild=$KG_BENCH_DIR
    loader=$(kg_wine_loader "$wintree")
    wine() { command "$loader" "$@"; }  # the loader may be called wine itself
    wine cmd /c exit </dev/null >/dev/null 2>&1  # the prefix's start-up is not timed
    windows=0
    for input in "${inputs[@]}"; do
        echo "-- $(basename "$input")"
        out=$(wine "$wbuild/bin/scan_bench.exe" "Z:$input" "Z:$work/wstore-$(basename "$input")" </dev/null)
        echo "$out"
        mine=$(echo "$out" | tr -d '\r' | awk '/^seconds/ {print $2}')
        printf 'foremost  %.3f s: %.2fx as fast\n' "${foremost_of[$input]}" "$(echo "${foremost_of[$input]} / $mine" | bc -l)"
        windows=$(echo "$windows + $mine" | bc -l)
        echo "-- $(basename "$input"), accept-all picture check"
        out=$(wine "$wbuild/bin/scan_bench.exe" "Z:$input" "Z:$work/wstore2-$(basename "$input")" --accept-all </dev/null)
        echo "$out"
        printf 'a written find %.3f ms under Wine, %.3f ms natively\n' "$(write_ms "$out")" "${write_ms_of[$input]}"
    done
    printf 'Windows engine with the real picture check %.2f s, foremost %.2f s: %.2fx as fast\n' \
        "$windows" "$theirs" "$(echo "$theirs / $windows" | bc -l)"
    # The platform's own floor: 5,000 files of 14,000 bytes (a find of heavy/ on average), 200 a
    # folder as in the store, each created, written and closed and nothing else.
    floor_ms() { echo "$1" | tr -d '\r' | awk '/^all/ {print $6}'; }
    wfloor=$(floor_ms "$(wine "$wbuild/bin/write_floor_bench.exe" "Z:$work/floor-w" 5000 14000 5000 200 </dev/null)")
    nfloor=$(floor_ms "$("$bin/write_floor_bench" "$work/floor-n" 5000 14000 5000 200)")
    printf 'a file created, written and closed alone %.3f ms under Wine, %.3f ms natively\n' "$wfloor" "$nfloor"
    rm -rf "$work/floor-w" "$work/floor-n"
    wine "$wbuild/bin/scan_bench.exe" "Z:$work/sparse.bin" "Z:$work/wstore-sparse" </dev/null
    wineserver -k >/dev/null 2>&1 || true
fi
