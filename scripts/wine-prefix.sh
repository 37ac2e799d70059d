#!/usr/bin/env bash
# Creates a Wine prefix once, with the settings the build and the tests need.
# Usage: wine-prefix.sh <prefix> <null|x11> [win32|win64]   (null: the headless graphics driver)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
trap kg_on_error ERR
prefix=$(realpath -m "$1")
graphics=$2
arch=${3:-win32}
stamp="$prefix/.kelvora-$graphics"
[ -f "$stamp" ] && exit 0
# Wine makes a new prefix on its first start: two starts that make one at once can leave it
# without its system files ("could not load kernel32.dll"). One maker at a time; the others wait.
mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9
[ -f "$stamp" ] && exit 0

wine=$(kg_wine_loader "$arch")
export WINEPREFIX="$prefix" WINEARCH="$arch" WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
mkdir -p "$prefix"
if ! out=$("$wine" wineboot -i </dev/null 2>&1); then
    kg_fail "creating the $arch Wine prefix $prefix: $wine wineboot: $(echo "$out" | tail -1)"
fi
reg() { "$wine" reg add "$@" /f </dev/null >/dev/null 2>&1 || kg_fail "setting $1 in the Wine prefix $prefix"; }
reg 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0
reg 'HKCU\Software\Wine\Drivers' /v Audio /t REG_SZ /d ''
if [ "$graphics" = null ]; then
    reg 'HKCU\Software\Wine\Drivers' /v Graphics /t REG_SZ /d null
fi
# Wine's own TrueType fonts (Marlett for caption buttons, MS Sans Serif, Tahoma) are found
# only inside the prefix.
cp -n /usr/share/wine/fonts/*.ttf "$prefix/drive_c/windows/Fonts/" 2>/dev/null || true
wineserver -w
touch "$stamp"
