#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. Idempotent; needs root.
set -euo pipefail

packages=(cmake ninja-build g++-mingw-w64-i686 g++-mingw-w64-x86-64 mingw-w64-tools wine wine32:i386 wine64
          xvfb xauth imagemagick x11-apps googletest libz-mingw-w64-dev nasm clang
          libclang-rt-14-dev dpkg-dev foremost fonts-wine xdotool icoutils netpbm sox lame ffmpeg
          libtiff-tools python3)

as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }

changed=0
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    as_root dpkg --add-architecture i386
    changed=1
fi

# Source packages are needed for the FreeImage.dll build.
if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
    src=/etc/apt/sources.list.d/debian.sources
    if [ -f "$src" ]; then
        as_root sed -i 's/^Types: deb$/Types: deb deb-src/' "$src"
    else
        # One-line sources: each configured "deb" line again as "deb-src", so the source packages
        # come from the hosts this machine already uses.
        lines=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
                sed -n 's/^deb\([[:space:]]\)/deb-src\1/p' | sort -u)
        [ -n "$lines" ] || { echo "no Debian package source is configured in /etc/apt" >&2; exit 1; }
        printf '%s\n' "$lines" | as_root tee /etc/apt/sources.list.d/kelvora-src.list >/dev/null
    fi
    changed=1
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ] || [ "$changed" = 1 ] || [ ! -d /var/lib/apt/lists ] || [ -z "$(ls /var/lib/apt/lists 2>/dev/null | grep -i source || true)" ]; then
    as_root apt-get update -qq
fi
if [ "${#missing[@]}" -gt 0 ]; then
    echo "installing: ${missing[*]}"
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
