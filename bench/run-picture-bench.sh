#!/usr/bin/env bash
# Times the scan's picture check under Wine on the tests' crafted costly pictures and on large
# pictures within the budget; prints milliseconds and peak memory for each.
# Usage: bench/run-picture-bench.sh [win32|win64]   (default: win64 where 32-bit code cannot run)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/common.sh"
tree=$(kg_default_tree "${1:-}")
kg_bench_tree "$root" "$tree" picture_check_bench
build=$KG_BENCH_DIR
work=$(mktemp -d /tmp/kg-picture-bench.XXXXXX)
trap 'rm -rf "$work"; wineserver -k >/dev/null 2>&1 || true' EXIT
cd "$build/bin"
"$(kg_wine_loader "$tree")" "$build/bin/picture_check_bench.exe" "Z:$work" </dev/null
