#!/usr/bin/env bash
# Start-up time of the real program under Wine with an empty store and with a store of 10,000
# finds over the 24 formats: both times (median of five runs, after a warm-up) and the difference.
# Usage: bench/startup/run-startup-bench.sh [win32|win64] [finds] [build-dir]
# (default: build/<tree>, built by scripts/build.sh; a given build tree must hold Kelglean,
# startup_bench and the program folder).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
tree=${1:-win64}
finds=${2:-10000}
build=${3:-}
. "$root/scripts/common.sh"
if [ -z "$build" ]; then
    build="$root/build/$tree"
    "$root/scripts/build.sh" "$tree" Kelglean startup_bench program_folder >/dev/null
fi
kg_wine_env "$root" "$build" "$tree"
prefix="$WINEPREFIX"
loader=$(kg_wine_loader "$tree")
wine() { "$loader" "$@"; }

work="$prefix/drive_c/kg startup bench"
rm -rf "$work"
trap 'rm -rf "$work"; wineserver -k >/dev/null 2>&1 || true' EXIT
for store in empty full; do
    mkdir -p "$work/$store"
    cp -r "$build/bin/." "$work/$store/"
done
# finds spread evenly over the formats, 200 to a subfolder, named as the scan names them
python3 - "$work/full" "$finds" <<'PY'
import os, sys
folder, total = sys.argv[1], int(sys.argv[2])
codes = "ICO CUR ANI BMP JPG GIF PNG TIF WMF IFF PCX TGA EMF PPM AVI MID MP3 WAV BIK FLC SWF OGG ASF XM".split()
for i, code in enumerate(codes):
    count = total // len(codes) + (1 if i < total % len(codes) else 0)
    for n in range(1, count + 1):
        low = (n - 1) // 200 * 200 + 1
        sub = os.path.join(folder, code, f"{low}_{low + 199}")
        os.makedirs(sub, exist_ok=True)
        with open(os.path.join(sub, f"{n}_source.dll.{code}"), "wb") as f:
            f.write(b"\0" * 64)
PY

wineserver -p </dev/null >/dev/null 2>&1
wine cmd /c exit </dev/null >/dev/null 2>&1
# Only the median's line: a crash report of the program would land in the same output.
time_of() { wine "$build/bench/startup_bench.exe" "C:\\kg startup bench\\$1" 5 </dev/null 2>/dev/null | tr -d '\r' | grep -E '^[0-9.]+$' | tail -1; }
wine reg delete 'HKCU\Software\Zelk' /f </dev/null >/dev/null 2>&1 || true
time_of empty >/dev/null  # warm-up: Wine's first start of a program is slower
empty=$(time_of empty)
full=$(time_of full)
printf 'start-up, empty store:        %.3f s\n' "$empty"
printf 'start-up, %d finds:        %.3f s\n' "$finds" "$full"
diff=$(echo "$full - $empty" | bc -l)
printf 'difference:                   %.3f s (target: under 1 s)\n' "$diff"
