#!/usr/bin/env python3
"""Builds the scan benchmark's corpus in a folder:

  dlls/          Wine's own i386 DLLs (real programs full of icons, cursors and bitmaps), as
                 separate files, up to --dll-mb megabytes in name order
  dlls.bin       the same DLLs concatenated into one file
  embedded/      random bytes with real pictures, sounds and videos of every format (the test
                 fixtures) at known offsets: files above one block and files below it
  manifest.txt   what went where in embedded/
"""
import argparse
import os
import random
import shutil

WINE_DLLS = "/usr/lib/i386-linux-gnu/wine/i386-windows"
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FIXTURES = os.path.join(ROOT, "tests", "fixtures")
MEDIA = (".ico", ".cur", ".ani", ".bmp", ".gif", ".jpg", ".png", ".tif", ".pcx", ".ppm", ".tga",
         ".ogg", ".wav", ".avi", ".asf", ".swf", ".mid", ".mp3", ".xm", ".flc", ".fli", ".iff",
         ".emf", ".wmf", ".bik")


def samples():
    found = []
    for folder, _, names in sorted(os.walk(FIXTURES)):
        for name in sorted(names):
            if name.lower().endswith(MEDIA):
                found.append(os.path.join(folder, name))
    return found


def copy_dlls(out, limit_mb):
    os.makedirs(os.path.join(out, "dlls"), exist_ok=True)
    total = 0
    with open(os.path.join(out, "dlls.bin"), "wb") as joined:
        for name in sorted(os.listdir(WINE_DLLS)):
            if not name.endswith(".dll"):
                continue
            path = os.path.join(WINE_DLLS, name)
            size = os.path.getsize(path)
            if total + size > limit_mb * 1048576:
                break
            shutil.copyfile(path, os.path.join(out, "dlls", name))
            with open(path, "rb") as f:
                joined.write(f.read())
            total += size
    return total


def embed(out, count, size, rng, manifest, tag):
    media = [(p, open(p, "rb").read()) for p in samples()]
    os.makedirs(os.path.join(out, "embedded"), exist_ok=True)
    for i in range(count):
        data = bytearray(rng.randbytes(size))
        offset = 4096
        for path, blob in media:
            if offset + len(blob) + 4096 > size:
                break
            data[offset:offset + len(blob)] = blob
            manifest.write(f"{tag}-{i}.bin {offset + 1} {len(blob)} {os.path.relpath(path, ROOT)}\n")
            offset += len(blob) + rng.randrange(4096, 65536)
        with open(os.path.join(out, "embedded", f"{tag}-{i}.bin"), "wb") as f:
            f.write(data)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("--dll-mb", type=int, default=200)
    args = parser.parse_args()
    rng = random.Random(7)
    os.makedirs(args.out, exist_ok=True)
    dll_bytes = copy_dlls(args.out, args.dll_mb)
    with open(os.path.join(args.out, "manifest.txt"), "w") as manifest:
        manifest.write("# file, 1-based position, length, sample\n")
        embed(args.out, 6, 12 * 1048576, rng, manifest, "large")   # above one block
        embed(args.out, 20, 3 * 1048576, rng, manifest, "small")   # whole-file mode
    print(f"corpus in {args.out}: {dll_bytes / 1e6:.0f} MB of DLLs twice, plus embedded samples")


if __name__ == "__main__":
    main()
