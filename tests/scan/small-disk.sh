#!/bin/sh
# Mounts (mount) or removes (umount) the small file system of the full-disk tests: 1,500 KiB of
# tmpfs at <dir>. Where this user may not mount, nothing is mounted and those tests are skipped.
set -u
dir=$1
case "$2" in
    mount)
        mountpoint -q "$dir" 2>/dev/null && umount "$dir"
        rm -rf "$dir"
        if mkdir -p "$dir" && mount -t tmpfs -o size=1500k tmpfs "$dir" 2>/dev/null; then
            touch "$dir/mounted"
        else
            echo "no small file system at $dir: the full-disk tests are skipped"
        fi
        ;;
    umount)
        mountpoint -q "$dir" 2>/dev/null && umount "$dir"
        ;;
esac
exit 0
