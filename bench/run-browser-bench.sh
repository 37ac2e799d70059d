#!/usr/bin/env bash
# Times the saved-finds browser under Wine: a page of 200 picture thumbnails of each picture
# format, and page changes in a store of 20,000 finds of one format; then the first page and a
# page change of every format in a store of real-sized pictures (when missing, the scan of the
# containers make-thumb-store.py makes, by this build's scan_bench). Prints both.
# Usage: bench/run-browser-bench.sh [win32|win64] [--store-only]
#   (default: win64 where 32-bit code cannot run)
# KG_BENCH_BUILD names another build folder (default: build/bench-<tree>), KG_THUMB_STORE the
# made store (default: /tmp/kg-thumb-store), KG_THUMB_DUMP a file for each thumbnail's caption
# and pixel hash.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/common.sh"
tree= only=
for arg in "$@"; do
    case $arg in
        --store-only) only=1 ;;
        *) tree=$arg ;;
    esac
done
if [ -z "$tree" ]; then
    kg_probe_32bit
    [ "$KG_RUNS_32BIT" = yes ] && tree=win32 || tree=win64
fi
kg_bench_tree "$root" "$tree" browser_bench scan_bench
build=$KG_BENCH_DIR
work=$(mktemp -d /tmp/kg-browser-bench.XXXXXX)
trap 'rm -rf "$work"; wineserver -k >/dev/null 2>&1 || true' EXIT
loader=$(kg_wine_loader "$tree")
form="Z:$root/tests/fixtures/browser/BrowserHost.form"
if [ -z "$only" ]; then
    "$loader" "$build/bin/browser_bench.exe" "$form" "Z:$root/tests/fixtures" "Z:$work/store" </dev/null
fi
store=${KG_THUMB_STORE:-/tmp/kg-thumb-store}
if [ ! -d "$store/PNG" ]; then
    python3 "$root/bench/make-thumb-store.py" "$work/containers"
    "$loader" "$build/bin/scan_bench.exe" "Z:$work/containers" "Z:$store" </dev/null | grep -E "^(finds|seconds)"
fi
echo "store of real-sized pictures ($store), thumbnails 80 x 60:"
dump=()
[ -n "${KG_THUMB_DUMP:-}" ] && dump=("Z:$KG_THUMB_DUMP")
"$loader" "$build/bin/browser_bench.exe" "$form" "Z:$root/tests/fixtures" "Z:$store" --store "${dump[@]}" </dev/null
