#!/usr/bin/env bash
# Times the saved-finds browser under Wine: a page of 200 picture thumbnails of each picture
# format, and page changes in a store of 20,000 finds of one format. Prints both.
# Usage: bench/run-browser-bench.sh [win32|win64]   (default: win64 where 32-bit code cannot run)
# KG_BENCH_BUILD names another build folder (default: build/bench-<tree>).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/common.sh"
tree=${1:-}
if [ -z "$tree" ]; then
    kg_probe_32bit
    [ "$KG_RUNS_32BIT" = yes ] && tree=win32 || tree=win64
fi
kg_bench_tree "$root" "$tree" browser_bench
build=$KG_BENCH_DIR
work=$(mktemp -d /tmp/kg-browser-bench.XXXXXX)
trap 'rm -rf "$work"; wineserver -k >/dev/null 2>&1 || true' EXIT
"$(kg_wine_loader "$tree")" "$build/bin/browser_bench.exe" "Z:$root/tests/fixtures/browser/BrowserHost.form" \
    "Z:$root/tests/fixtures" "Z:$work/store" </dev/null
