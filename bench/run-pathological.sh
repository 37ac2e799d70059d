#!/usr/bin/env bash
# Scans inputs made to be costly (bench/make-corpus.py --pathological) one by one with the native
# engine and prints for each its speed, finds, the bytes it wrote to the store, its peak memory and
# the longest it went without a yield (the window's answer); inputs below 20 MB/s are marked. With
# --reference <scan_bench> each input is also scanned by that build
# (an older engine, say) and the two stores are compared byte for byte. With --win64 (--win32)
# it then scans pictures at the edge of the picture budget (bench/make-budget-edge.py) one by one
# with that Windows build and its real picture check under Wine, and prints each one's peak memory.
# With --floods "<MB> ..." it scans instead the floods of bench/make-floods.py at each size: every
# signature row's start repeated every 4, 16, 256 and 4,096 bytes, its lengths pointing to the
# file's end, to one shared place, back at itself or to absurd values, then small valid pictures
# and songs. For each it prints the time beside random bytes of its size, the store beside its
# bytes and the peak memory, whether every picture and song after the flood was found whole, and
# FAIL where the store passes the bound (4 times the bytes and 1 MiB), the time less the writing
# of the finds' files passes 10 times random bytes', or a picture or song is lost. Each time is the
# fastest of three scans (KG_FLOOD_RUNS), random bytes' scanned in turn with each flood's.
# KG_BENCH_CHECK=--refuse-all scans as if the picture check refused every find (none is kept).
# Usage: bench/run-pathological.sh [--reference <scan_bench>] [--win64|--win32] [corpus-folder]
#        bench/run-pathological.sh --floods "5 20 80"
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
reference=""
wintree=""
floods=""
if [ "${1:-}" = --floods ]; then floods=$2; shift 2; fi
if [ "${1:-}" = --reference ]; then reference=$2; shift 2; fi
case "${1:-}" in --win32|--win64) wintree=${1#--}; shift ;; esac
corpus=${1:-/tmp/kg-corpus}
work=$(mktemp -d /tmp/kg-pathological.XXXXXX)
trap 'rm -rf "$work"' EXIT

[ -n "$floods" ] || [ -d "$corpus/pathological" ] || python3 "$root/bench/make-corpus.py" "$corpus" --pathological

bin="$root/build/bench-native"
mkdir -p "$bin"
# Each object again only when its source or a header changed since; four files at a time.
newest=$(find "$root/src" -name '*.h' -printf '%T@\n' | sort -n | tail -1)
mkdir -p "$bin/obj"
printf '%s\n' "$root"/src/base/*.cpp "$root"/src/scan/*.cpp "$root"/src/scan/detectors/*.cpp \
    "$root"/src/pictures/Pcx*.cpp "$root/bench/scan/ScanBench.cpp" |
    NEWEST=${newest%.*} ROOT=$root BIN=$bin xargs -P "${KG_JOBS:-4}" -I{} bash -c '
        src={}; obj="$BIN/obj/$(echo "${src#$ROOT/}" | tr / _).o"
        if [ ! -f "$obj" ] || [ "$src" -nt "$obj" ] || [ "$(stat -c %Y "$obj")" -lt "$NEWEST" ]; then
            g++ -std=c++20 -O2 -DNDEBUG -I"$ROOT/src" -c "$src" -o "$obj" || exit 255
        fi'
g++ -o "$bin/scan_bench" "$bin"/obj/*.o -lpthread

if [ -n "$floods" ]; then
    python3 "$root/bench/make-floods.py" tail "$work/tail"
    scanOnce() {  # file -> "seconds store-bytes peak-MiB seconds-writing longest-without-a-yield", the store in $work/store
        rm -rf "$work/store"
        local out
        out=$("$bin/scan_bench" "$1" "$work/store" ${KG_BENCH_CHECK:-})
        echo "$(echo "$out" | awk '/^seconds/ {print $2}') $(find "$work/store" -type f -printf '%s\n' |
            awk '{s += $1} END {print s + 0}') $(echo "$out" | awk '/^peak/ {print $2}') $(echo "$out" |
            awk '/^writes/ {print $4}') $(echo "$out" | awk '/^answer/ {print $2}')"
    }
    # The fastest of KG_FLOOD_RUNS scans (3 unless set) of the flood and of random bytes of its size
    # in turn, so that both are timed on the machine as it is then and a run slowed by its other
    # work sets no ratio: "random-seconds seconds store-bytes peak-MiB seconds-writing
    # longest-without-a-yield", the most peak memory and longest stretch without a yield of them all.
    scan() {
        local i
        for ((i = 0; i < ${KG_FLOOD_RUNS:-3}; i++)); do
            echo "random $(scanOnce "$work/random.bin")"
            echo "flood $(scanOnce "$1")"
        done | awk '
            $1 == "random" {if (r == "" || $2 < r) r = $2; next}
            f == "" || $2 < f {f = $2; w = $5}
            {b = $3; if ($4 > p) p = $4; if ($6 > a) a = $6}
            END {print r, f, b, p, w, a}'
    }
    whole() {  # how many of the tail's files lie whole in the store (a song's last two bytes aside)
        python3 - "$work/tail" "$work/store" <<'PY'
import os, sys
finds = set()
for folder, _, names in os.walk(sys.argv[2]):
    for n in names:
        b = open(os.path.join(folder, n), "rb").read()
        finds.add(b)
        finds.add(b[:-2])
count = 0
for n in sorted(os.listdir(sys.argv[1])):
    b = open(os.path.join(sys.argv[1], n), "rb").read()
    count += (b + b"\r\n") in finds or b in finds or b[:-2] in finds
print(count, len(os.listdir(sys.argv[1])))
PY
    }
    failed=0
    for mb in $floods; do
        bytes=$((mb * 1048576))
        head -c "$bytes" /dev/urandom >"$work/random.bin"
        echo "== floods of $mb MiB; time x: beside random bytes of its size timed in turn with it; x less w: the time the finds' files took aside"
        printf '%-4s %-4s %5s %-7s %8s %8s %8s %9s %6s %8s %8s %s\n' row code k target "time x" "x less w" "store x" "peak MiB" \
            whole "no yield" "random s" ""
        # KG_FLOOD_K="256 4096" takes those spacings alone.
        python3 "$root/bench/make-floods.py" list | while read -r row code k target; do
            if [ -n "${KG_FLOOD_K:-}" ] && ! [[ " $KG_FLOOD_K " == *" $k "* ]]; then continue; fi
            if [ "$row" -lt "${KG_FLOOD_FROM:-1}" ]; then continue; fi  # KG_FLOOD_FROM=<row>: from that row on
            # KG_FLOOD_ROWS="20 23" takes those rows alone.
            if [ -n "${KG_FLOOD_ROWS:-}" ] && ! [[ " $KG_FLOOD_ROWS " == *" $row "* ]]; then continue; fi
            python3 "$root/bench/make-floods.py" flood "$row" "$k" "$target" "$bytes" "$work/tail" "$work/flood.bin"
            read -r base seconds store peak writing answer < <(scan "$work/flood.bin")
            base=$(echo "$base" | awk '{print ($1 < 0.001 ? 0.001 : $1)}')
            read -r found all < <(whole)
            size=$(stat -c %s "$work/flood.bin")
            times=$(echo "$seconds $base" | awk '{printf "%.1f", $1 / $2}')
            walks=$(echo "$seconds ${writing:-0} $base" | awk '{printf "%.1f", ($1 - $2) / $3}')
            ratio=$(echo "$store $size" | awk '{printf "%.2f", $1 / $2}')
            note=""
            if [ "$store" -gt $((4 * size + 1048576)) ]; then note="$note FAIL store"; fi
            if [ "$(echo "$walks > 10" | bc -l)" = 1 ]; then note="$note FAIL time"; fi
            if [ "$found" != "$all" ]; then note="$note FAIL lost $((all - found))"; fi
            printf '%-4s %-4s %5s %-7s %8s %8s %8s %9s %6s %8s %8s %s\n' "$row" "$code" "$k" "$target" "$times" "$walks" "$ratio" \
                "$peak" "$found/$all" "$answer" "$base" "$note"
        done
    done
    exit 0
fi

printf '%-30s %10s %8s %8s %14s %9s %8s %s\n' input MB/s seconds finds "store bytes" "peak MiB" "no yield" ""
last="" lastSeconds=0
for input in "$corpus"/pathological/*.bin; do
    name=$(basename "$input" .bin)
    out=$("$bin/scan_bench" "$input" "$work/store" ${KG_BENCH_CHECK:-})
    speed=$(echo "$out" | awk '/^speed/ {print $2}')
    seconds=$(echo "$out" | awk '/^seconds/ {print $2}')
    note=$(echo "$speed < 20" | bc -l | grep -q 1 && echo "below 20 MB/s" || true)
    # Random bytes of a crafted input's size come right after it: the crafted one's time beside them.
    if [[ $name == *.random ]] && [ "$last" = "${name%.random}" ] && [ "$(echo "$seconds > 0" | bc -l)" = 1 ]; then
        note="$note crafted input ${name%.random} takes $(echo "scale=1; $lastSeconds / $seconds" | bc -l)x as long"
    fi
    last=$name lastSeconds=$seconds
    if [ -n "$reference" ]; then
        "$reference" "$input" "$work/reference" ${KG_BENCH_CHECK:-} >/dev/null
        if diff -r "$work/reference" "$work/store" >/dev/null; then note="$note same store as the reference"
        else note="$note STORE DIFFERS from the reference"; fi
        rm -rf "$work/reference"
    fi
    printf '%-30s %10s %8s %8s %14s %9s %8s %s\n' "$name" "$speed" "$seconds" \
        "$(echo "$out" | awk '/^finds/ {print $2}')" "$(find "$work/store" -type f -printf '%s\n' | awk '{s += $1} END {print s + 0}')" \
        "$(echo "$out" | awk '/^peak/ {print $2}')" "$(echo "$out" | awk '/^answer/ {print $2}')" "$note"
    rm -rf "$work/store"
done

[ -n "$wintree" ] || exit 0
echo "== Pictures at the edge of the budget, Windows build ($wintree) under Wine (real picture check)"
. "$root/scripts/common.sh"
kg_bench_tree "$root" "$wintree" scan_bench
wbuild=$KG_BENCH_DIR
loader=$(kg_wine_loader "$wintree")
trap 'rm -rf "$work"; wineserver -k >/dev/null 2>&1 || true' EXIT
"$loader" cmd /c exit </dev/null >/dev/null 2>&1  # the prefix's start-up
python3 "$root/bench/make-budget-edge.py" "$work/edge"
printf '%-30s %10s %6s %10s %8s\n' input bytes finds "peak MiB" seconds
for input in "$work"/edge/*.bin; do
    out=$("$loader" "$wbuild/bin/scan_bench.exe" "Z:$input" "Z:$work/wstore" </dev/null | tr -d '\r')
    printf '%-30s %10s %6s %10s %8s\n' "$(basename "$input" .bin)" "$(stat -c %s "$input")" \
        "$(echo "$out" | awk '/^finds/ {print $2}')" "$(echo "$out" | awk '/^peak/ {print $2}')" \
        "$(echo "$out" | awk '/^seconds/ {print $2}')"
    rm -rf "$work/wstore"
done
