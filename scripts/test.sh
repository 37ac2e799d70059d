#!/usr/bin/env bash
# Builds the trees and runs every test in one CTest run: the native tree, and the Windows tests
# through Wine (headless graphics driver) on the 32-bit build where this machine runs 32-bit
# code, else on the 64-bit build. The last lines are CTest's summary.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/common.sh"
trap kg_on_error ERR

kg_say "packages"
"$root/scripts/install-deps.sh" || kg_fail "installing the Debian packages (apt's messages above)"
export KG_DEPS_DONE=1

kg_probe_32bit
if [ "$KG_RUNS_32BIT" = yes ]; then
    wintree=win32 other=win64
    kg_say "this machine runs 32-bit code ($KG_PROBE_WHY): Windows tests on build/win32"
else
    wintree=win64 other=win32
    kg_say "this machine does not run 32-bit code ($KG_PROBE_WHY): Windows tests on build/win64"
fi

kg_say "tree native"
"$root/scripts/build.sh" native
# Both Windows builds compile in every run; the other one's tests need not run.
kg_say "tree $other (compiled only: the libraries and programs)"
"$root/scripts/build.sh" "$other" programs
kg_say "tree $wintree"
"$root/scripts/build.sh" "$wintree"

prefix="$root/build/$wintree/wineprefix"
kg_say "Wine prefix $prefix"
"$root/scripts/wine-prefix.sh" "$prefix" null "$wintree"
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Wine's helper processes must not inherit CTest's pipes: start them detached first.
wineserver -p </dev/null >/dev/null 2>&1
"$(kg_wine_loader "$wintree")" cmd /c exit </dev/null >/dev/null 2>&1 ||
    kg_fail "starting Wine in $prefix ($KG_PROBE_WHY)"
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT

printf 'subdirs("native" "%s")\n' "$wintree" > "$root/build/CTestTestfile.cmake"
if [ "$wintree" = win64 ]; then
    ran_on="Windows tests ran on the 64-bit build (build/win64): this machine does not run 32-bit code ($KG_PROBE_WHY)"
else
    ran_on="Windows tests ran on the 32-bit build (build/win32)"
fi
kg_say "tests"
# The line naming the Windows build goes just before CTest's summary.
set +e
ctest --test-dir "$root/build" -j "$(nproc)" --timeout 900 --output-on-failure "$@" 2>&1 |
    awk -v line="$ran_on" '/^[0-9]+% tests passed/ && !done { print line; done = 1 } { print; fflush() }'
status=${PIPESTATUS[0]}
set -e
[ "$status" = 0 ] || kg_fail "tests ($ran_on): CTest's failures are listed above"
