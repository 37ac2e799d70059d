#!/usr/bin/env bash
# The window's answer during scans of costly input, through the real program under Wine: each
# input alone in a folder, given to Kelglean.exe on its command line (a fresh program folder),
# read from outside by window_share_bench, which sends the window a message every 100 ms while
# the scan runs. Prints for each input the scan's time and the longest the window took to answer,
# and marks those over half a second. Inputs: the pathological corpus (bench/make-corpus.py
# --pathological) and floods of bench/make-floods.py of the given size (default 20 MiB), one per
# signature row, its start every 256 bytes with its lengths to the file's end.
# Usage: bench/run-window-answer.sh [--win32|--win64] [flood-MiB] [corpus-folder]
# KG_BENCH_BUILD names a built folder to use as it is; KG_ANSWER_ONLY=floods|corpus takes one set.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tree=win32
case "${1:-}" in --win32|--win64) tree=${1#--}; shift ;; esac
mb=${1:-20}
corpus=${2:-/tmp/kg-corpus}
. "$root/scripts/common.sh"
[ -d "$corpus/pathological" ] || python3 "$root/bench/make-corpus.py" "$corpus" --pathological
kg_bench_tree "$root" "$tree" window_share_bench Kelglean
wbuild=$KG_BENCH_DIR
loader=$(kg_wine_loader "$tree")
work=$(mktemp -d /tmp/kg-window-answer.XXXXXX)
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
"$loader" cmd /c exit </dev/null >/dev/null 2>&1  # the prefix's start-up

answer() {  # name, input file
    rm -rf "$work/program" "$work/input" && cp -r "$wbuild/bin" "$work/program" && mkdir "$work/input"
    : >"$work/program/excludes.dat"
    ln -s "$2" "$work/input/$(basename "$2")"
    local out seconds longest note=""
    out=$("$loader" "$wbuild/bin/window_share_bench.exe" "Z:$work/program/Kelglean.exe" "Z:$work/input" \
        </dev/null 2>/dev/null | tr -d '\r') || note="did not finish"
    seconds=$(echo "$out" | awk '/^seconds/ {print $2}')
    longest=$(echo "$out" | awk '/^answer/ {print $2}')
    if [ "$(echo "${longest:-0} > 0.5" | bc -l)" = 1 ]; then note="$note OVER 0.5 s"; fi
    printf '%-34s %9s %9s %s\n' "$1" "${seconds:-?}" "${longest:-?}" "$note"
}

printf '%-34s %9s %9s\n' input "scan s" "answer s"
if [ "${KG_ANSWER_ONLY:-corpus}" = corpus ]; then
    for input in "$corpus"/pathological/*.bin; do
        case "$input" in *.random.bin) continue ;; esac
        answer "$(basename "$input" .bin)" "$input"
    done
fi
if [ "${KG_ANSWER_ONLY:-floods}" = floods ]; then
    python3 "$root/bench/make-floods.py" tail "$work/tail"
    python3 "$root/bench/make-floods.py" list | awk '$3 == 256 && $4 == "end"' | while read -r row code k target; do
        python3 "$root/bench/make-floods.py" flood "$row" "$k" "$target" $((mb * 1048576)) "$work/tail" \
            "$work/flood-$row-$code.bin"
        answer "flood $row $code $k $target ${mb} MiB" "$work/flood-$row-$code.bin"
        rm -f "$work/flood-$row-$code.bin"
    done
fi
