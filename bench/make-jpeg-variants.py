#!/usr/bin/env python3
"""Writes made-up and mutated JPEG pictures into a folder laid out as a store (JPG/...), for
`picture_check_bench --finds` to compare the picture check's answers of two builds:

  picture_check_bench.exe --finds <folder>     (under Wine, once with each build; diff the lines)

Made with ImageMagick: baseline and progressive, colour, grey and CMYK, every common sampling,
qualities from 5 to 100, sizes from 1 x 1 to 640 x 480, with and without comments and optimised
tables; then each cut at seven points, with one bit flipped at six places (three in the header),
with its line end and with random bytes after it, with other sampling factors written into its
frame header; and the JPEG pictures of any folders given with --add (the corpus's finds).
"""
import argparse
import os
import random
import runpy
import subprocess
import tempfile

SIZES = ["1x1", "7x5", "16x16", "33x17", "160x120", "320x240", "640x480"]
KINDS = [
    [], ["-interlace", "JPEG"], ["-colorspace", "Gray"], ["-colorspace", "CMYK"],
    ["-sampling-factor", "1x1"], ["-sampling-factor", "2x1"], ["-sampling-factor", "1x2"],
    ["-sampling-factor", "4x1"], ["-sampling-factor", "2x2", "-interlace", "JPEG"],
    ["-define", "jpeg:optimize-coding=false"], ["-comment", "made for the check"],
    ["-define", "jpeg:arithmetic-coding=true"],
]
SAMPLINGS = [0x11, 0x12, 0x21, 0x22, 0x13, 0x31, 0x33, 0x14, 0x41, 0x24, 0x42, 0x44, 0x32, 0x23, 0x00, 0x55]


def imagemagick():
    """The corpus maker's choice of ImageMagick's convert."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "make-corpus.py")
    return runpy.run_path(path)["imagemagick"]()


def made(convert, work, rng):
    land = os.path.join(work, "land.png")
    subprocess.run([convert, "-seed", "5", "-size", "700x520", "plasma:fractal", land], check=True)
    out = []
    for i, size in enumerate(SIZES):
        for k, kind in enumerate(KINDS):
            quality = [5, 30, 50, 75, 90, 100][(i + k) % 6]
            path = os.path.join(work, f"m-{i}-{k}.jpg")
            w, h = (int(v) for v in size.split("x"))
            source = [land, "-crop", f"{w}x{h}+{rng.randrange(0, 60)}+{rng.randrange(0, 40)}", "+repage"]
            if subprocess.run([convert, *source, *kind, "-quality", str(quality), path]).returncode == 0:
                with open(path, "rb") as f:
                    out.append(f.read())
    return out


def frame_header(data):
    """Where the first frame header (SOF0 to SOF15, not DHT, JPG or DAC) starts, or -1."""
    at = 2
    while at + 4 <= len(data) and data[at] == 0xFF:
        marker = data[at + 1]
        if 0xC0 <= marker <= 0xCF and marker not in (0xC4, 0xC8, 0xCC):
            return at
        at += 2 + int.from_bytes(data[at + 2:at + 4], "big")
    return -1


def variants(data, rng):
    n = len(data)
    yield data
    yield data + b"\r\n"
    yield data + rng.randbytes(37)
    for cut in sorted({20, 100, 200, n // 4, n // 2, n * 9 // 10, n - 2}):
        if 0 < cut < n:
            yield data[:cut]
    sof = frame_header(data)
    header_end = max(sof + 20, 64) if sof >= 0 else 64
    for k in range(6):
        at = rng.randrange(2, min(n, header_end)) if k < 3 else rng.randrange(2, n)
        flipped = bytearray(data)
        flipped[at] ^= 1 << rng.randrange(8)
        yield bytes(flipped)
    if sof >= 0 and sof + 10 + 3 * data[sof + 9] <= n:
        for component in range(min(data[sof + 9], 2)):
            for sampling in SAMPLINGS:
                changed = bytearray(data)
                changed[sof + 11 + 3 * component] = sampling
                yield bytes(changed)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("--add", action="append", default=[], help="a folder of JPEG pictures to mutate too")
    args = parser.parse_args()
    rng = random.Random(3)
    convert = imagemagick()
    with tempfile.TemporaryDirectory() as work:
        bases = made(convert, work, rng)
    for folder in args.add:
        for root, _, names in sorted(os.walk(folder)):
            for name in sorted(names):
                if name.lower().endswith(".jpg"):
                    with open(os.path.join(root, name), "rb") as f:
                        bases.append(f.read())
    written = 0
    for b, base in enumerate(bases):
        folder = os.path.join(args.out, "JPG", f"{b // 50 * 50 + 1}")
        os.makedirs(folder, exist_ok=True)
        for v, data in enumerate(variants(base, rng)):
            with open(os.path.join(folder, f"{b}-{v}.JPG"), "wb") as f:
                f.write(data)
            written += 1
    print(f"{written} pictures from {len(bases)} in {args.out}")


if __name__ == "__main__":
    main()
