#!/usr/bin/env bash
# Scans inputs made to be costly (bench/make-corpus.py --pathological) one by one with the native
# engine and prints for each its speed, finds and the bytes it wrote to the store; inputs below
# 20 MB/s are marked. With --reference <scan_bench> each input is also scanned by that build
# (an older engine, say) and the two stores are compared byte for byte.
# Usage: bench/run-pathological.sh [--reference <scan_bench>] [corpus-folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
reference=""
if [ "${1:-}" = --reference ]; then reference=$2; shift 2; fi
corpus=${1:-/tmp/kg-corpus}
work=$(mktemp -d /tmp/kg-pathological.XXXXXX)
trap 'rm -rf "$work"' EXIT

[ -d "$corpus/pathological" ] || python3 "$root/bench/make-corpus.py" "$corpus" --pathological

bin="$root/build/bench-native"
mkdir -p "$bin"
srcs=("$root"/src/base/*.cpp "$root"/src/scan/*.cpp "$root"/src/scan/detectors/*.cpp
      "$root"/src/pictures/Pcx*.cpp "$root/bench/scan/ScanBench.cpp")
g++ -std=c++20 -O2 -DNDEBUG -I"$root/src" -o "$bin/scan_bench" "${srcs[@]}"

printf '%-24s %10s %8s %8s %14s %s\n' input MB/s seconds finds "store bytes" ""
for input in "$corpus"/pathological/*.bin; do
    name=$(basename "$input" .bin)
    out=$("$bin/scan_bench" "$input" "$work/store")
    speed=$(echo "$out" | awk '/^speed/ {print $2}')
    note=$(echo "$speed < 20" | bc -l | grep -q 1 && echo "below 20 MB/s" || true)
    if [ -n "$reference" ]; then
        "$reference" "$input" "$work/reference" >/dev/null
        if diff -r "$work/reference" "$work/store" >/dev/null; then note="$note same store as the reference"
        else note="$note STORE DIFFERS from the reference"; fi
        rm -rf "$work/reference"
    fi
    printf '%-24s %10s %8s %8s %14s %s\n' "$name" "$speed" "$(echo "$out" | awk '/^seconds/ {print $2}')" \
        "$(echo "$out" | awk '/^finds/ {print $2}')" "$(find "$work/store" -type f -printf '%s\n' | awk '{s += $1} END {print s + 0}')" "$note"
    rm -rf "$work/store"
done
