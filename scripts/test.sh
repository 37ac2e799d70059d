#!/usr/bin/env bash
# Builds the trees and runs every test: the native tree, then the Windows tests through Wine
# (headless graphics driver) on both Windows builds where this machine runs 32-bit code, the
# 32-bit one first, else on the 64-bit build. Each tree ends with CTest's summary; a failing run
# ends with one line that names each failing test executable and its build.
# Arguments are passed to every CTest run (e.g. -R scan_tests).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/common.sh"
trap kg_on_error ERR

kg_say "packages"
"$root/scripts/install-deps.sh" || kg_fail "installing the Debian packages (apt's messages above)"
export KG_DEPS_DONE=1

kg_probe_32bit
if [ "$KG_RUNS_32BIT" = yes ]; then
    wintrees=(win32 win64)
    kg_say "this machine runs 32-bit code ($KG_PROBE_WHY): Windows tests on build/win32, then build/win64"
else
    wintrees=(win64)
    kg_say "this machine does not run 32-bit code ($KG_PROBE_WHY): Windows tests on build/win64"
fi

kg_say "tree native"
"$root/scripts/build.sh" native
if [ "$KG_RUNS_32BIT" = no ]; then
    # The delivered 32-bit tree still compiles in every run: the programs, their tests and the
    # benchmarks, though none of them can run here.
    kg_say "tree win32 (compiled only: programs, tests and benchmarks)"
    "$root/scripts/build.sh" win32
fi
for tree in "${wintrees[@]}"; do
    kg_say "tree $tree"
    "$root/scripts/build.sh" "$tree"
done

failed=()
# Runs one tree's tests; records its failing test executables as "name (tree)".
run_tree() {
    local tree=$1 log status
    shift
    log=$(mktemp)
    set +e
    trap - ERR
    ctest --test-dir "$root/build/$tree" -j "$(nproc)" --timeout 900 --output-on-failure "$@" 2>&1 |
        tee "$log"
    status=${PIPESTATUS[0]}
    trap kg_on_error ERR
    set -e
    if [ "$status" != 0 ]; then
        local names
        names=$(awk '/^The following tests FAILED:/ { on = 1; next }
                     on && /^[[:space:]]*[0-9]+ - / { sub(/^[[:space:]]*[0-9]+ - /, ""); sub(/ \(.*$/, ""); print }' "$log")
        [ -n "$names" ] || names="ctest ended with status $status"
        while IFS= read -r name; do failed+=("$name ($tree)"); done <<<"$names"
    fi
    rm -f "$log"
}

kg_say "tests: native"
run_tree native "$@"

for tree in "${wintrees[@]}"; do
    prefix="$root/build/$tree/wineprefix"
    kg_say "Wine prefix $prefix"
    "$root/scripts/wine-prefix.sh" "$prefix" null "$tree"
    export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    # Wine's helper processes must not inherit CTest's pipes: start them detached first. A server
    # still running for the prefix (status 2) serves as well; the next line checks that Wine starts.
    wineserver -p </dev/null >/dev/null 2>&1 || true
    "$(kg_wine_loader "$tree")" cmd /c exit </dev/null >/dev/null 2>&1 ||
        kg_fail "starting Wine in $prefix ($KG_PROBE_WHY)"
    if [ "$tree" = win64 ] && [ "$KG_RUNS_32BIT" = no ]; then
        kg_say "tests: $tree (the 64-bit build: this machine does not run 32-bit code, $KG_PROBE_WHY)"
    elif [ "$tree" = win64 ]; then
        kg_say "tests: $tree (the 64-bit build)"
    else
        kg_say "tests: $tree (the 32-bit build, the one delivered)"
    fi
    run_tree "$tree" "$@"
    wineserver -k >/dev/null 2>&1 || true
done

ran="native and ${wintrees[*]}"
if [ "${#failed[@]}" -gt 0 ]; then
    list=$(printf '%s, ' "${failed[@]}")
    echo "Tests ran on $ran." >&2
    echo "FAILED: ${list%, }" >&2
    exit 1
fi
echo "All tests passed on $ran."
