#!/usr/bin/env bash
# Creates a Wine prefix once, with the settings the build and the tests need.
# Usage: wine-prefix.sh <prefix> <null|x11>   (null: the headless graphics driver)
set -euo pipefail
prefix=$(realpath -m "$1")
graphics=$2
stamp="$prefix/.kelvora-$graphics"
[ -f "$stamp" ] && exit 0

export WINEPREFIX="$prefix" WINEARCH=win32 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
mkdir -p "$prefix"
wineboot -i </dev/null >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f </dev/null >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Drivers' /v Audio /t REG_SZ /d '' /f </dev/null >/dev/null 2>&1
if [ "$graphics" = null ]; then
    wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /t REG_SZ /d null /f </dev/null >/dev/null 2>&1
fi
# Wine's own TrueType fonts (Marlett for caption buttons, MS Sans Serif, Tahoma) are found
# only inside the prefix.
cp -n /usr/share/wine/fonts/*.ttf "$prefix/drive_c/windows/Fonts/" 2>/dev/null || true
wineserver -w
touch "$stamp"
