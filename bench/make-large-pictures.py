#!/usr/bin/env python3
"""Writes the large-pictures input of the program benchmark: about 142 MB of program bytes (Wine's
i386 DLLs) in two files with 190 real pictures, sounds and videos between them, the pictures from
320 x 240 up to 1024 x 768 (JPEG, PNG, BMP, GIF and TIFF crops of a fractal landscape, made with
ImageMagick) and the test fixtures' sound and video. Few finds, each costly to check and show.
Usage: make-large-pictures.py <folder>"""
import os
import random
import shutil
import subprocess
import sys
import tempfile

WINE_DLLS = "/usr/lib/i386-linux-gnu/wine/i386-windows"
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FIXTURES = os.path.join(ROOT, "tests", "fixtures", "detectors")
PROGRAM_MB = 142
SIZES = ["1024x768", "800x600", "640x480", "320x240"]
PICTURES = 180
KINDS = [("jpg", ["-quality", "85"]), ("png", []), ("bmp", ["-type", "TrueColor"]), ("gif", []), ("tif", [])]


def program_bytes(total):
    data = bytearray()
    for name in sorted(os.listdir(WINE_DLLS)):
        if name.endswith(".dll"):
            with open(os.path.join(WINE_DLLS, name), "rb") as f:
                data += f.read()
        if len(data) >= total:
            break
    return bytes(data[:total])


def pictures(work, count):
    """`count` crops of one fractal landscape, written by one ImageMagick process."""
    convert = shutil.which("magick") or shutil.which("convert")
    if not convert:
        sys.exit("ImageMagick (convert) is missing")
    args = [convert, "-seed", "5", "-size", "1600x1200", "plasma:fractal", "-write", "mpr:land", "+delete"]
    paths = []
    for i in range(count):
        kind, extra = KINDS[i % len(KINDS)]
        size = SIZES[(i // len(KINDS)) % len(SIZES)]
        w, h = (int(v) for v in size.split("x"))
        x, y = (i * 97) % (1600 - w), (i * 61) % (1200 - h)
        paths.append(os.path.join(work, f"p{i}.{kind}"))
        args += ["(", "mpr:land", "-crop", f"{w}x{h}+{x}+{y}", "+repage", *extra, "-write", paths[-1], "+delete", ")"]
    subprocess.run(args + ["xc:none", "null:"], check=True)
    made = []
    for path in paths:
        with open(path, "rb") as f:
            made.append(f.read())
    return made


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        media = pictures(work, PICTURES)
    for name in ("sound.wav", "video.avi", "sound.ogg", "video.asf", "movie.swf"):
        with open(os.path.join(FIXTURES, name), "rb") as f:
            media += [f.read()] * 2
    program = program_bytes(PROGRAM_MB * 1000000)
    rng = random.Random(23)
    rng.shuffle(media)
    gap = len(program) // len(media)
    for part in range(2):
        data = bytearray()
        for k in range(part, len(media), 2):
            data += program[k * gap:(k + 1) * gap]
            data += media[k]
        with open(os.path.join(folder, f"large-{part}.bin"), "wb") as f:
            f.write(data)
    total = sum(os.path.getsize(os.path.join(folder, n)) for n in os.listdir(folder))
    print(f"large-pictures input in {folder}: {total / 1e6:.0f} MB, {len(media)} pictures, sounds and videos")


if __name__ == "__main__":
    main()
