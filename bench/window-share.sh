#!/usr/bin/env bash
# The window's share of a scan: the same folder scanned by the real program under Wine (started
# with the folder on its command line, timed from "Searching..." to "<n> files found." in its
# status bar) and by the Windows scan_bench (the engine with the headless host and the real
# picture check). Prints both times and the share of the window (progress, rows, side bar, yields).
# Usage: bench/window-share.sh [--win32|--win64] [folder]   (default: the corpus's embedded files)
# KG_BENCH_BUILD names another build folder (default: build/bench-<tree>).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tree=win64
case "${1:-}" in --win32|--win64) tree=${1#--}; shift ;; esac
corpus=/tmp/kg-corpus
folder=$(cd "${1:-$corpus/embedded}" 2>/dev/null && pwd) || {
    python3 "$root/bench/make-corpus.py" "$corpus"
    folder=$corpus/embedded
}
. "$root/scripts/common.sh"
wbuild="${KG_BENCH_BUILD:-$root/build/bench-$tree}"
export WINEPREFIX="$wbuild/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
work=$(mktemp -d /tmp/kg-window-share.XXXXXX)
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$work"' EXIT

dll=$("$root/scripts/build-freeimage.sh" "$tree" 2>/dev/null | tail -1 || true)
[ -f "$wbuild/CMakeCache.txt" ] || cmake -S "$root" -B "$wbuild" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw${tree#win}.cmake" -DKG_FREEIMAGE_DLL="$dll" >/dev/null
cmake --build "$wbuild" -j "${KG_JOBS:-$(nproc)}" --target scan_bench window_share_bench Kelglean program_folder |
    grep -E "error|FAILED" || true
"$root/scripts/wine-prefix.sh" "$wbuild/wineprefix" null "$tree"
loader=$(kg_wine_loader "$tree")
wine() { "$loader" "$@"; }

# The program writes its finds beside itself: a copy of the program folder of its own.
cp -r "$wbuild/bin" "$work/program"
cat "$folder"/* >/dev/null 2>&1 || true  # warm the cache

echo "== engine: scan_bench ($tree, headless host, real picture check) on $folder"
# Wine's console output ends its lines with CR LF.
engine=$(wine "$wbuild/bin/scan_bench.exe" "Z:$folder" "Z:$work/store-engine" </dev/null | tr -d '\r')
echo "$engine"
echo "== program: Kelglean.exe \"$folder\" until the status bar reports the finds"
program=$(wine "$wbuild/bin/window_share_bench.exe" "Z:$work/program/Kelglean.exe" "Z:$folder" </dev/null | tr -d '\r')
echo "$program"

e=$(echo "$engine" | awk '/^seconds/ {print $2}')
p=$(echo "$program" | awk '/^seconds/ {print $2}')
printf 'engine %.2f s, program %.2f s: the window takes %.1f %% of the program'"'"'s scan\n' \
    "$e" "$p" "$(echo "($p - $e) * 100 / $p" | bc -l)"
