#!/usr/bin/env bash
# The real program end to end under Wine against foremost, side by side in one run: for each kind
# of input of the corpus (programs as a folder, programs in one large file, media mixed with
# programs, 20,000 small files, picture-heavy input, program bytes with large pictures) it starts
# Kelglean.exe with the input on its command line (a fresh program folder, so an empty store) and
# reads its window from outside until the scan has ended ("Scan Finished."), then scans the same
# input with the headless scan_bench (real picture check) and runs foremost (default
# configuration) on the same bytes. Prints each time, the window's time per find (the program's
# scan, "Searching..." to the end, less the headless scan's, over the finds), the ratios and both
# peak memories; with a count, as many rounds.
# Usage: bench/run-program-bench.sh [--win32|--win64] [rounds] [corpus-folder]
# KG_BENCH_BUILD names a built folder to use as it is (bin/ with Kelglean.exe, the program folder,
# scan_bench.exe and window_share_bench.exe); by default build/bench-<tree> is built first.
# KG_BENCH_INPUTS names the inputs to run, blank-separated (default: all of them).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tree=win64
case "${1:-}" in --win32|--win64) tree=${1#--}; shift ;; esac
rounds=${1:-1}
corpus=${2:-/tmp/kg-corpus}
. "$root/scripts/common.sh"
command -v foremost >/dev/null || { echo "foremost is missing: apt-get install foremost" >&2; exit 1; }
[ -d "$corpus/small" ] && [ -d "$corpus/mixed" ] || python3 "$root/bench/make-corpus.py" "$corpus"
[ -d "$corpus/heavy" ] || python3 "$root/bench/make-corpus.py" --heavy "$corpus" ||
    echo "no picture-heavy input in $corpus/heavy: left out" >&2
[ -d "$corpus/large" ] || python3 "$root/bench/make-large-pictures.py" "$corpus/large"

wbuild="${KG_BENCH_BUILD:-}"
if [ -z "$wbuild" ]; then
    wbuild="$root/build/bench-$tree"
    dll=$("$root/scripts/build-freeimage.sh" "$tree" 2>/dev/null | tail -1 || true)
    [ -f "$wbuild/CMakeCache.txt" ] || cmake -S "$root" -B "$wbuild" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw${tree#win}.cmake" -DKG_FREEIMAGE_DLL="$dll" >/dev/null
    cmake --build "$wbuild" -j "${KG_JOBS:-$(nproc)}" --target window_share_bench --target scan_bench --target Kelglean --target program_folder |
        grep -E "error|FAILED" || true
fi
"$root/scripts/wine-prefix.sh" "$wbuild/wineprefix" null "$tree"
export WINEPREFIX="$wbuild/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
loader=$(kg_wine_loader "$tree")
wine() { "$loader" "$@"; }

work=$(mktemp -d /tmp/kg-program-bench.XXXXXX)
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
# The input as the user names it: C:\corpus in the program's prefix.
ln -sfn "$corpus" "$WINEPREFIX/drive_c/corpus"

# name, the input in the corpus (the program is given it as C:\corpus\<input>)
all_names=(programs-folder programs-file media-mixed small-files picture-heavy large-pictures)
input_of() {
    case "$1" in
        programs-folder) echo dlls ;;
        programs-file) echo dlls.bin ;;
        media-mixed) echo mixed ;;
        small-files) echo small ;;
        picture-heavy) echo heavy ;;
        large-pictures) echo large ;;
    esac
}
names=()
for name in ${KG_BENCH_INPUTS:-${all_names[*]}}; do
    [ -e "$corpus/$(input_of "$name")" ] && names+=("$name")
done
# The files given to foremost: a folder's files, or the file.
files_of() {
    local input=$corpus/$(input_of "$1")
    if [ -d "$input" ]; then ls -d "$input"/*; else echo "$input"; fi
}

# One scan by the program from a fresh copy of its folder; prints the reader's lines. The copy's
# exclusion list is empty: the program passes over files by their extension (the .avi clips of
# heavy/ among them), and the headless scan and foremost read every file.
program_run() {
    rm -rf "$work/program" && cp -r "$wbuild/bin" "$work/program"
    : >"$work/program/excludes.dat"
    wine "$wbuild/bin/window_share_bench.exe" "Z:$work/program/Kelglean.exe" "$1" </dev/null 2>/dev/null | tr -d '\r'
}
# The headless engine on the same input (real picture check): its seconds, less its first check,
# which starts COM (the program has started it before "Searching...").
engine_run() {
    rm -rf "$work/engine"
    wine "$wbuild/bin/scan_bench.exe" "C:\\corpus\\$(input_of "$1")" "Z:$work/engine" </dev/null 2>/dev/null |
        tr -d '\r' | awk '/^seconds/ {s = $2} /^check +first/ {f = $(NF - 4)} END {print s - f}'
}
foremost_run() {
    rm -rf "$work/foremost"
    local start end files
    mapfile -t files < <(files_of "$1")  # one run over all of them, as the program's scan is one
    start=$(date +%s.%N)
    /usr/bin/time -f "%M" -o "$work/foremost-peak" foremost -Q -o "$work/foremost" "${files[@]}" >/dev/null 2>&1 || true
    end=$(date +%s.%N)
    echo "seconds $(echo "$end - $start" | bc -l)"
    echo "peak $(( $(tail -1 "$work/foremost-peak") / 1024 ))"
}

wineserver -p </dev/null >/dev/null 2>&1
wine cmd /c exit </dev/null >/dev/null 2>&1
mkdir -p "$corpus/.empty"
program_run 'C:\corpus\.empty' >/dev/null || true  # Wine's first window of a prefix starts its desktop
for input in dlls dlls.bin mixed small heavy large; do cat "$corpus/$input" "$corpus/$input"/* >/dev/null 2>&1 || true; done

echo "tree $tree, corpus $corpus, $rounds round(s); times from the process's start, load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "scan: \"Searching...\" to the end; engine: headless scan_bench; window: (scan - engine) / finds;"
echo "ratio: foremost's time over the program's whole run, scan ratio: over its scan alone"
printf '%-16s %7s %9s %8s %6s %6s %7s %7s %8s %7s %7s %6s %8s\n' input window searching finished scan finds engine window foremost ratio 'scan' peak foremost
printf '%-16s %7s %9s %8s %6s %6s %7s %7s %8s %7s %7s %6s %8s\n' '' s s s s '' s ms/find s '' ratio MiB 'peak MiB'
for round in $(seq "$rounds"); do
    for name in "${names[@]}"; do
        ours=$(program_run "C:\\corpus\\$(input_of "$name")") || { echo "$name: the scan did not finish"; echo "$ours"; continue; }
        engine=$(engine_run "$name")
        theirs=$(foremost_run "$name")
        value() { echo "$1" | awk -v k="$2" '$1 == k {print $NF}'; }
        finished=$(value "$ours" finished)
        searching=$(value "$ours" searching)
        scan=$(echo "$finished - $searching" | bc -l)
        fsec=$(value "$theirs" seconds)
        finds=$(echo "$ours" | awk '/^program/ {print $2}')
        per=$(( finds > 0 ? finds : 1 ))
        printf '%-16s %7.2f %9.2f %8.2f %6.2f %6s %7.2f %7.3f %8.2f %6.2fx %6.2fx %6.1f %8d\n' "$name" \
            "$(value "$ours" window)" "$searching" "$finished" "$scan" "$finds" "${engine:-0}" \
            "$(echo "($scan - ${engine:-0}) * 1000 / $per" | bc -l)" "$fsec" \
            "$(echo "$fsec / $finished" | bc -l)" "$(echo "$fsec / $scan" | bc -l)" \
            "$(echo "$ours" | awk '/^peak MiB/ {print $3}')" "$(value "$theirs" peak)"
    done
done
echo "load average $(cut -d' ' -f1-3 /proc/loadavg)"
