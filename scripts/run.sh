#!/usr/bin/env bash
# Builds the program if needed and runs it under Wine on the user's display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh" win32 >/dev/null
prefix="$root/build/win32/wineprefix-x11"
"$root/scripts/wine-prefix.sh" "$prefix" x11
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
exec wine "$root/build/win32/bin/Kelglean.exe" "$@"
