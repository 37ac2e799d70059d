# Shared by the scripts: stage lines, failure lines, the Wine loader of a tree and the probe
# for 32-bit code. Sourced, not run.

kg_say() { echo "== $*" >&2; }

# One line on what failed and why, with the probe's answer; status 3 tells a calling script
# that the line has been printed.
kg_fail() {
    kg_probe_32bit
    echo "FAILED: $* [32-bit code on this machine: $KG_RUNS_32BIT, $KG_PROBE_WHY]" >&2
    exit 3
}

# For set -e scripts: trap kg_on_error ERR names a command that failed unexpectedly.
kg_on_error() {
    local status=$?
    [ "$status" = 3 ] && exit 3
    kg_fail "$(basename "$0"): '$BASH_COMMAND' ended with status $status"
}

# The Wine loader for a tree, as a full path: the wine command picks the 32-bit loader whenever
# wine32 is installed, so each tree calls its package's loader itself (the one the probe starts).
# Never the bare word "wine": a script's own wine() function would then call itself.
kg_wine_loader() {
    case "$1" in
        win64) echo /usr/lib/wine/wine64 ;;
        *) echo /usr/lib/wine/wine ;;
    esac
}

# Sets KG_RUNS_32BIT (yes|no) and KG_PROBE_WHY once: whether this machine runs 32-bit x86
# code, found by starting the 32-bit Wine loader. KG_PROBE_32BIT=no (for tests and CI only)
# forces the answer "no".
kg_probe_32bit() {
    [ -n "${KG_RUNS_32BIT:-}" ] && return 0
    local loader=/usr/lib/wine/wine out
    if [ "${KG_PROBE_32BIT:-}" = no ]; then
        KG_RUNS_32BIT=no KG_PROBE_WHY="KG_PROBE_32BIT=no forces the answer"
    elif [ ! -x "$loader" ]; then
        KG_RUNS_32BIT=no KG_PROBE_WHY="the 32-bit Wine loader $loader is not installed"
    elif out=$("$loader" --version 2>&1 </dev/null); then
        KG_RUNS_32BIT=yes KG_PROBE_WHY="the 32-bit Wine loader starts ($out)"
    else
        out=$(echo "$out" | tail -1)
        KG_RUNS_32BIT=no KG_PROBE_WHY="the 32-bit Wine loader cannot start: ${out##*: }"
    fi
    export KG_RUNS_32BIT KG_PROBE_WHY
}

# The Windows build to run: the one named, else win32 where this machine runs 32-bit code, else
# win64.
kg_default_tree() {
    if [ -n "${1:-}" ]; then echo "$1"; return; fi
    kg_probe_32bit
    [ "$KG_RUNS_32BIT" = yes ] && echo win32 || echo win64
}

# For the benchmarks: builds the given targets in the Release tree of a Windows build (KG_BENCH_BUILD
# or build/bench-<tree>), makes its Wine prefix and exports what Wine needs; sets KG_BENCH_DIR.
# Usage: kg_bench_tree <root> win32|win64 <target>...
kg_bench_tree() {
    local root=$1 tree=$2 dll
    shift 2
    KG_BENCH_DIR=${KG_BENCH_BUILD:-$root/build/bench-$tree}
    dll=$("$root/scripts/build-freeimage.sh" "$tree" 2>/dev/null | tail -1 || true)
    [ -f "$KG_BENCH_DIR/CMakeCache.txt" ] || cmake -S "$root" -B "$KG_BENCH_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw${tree#win}.cmake" -DKG_FREEIMAGE_DLL="$dll" >/dev/null
    local targets=()
    local t
    for t in "$@" program_folder; do targets+=(--target "$t"); done
    cmake --build "$KG_BENCH_DIR" -j "${KG_JOBS:-$(nproc)}" "${targets[@]}" | grep -E "error|FAILED" || true
    kg_wine_env "$root" "$KG_BENCH_DIR" "$tree"
}

# Makes the headless Wine prefix of a build folder and exports what Wine needs to run in it.
# Usage: kg_wine_env <root> <build folder> win32|win64
kg_wine_env() {
    "$1/scripts/wine-prefix.sh" "$2/wineprefix" null "$3"
    export WINEPREFIX="$2/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
}
