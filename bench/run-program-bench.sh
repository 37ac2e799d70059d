#!/usr/bin/env bash
# The real program end to end under Wine against foremost, side by side in one run: for each of
# the four kinds of input of the corpus (programs as a folder, programs in one large file, media
# mixed with programs, 20,000 small files) it starts Kelglean.exe with the input on its command
# line (a fresh program folder, so an empty store) and reads its window from outside until the scan
# has ended ("Scan Finished."), then runs foremost (default configuration) on the same bytes.
# Prints each time, the ratio and both peak memories; with a count, as many rounds.
# Usage: bench/run-program-bench.sh [--win32|--win64] [rounds] [corpus-folder]
# KG_BENCH_BUILD names a built folder to use as it is (bin/ with Kelglean.exe, the program folder
# and window_share_bench.exe); by default build/bench-<tree> is built first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tree=win64
case "${1:-}" in --win32|--win64) tree=${1#--}; shift ;; esac
rounds=${1:-1}
corpus=${2:-/tmp/kg-corpus}
. "$root/scripts/common.sh"
command -v foremost >/dev/null || { echo "foremost is missing: apt-get install foremost" >&2; exit 1; }
[ -d "$corpus/small" ] && [ -d "$corpus/mixed" ] || python3 "$root/bench/make-corpus.py" "$corpus"

wbuild="${KG_BENCH_BUILD:-}"
if [ -z "$wbuild" ]; then
    wbuild="$root/build/bench-$tree"
    dll=$("$root/scripts/build-freeimage.sh" "$tree" 2>/dev/null | tail -1 || true)
    [ -f "$wbuild/CMakeCache.txt" ] || cmake -S "$root" -B "$wbuild" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw${tree#win}.cmake" -DKG_FREEIMAGE_DLL="$dll" >/dev/null
    cmake --build "$wbuild" -j "${KG_JOBS:-$(nproc)}" --target window_share_bench Kelglean program_folder |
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

# name, the path given to the program, the files given to foremost
names=(programs-folder programs-file media-mixed small-files)
paths=('C:\corpus\dlls' 'C:\corpus\dlls.bin' 'C:\corpus\mixed' 'C:\corpus\small')
files_of() {
    case "$1" in
        programs-folder) ls -d "$corpus"/dlls/* ;;
        programs-file) echo "$corpus/dlls.bin" ;;
        media-mixed) ls -d "$corpus"/mixed/* ;;
        small-files) ls -d "$corpus"/small/* ;;
    esac
}

# One scan by the program from a fresh copy of its folder; prints the reader's lines.
program_run() {
    rm -rf "$work/program" && cp -r "$wbuild/bin" "$work/program"
    wine "$wbuild/bin/window_share_bench.exe" "Z:$work/program/Kelglean.exe" "$1" </dev/null 2>/dev/null | tr -d '\r'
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
for input in dlls dlls.bin mixed small; do cat "$corpus/$input" "$corpus/$input"/* >/dev/null 2>&1 || true; done

echo "tree $tree, corpus $corpus, $rounds round(s); times from the process's start"
printf '%-16s %9s %9s %9s %6s %9s %9s %7s %9s\n' input window searching finished finds foremost ratio 'peak' 'foremost'
printf '%-16s %9s %9s %9s %6s %9s %9s %7s %9s\n' '' s s s '' s '' MiB MiB
for round in $(seq "$rounds"); do
    for i in "${!names[@]}"; do
        ours=$(program_run "${paths[$i]}") || { echo "${names[$i]}: the scan did not finish"; echo "$ours"; continue; }
        theirs=$(foremost_run "${names[$i]}")
        value() { echo "$1" | awk -v k="$2" '$1 == k {print $NF}'; }
        finished=$(value "$ours" finished)
        fsec=$(value "$theirs" seconds)
        finds=$(echo "$ours" | awk '/^program/ {print $2}')
        printf '%-16s %9.2f %9.2f %9.2f %6s %9.2f %8.2fx %7.1f %9d\n' "${names[$i]}" \
            "$(value "$ours" window)" "$(value "$ours" searching)" "$finished" "$finds" "$fsec" \
            "$(echo "$fsec / $finished" | bc -l)" "$(echo "$ours" | awk '/^peak MiB/ {print $3}')" \
            "$(value "$theirs" peak)"
    done
done
