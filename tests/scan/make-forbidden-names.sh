#!/bin/sh
# Makes files whose names hold characters Windows forbids, for the folder walk's tests: only a
# Linux file system holds such names (Wine lists them), and a program under Wine cannot make
# them. Each holds the icon <icon> between filler bytes. Where a name cannot be made, the folder
# is left without the mark "made" and those tests are skipped.
#   make-forbidden-names.sh <root> <icon>
set -u
root=$1 icon=$2
rm -rf "$root"
mkdir -p "$root/names" || exit 0
for name in 'star*.bin' 'ask?.bin' 'less<more>.bin' 'pipe|.bin' 'quote".bin' 'back\slash.bin' "$(printf 'tab\there.bin')"; do
    { head -c 700 /dev/zero | tr '\0' 'U'; cat "$icon"; head -c 900 /dev/zero | tr '\0' 'U'; } >"$root/names/$name" || exit 0
done
touch "$root/made"
exit 0
