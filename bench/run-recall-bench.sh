#!/usr/bin/env bash
# The recall table: pictures as their usual writers make them (tests/scan/make-real-pictures.sh),
# each alone at an odd offset among random bytes, each across the first block's edge and all of
# one format back to back (bench/recall.py), scanned one container at a time by the native engine
# (every format chosen, accept-all) and by foremost (its built-in picture types); for each format
# and carver, how many pictures came out whole, cut, run on or were lost.
# Usage: bench/run-recall-bench.sh [corpus-folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
corpus=${1:-/tmp/kg-recall}
work=$(mktemp -d /tmp/kg-recall-run.XXXXXX)
trap 'rm -rf "$work"' EXIT
command -v foremost >/dev/null || { echo "foremost is missing: apt-get install foremost" >&2; exit 1; }

sh "$root/tests/scan/make-real-pictures.sh" "$corpus/pictures"
[ -f "$corpus/containers/manifest.json" ] ||
    python3 "$root/bench/recall.py" place "$corpus/pictures" "$corpus/containers"

bin="$root/build/bench-native"
mkdir -p "$bin"
srcs=("$root"/src/base/*.cpp "$root"/src/scan/*.cpp "$root"/src/scan/detectors/*.cpp
      "$root"/src/pictures/Pcx*.cpp "$root/bench/scan/ScanBench.cpp")
g++ -std=c++20 -O2 -DNDEBUG -I"$root/src" -o "$bin/scan_bench" "${srcs[@]}"

mkdir -p "$work/engine" "$work/foremost"  # foremost makes one missing folder level only
for container in "$corpus"/containers/*.bin; do
    name=$(basename "$container")
    "$bin/scan_bench" "$container" "$work/engine/$name" >/dev/null
    foremost -Q -t jpg,gif,png,bmp -i "$container" -o "$work/foremost/$name" >/dev/null 2>&1 || true
    rm -f "$work/foremost/$name/audit.txt"
done
KG_RECALL_PICTURES="$corpus/pictures" python3 "$root/bench/recall.py" table "$corpus/containers" \
    engine="$work/engine" foremost="$work/foremost"
