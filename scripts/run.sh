#!/usr/bin/env bash
# Builds the program folder if needed and runs the program under Wine on the user's display:
# the 32-bit build where this machine runs 32-bit code, else the 64-bit one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/common.sh"
trap kg_on_error ERR

kg_say "packages"
"$root/scripts/install-deps.sh" || kg_fail "installing the Debian packages (apt's messages above)"
export KG_DEPS_DONE=1

kg_probe_32bit
tree=win32
if [ "$KG_RUNS_32BIT" = no ]; then
    tree=win64
    echo "Running the 64-bit build: this machine does not run 32-bit code ($KG_PROBE_WHY)." >&2
fi
kg_say "tree $tree (the program folder)"
"$root/scripts/build.sh" "$tree" Kelglean Kelsweep program_folder

prefix="$root/build/$tree/wineprefix-x11"
"$root/scripts/wine-prefix.sh" "$prefix" x11 "$tree"
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
kg_say "starting build/$tree/bin/Kelglean.exe"
exec "$(kg_wine_loader "$tree")" "$root/build/$tree/bin/Kelglean.exe" "$@"
