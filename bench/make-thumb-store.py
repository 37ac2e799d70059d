#!/usr/bin/env python3
"""Makes containers of real-sized pictures whose scan gives the store of the browser benchmark.

Usage: bench/make-thumb-store.py <containers-folder>

Pictures of 120 x 90 to 340 x 255 pixels and 30 to 250 KB each, drawn by ImageMagick's
`convert` (plasma with noise, so they compress like photographs), a few dozen distinct ones per
format, each put into container files (25 pictures a file, each after 256 filler bytes) until the
format has its count. Cursors (CUR, ANI) are put together here from convert's icons. A scan of
the folder (bench/run-browser-bench.sh runs `scan_bench` on it) writes the store with the
program's own writer: each find as a scan writes it, with its name, its tail and the finds a
scan makes inside the pictures. The same seed gives the same containers.
"""
import os
import random
import shutil
import struct
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

PER_CONTAINER = 25
FILLER = b"Z" * 256  # no signature of any format starts with it
MIN_BYTES, MAX_BYTES = 30_000, 250_000
# Format: finds in the store, distinct pictures.
COUNTS = {"PNG": (400, 48), "BMP": (300, 40), "JPG": (300, 40), "GIF": (250, 32),
          "ICO": (250, 32), "ANI": (200, 24), "CUR": (100, 16), "TGA": (100, 16)}


def convert(args, out):
    subprocess.run(["convert", *args, out], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)


def size_for(rng, square_max=None):
    w = rng.randint(120, 340 if square_max is None else square_max)
    return w, w * 3 // 4


def photo(w, h, seed, noise):
    return ["-seed", str(seed), "-size", f"{w}x{h}", "plasma:fractal", "-attenuate", f"{noise:.2f}",
            "+noise", "Gaussian", "-depth", "8"]


def make_png(rng, seed, out):
    w, h = size_for(rng)
    kind = seed % 6
    args = photo(w, h, seed, rng.uniform(0.2, 1.5))
    if kind == 1:  # partly transparent edges
        args += ["-alpha", "set", "-channel", "A", "-fx", "min(1,(i+1)/(w/8))", "+channel"]
    elif kind == 2:  # a transparent corner on an opaque picture
        args += ["-alpha", "set", "-region", f"{w // 4}x{h // 4}+0+0", "-alpha", "transparent",
                 "+region"]
    elif kind == 3:
        args += ["-colors", "255"]
    elif kind == 4:
        args += ["-colorspace", "Gray"]
    elif kind == 5:
        args += ["-depth", "16"]
    convert(args, ("PNG8:" if kind == 3 else "PNG:") + out)


def make_bmp(rng, seed, out):
    w, h = size_for(rng, 330)
    kind = seed % 4
    args = photo(w, h, seed, 1.0)
    if kind == 1 and w * h >= MIN_BYTES:
        args += ["-colors", "255", "-type", "Palette", "-define", "bmp:format=bmp3"]
    elif kind == 2:
        args = photo(min(w, 290), min(w, 290) * 3 // 4, seed, 1.0)
        args += ["-alpha", "set", "-define", "bmp:format=bmp3", "-type", "TrueColorAlpha"]
    else:
        args += ["-type", "TrueColor", "-define", "bmp:format=bmp3"]
    convert(args, "BMP:" + out)


def make_jpg(rng, seed, out):
    w, h = size_for(rng)
    convert(photo(w, h, seed, rng.uniform(0.8, 2.5)) + ["-quality", str(rng.randint(90, 98))],
            "JPG:" + out)


def make_gif(rng, seed, out):
    w, h = size_for(rng)
    convert(photo(w, h, seed, rng.uniform(0.5, 2.0)) + ["-colors", "255"], "GIF:" + out)


def make_tga(rng, seed, out):
    w, h = size_for(rng, 280)
    convert(photo(w, h, seed, 1.0), "TGA:" + out)


def make_ico(rng, seed, out, max_side=256):
    w, h = size_for(rng, max_side)
    args = photo(w, h, seed, 1.0) + ["-alpha", "set", "-channel", "A", "-fx",
                                     "i<w/10?0.5:1", "+channel"]
    if seed % 4 == 3:  # two images
        args = ["(", *args, ")", "(", "+clone", "-resize", "50%", ")"]
    convert(args, "ICO:" + out)


def ico_to_cur(data):
    """The same images as a cursor: type 2, the hot spot where the icon keeps planes and depth."""
    out = bytearray(data)
    out[2:4] = struct.pack("<H", 2)
    count = struct.unpack_from("<H", data, 4)[0]
    for i in range(count):
        struct.pack_into("<HH", out, 6 + 16 * i + 4, 0, 0)
    return bytes(out)


def make_cur(rng, seed, out):
    tmp = out + ".ico"
    make_ico(rng, seed * 4, tmp)  # one image
    with open(tmp, "rb") as f:
        data = f.read()
    os.remove(tmp)
    with open(out, "wb") as f:
        f.write(ico_to_cur(data))


def chunk(tag, payload):
    pad = b"\0" if len(payload) % 2 else b""
    return tag + struct.pack("<I", len(payload)) + payload + pad


def make_ani(rng, seed, out):
    frames = []
    for i in range(rng.randint(1, 3)):
        tmp = f"{out}.{i}.ico"
        make_ico(random.Random(seed * 10 + i), seed * 16 + i * 4, tmp, 200)
        with open(tmp, "rb") as f:
            frames.append(ico_to_cur(f.read()))
        os.remove(tmp)
    anih = struct.pack("<9I", 36, len(frames), len(frames), 0, 0, 0, 0, 10, 1)
    fram = b"fram" + b"".join(chunk(b"icon", f) for f in frames)
    body = b"ACON" + chunk(b"anih", anih) + chunk(b"LIST", fram)
    with open(out, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", len(body)) + body)


MAKERS = {"PNG": make_png, "BMP": make_bmp, "JPG": make_jpg, "GIF": make_gif, "ICO": make_ico,
          "CUR": make_cur, "ANI": make_ani, "TGA": make_tga}


def sample(code, index, folder):
    """One distinct picture in range, trying a few seeds; its path or None."""
    for attempt in range(6):
        seed = 1000 * index + attempt * 7 + 1
        out = os.path.join(folder, f"{code}-{index}.{code.lower()}")
        MAKERS[code](random.Random(f"{code}{seed}"), seed, out)
        if MIN_BYTES <= os.path.getsize(out) <= MAX_BYTES:
            return out
        os.remove(out)
    return None


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    samples_dir = os.path.join(out, "samples")
    os.makedirs(samples_dir, exist_ok=True)
    jobs = [(code, i) for code, (_, distinct) in COUNTS.items() for i in range(distinct)]
    with ThreadPoolExecutor(max_workers=int(os.environ.get("KG_JOBS", "3"))) as pool:
        made = list(pool.map(lambda job: (job[0], sample(job[0], job[1], samples_dir)), jobs))
    total = 0
    for code, (count, _) in COUNTS.items():
        paths = sorted(p for c, p in made if c == code and p)
        if not paths:
            sys.exit(f"no {code} picture in range")
        pictures = []
        for path in paths:
            with open(path, "rb") as f:
                pictures.append(f.read())
        for first in range(0, count, PER_CONTAINER):
            name = os.path.join(out, f"{code.lower()}-{first // PER_CONTAINER + 1:02d}.bin")
            with open(name, "wb") as f:
                for n in range(first, min(count, first + PER_CONTAINER)):
                    f.write(FILLER + pictures[n % len(pictures)])
                f.write(FILLER)
        sizes = [len(p) for p in pictures]
        print(f"{code}: {count} pictures from {len(paths)} of {min(sizes) // 1000} to "
              f"{max(sizes) // 1000} KB")
        total += count
    shutil.rmtree(samples_dir)
    print(f"{total} pictures in containers in {out}")


if __name__ == "__main__":
    main()
