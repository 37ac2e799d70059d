#!/bin/sh
# Makes the folder tree with links of the folder-walk tests of the Windows builds: a program
# running under Wine cannot make links itself, and Wine shows these as plain folders.
#   <root>/tree/a/up   -> <root>/tree      (a loop through the parent)
#   <root>/tree/a/up2  -> ..               (the same loop, relative)
#   <root>/tree/icons  -> <root>/app/ICO   (into the store)
#   <root>/linked-app  -> <root>/app       (the program folder by another name)
set -eu
root=$1
rm -rf "$root"
mkdir -p "$root/tree/a" "$root/app/ICO"
ln -s "$root/tree" "$root/tree/a/up"
ln -s .. "$root/tree/a/up2"
ln -s "$root/app/ICO" "$root/tree/icons"
ln -s "$root/app" "$root/linked-app"
