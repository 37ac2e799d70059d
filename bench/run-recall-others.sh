#!/usr/bin/env bash
# The recall table on files other people made: pictures, sounds, music and video from Debian
# packages (bench/recall_others.py: fetched with apt-get download and unpacked with dpkg-deb -x
# into the cache folder when missing, never installed; kept only where each file's structure
# ends at its last byte and ffprobe or identify reads it), each alone at an odd offset among
# random bytes, some across the first block's edge and all of one format back to back, scanned
# one container at a time by the native engine (every format chosen, accept-all) and by foremost
# (its built-in types that apply); per format, the files, what the engine gave (whole, cut, run
# on, lost) and how many foremost gave whole. The only benchmark that needs the network, and
# only while the cache is missing.
# Usage: bench/run-recall-others.sh [cache-folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cache=${1:-/tmp/kg-recall-others}
jobs=${KG_JOBS:-3}
work=$(mktemp -d /tmp/kg-recall-others-run.XXXXXX)
trap 'rm -rf "$work"' EXIT
command -v foremost >/dev/null || { echo "foremost is missing: apt-get install foremost" >&2; exit 1; }
for tool in ffprobe identify; do
    command -v $tool >/dev/null || { echo "$tool is missing: apt-get install ffmpeg imagemagick" >&2; exit 1; }
done

[ -f "$cache/files/kept.json" ] || python3 "$root/bench/recall_others.py" gather "$cache" "$cache/files"
[ -f "$cache/containers/manifest.json" ] ||
    python3 "$root/bench/recall_others.py" place "$cache/files" "$cache/containers"

bin="$root/build/bench-native"
mkdir -p "$bin"
srcs=("$root"/src/base/*.cpp "$root"/src/scan/*.cpp "$root"/src/scan/detectors/*.cpp
      "$root"/src/pictures/Pcx*.cpp "$root/bench/scan/ScanBench.cpp")
g++ -std=c++20 -O2 -DNDEBUG -I"$root/src" -o "$bin/scan_bench" "${srcs[@]}"

mkdir -p "$work/engine" "$work/foremost"  # foremost makes one missing folder level only
export bin work
carve() {
    name=$(basename "$1")
    "$bin/scan_bench" "$1" "$work/engine/$name" >/dev/null
    foremost -Q -t jpg,gif,png,bmp,avi,wav -i "$1" -o "$work/foremost/$name" >/dev/null 2>&1 || true
    rm -f "$work/foremost/$name/audit.txt"
}
export -f carve
find "$cache/containers" -name '*.bin' -print0 | sort -z | xargs -0 -n 1 -P "$jobs" bash -c 'carve "$0"'
python3 "$root/bench/recall_others.py" table "$cache/containers" "$cache/files" \
    engine="$work/engine" foremost="$work/foremost"
echo "placements not whole: $cache/containers/not-whole.txt"
