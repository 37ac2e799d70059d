#!/usr/bin/env bash
# Start-up time of the real program under Wine with a folder on its command line: a folder of
# many small files against a small folder, in turn (paired runs), until the main window shows.
# Usage: bench/startup/run-folder-startup-bench.sh [win32|win64] [files] [pairs] [build-dir]
# (default: build/<tree>, built by scripts/build.sh; a given build tree must hold Kelglean,
# startup_bench and the program folder).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
tree=${1:-win64}
files=${2:-20000}
pairs=${3:-5}
build=${4:-}
. "$root/scripts/common.sh"
if [ -z "$build" ]; then
    build="$root/build/$tree"
    "$root/scripts/build.sh" "$tree" Kelglean startup_bench program_folder >/dev/null
fi
build=$(cd "$build" && pwd)
kg_wine_env "$root" "$build" "$tree"
prefix="$WINEPREFIX"
loader=$(kg_wine_loader "$tree")
wine() { "$loader" "$@"; }

work="$prefix/drive_c/kg folder bench"
rm -rf "$work"
trap 'rm -rf "$work"; wineserver -k >/dev/null 2>&1 || true' EXIT
mkdir -p "$work/program"
cp -r "$build/bin/." "$work/program/"
# 64-byte files with nothing to find in them
python3 - "$work" "$files" <<'PY'
import os, sys
work, count = sys.argv[1], int(sys.argv[2])
for name, n in (("large", count), ("small", 20)):
    os.makedirs(os.path.join(work, name))
    for i in range(n):
        with open(os.path.join(work, name, f"file{i:05}.bin"), "wb") as f:
            f.write(bytes(range(64)))
PY

wineserver -p </dev/null >/dev/null 2>&1
wine cmd /c exit </dev/null >/dev/null 2>&1
time_of() {
    wine "$build/bench/startup_bench.exe" "C:\\kg folder bench\\program" 1 "C:\\kg folder bench\\$1" \
        </dev/null 2>/dev/null | tr -d '\r' | grep -E '^[0-9.]+$' | tail -1
}
wine reg delete 'HKCU\Software\Zelk' /f </dev/null >/dev/null 2>&1 || true
time_of small >/dev/null  # warm-up: Wine's first start of a program is slower
for i in $(seq "$pairs"); do
    printf 'pair %d: small folder %.3f s, %d files %.3f s (load %s)\n' "$i" "$(time_of small)" \
        "$files" "$(time_of large)" "$(cut -d' ' -f1 /proc/loadavg)"
done
