#!/usr/bin/env bash
# Builds both trees and runs every test of both in one CTest run (Win32 tests through Wine,
# with the headless graphics driver). The last lines are CTest's summary.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/build.sh" native
"$root/scripts/build.sh" win32

prefix="$root/build/win32/wineprefix"
"$root/scripts/wine-prefix.sh" "$prefix" null
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Wine's helper processes must not inherit CTest's pipes: start them detached first.
wineserver -p </dev/null >/dev/null 2>&1
wine cmd /c exit </dev/null >/dev/null 2>&1
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT

printf 'subdirs("native" "win32")\n' > "$root/build/CTestTestfile.cmake"
ctest --test-dir "$root/build" -j "$(nproc)" --timeout 900 --output-on-failure "$@"
