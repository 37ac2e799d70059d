#!/usr/bin/env bash
# Runs the desktop tests: Xvfb on a free display, a Wine prefix of the build tree with the x11
# driver and one 1024x768 virtual desktop that every program of the prefix shares, then the test
# executable in it. Screenshots go to <build>/screenshots; KG_WINEDEBUG sets Wine's trace channels.
# Usage: run-desktop.sh <source root> <build dir> <win32|win64> <test exe> [test arguments]
set -euo pipefail
root=$1 build=$2 tree=$3 exe=$4
shift 4
. "$root/scripts/common.sh"

display=
for n in $(seq 140 199); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=$n; break; fi
done
[ -n "$display" ] || { echo "no free X display" >&2; exit 1; }
# The screen's memory as a file (XWD): a test reads what the server shows without asking it.
fbdir="$build/desktop-screen"
mkdir -p "$fbdir"
Xvfb ":$display" -screen 0 1024x768x24 -dpi 96 -nolisten tcp -fbdir "$fbdir" >/dev/null 2>&1 &
xvfb=$!
prefix="$build/desktop-prefix"
cleanup() {
    WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1 || true
    kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
export DISPLAY=":$display"

"$root/scripts/wine-prefix.sh" "$prefix" x11 "$tree"
loader=$(kg_wine_loader "$tree")
export WINEPREFIX="$prefix" WINEDEBUG=${KG_WINEDEBUG:--all} WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
if [ ! -f "$prefix/.kelvora-desktop" ]; then
    "$loader" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /t REG_SZ /d Default /f >/dev/null 2>&1
    "$loader" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /t REG_SZ /d 1024x768 /f >/dev/null 2>&1
    wineserver -w
    touch "$prefix/.kelvora-desktop"
fi
export KG_SHOT_DIR="$build/screenshots" KG_SCREEN_FILE="$fbdir/Xvfb_screen0"
mkdir -p "$KG_SHOT_DIR"
# Wine's helper processes must not inherit CTest's pipes; a server already running serves as well.
wineserver -p </dev/null >/dev/null 2>&1 || true
"$loader" cmd /c exit </dev/null >/dev/null 2>&1
"$loader" "$exe" "$@"
