#!/usr/bin/env bash
# The most memory the largest picture the budget admits costs in the viewer and on a page, per
# format (bench/make-budget-pictures.py), each in a process of its own under Wine (pages through
# the program's own browser, shown twice): the most
# private memory above the level before the picture, and the process's peak resident memory
# (about 25 MB for a picture refused at once).
# Usage: bench/run-picture-memory-bench.sh [win32|win64]   (default: win64 where 32-bit code cannot run)
# KG_BENCH_BUILD names another build folder (default: build/bench-<tree>).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/common.sh"
tree=$(kg_default_tree "${1:-}")
kg_bench_tree "$root" "$tree" picture_memory_bench browser_bench
build=$KG_BENCH_DIR
work=$(mktemp -d /tmp/kg-picture-memory.XXXXXX)
trap 'rm -rf "$work"; wineserver -k >/dev/null 2>&1 || true' EXIT
python3 "$root/bench/make-budget-pictures.py" "$work"
loader=$(kg_wine_loader "$tree")
for picture in "$work"/*.*; do
    /usr/bin/time -f ", resident at most %M KB" "$loader" "$build/bin/picture_memory_bench.exe" viewer "Z:$picture" </dev/null 2>&1
done
# Pages through the program's own browser: a store of the one picture, its page shown twice.
form="Z:$root/tests/fixtures/browser/BrowserHost.form"
for picture in "$work"/*.*; do
    rm -rf "$work/store"
    /usr/bin/time -f "  resident at most %M KB" "$loader" "$build/bin/browser_bench.exe" "$form" "Z:$root/tests/fixtures" \
        "Z:$work/store" --picture "Z:$picture" </dev/null 2>&1
done
