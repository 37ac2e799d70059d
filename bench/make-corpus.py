#!/usr/bin/env python3
"""Builds the scan benchmark's corpus in a folder:

  dlls/          Wine's own i386 DLLs (real programs full of icons, cursors and bitmaps), as
                 separate files, up to --dll-mb megabytes in name order
  dlls.bin       the same DLLs concatenated into one file
  embedded/      random bytes with real pictures, sounds and videos of every format (the test
                 fixtures) at known offsets: files above one block and files below it
  manifest.txt   what went where in embedded/
  mixed/         program bytes (slices of the DLLs) with the test fixtures between them, again and
                 again: media mixed with programs
  small/         20,000 small files of 1 to 50 KB, random bytes or program bytes, every tenth
                 holding a test fixture that fits

  heavy/         picture-heavy: motion-JPEG videos of real 320 x 240 JPEG frames (a pan over a
                 fractal landscape with a sprite crossing it) and real pictures of several formats
                 and sizes among program bytes: about 65 MB and thousands of finds (ImageMagick)

With --heavy it builds heavy/ alone. With --pathological it builds instead, in pathological/, inputs that make a careless scanner slow:
every signature of the scan's table repeated (flood-*), PCX headers of large pictures without
their data (pcx-*), headers that declare lengths of gigabytes (huge-lengths.bin), back-to-back
MP3 frames and JPEG JFIF headers without an end (mp3-frames.bin, jpg-jfif.bin), and for each walk over
a file's structure a crafted input (walk-*.bin, mp3-walks.bin, mp3-chain.bin, mp3-small-songs.bin)
beside random bytes of its size (walk-*.random.bin, mp3-*.random.bin).
"""
import argparse
import os
import random
import re
import shutil
import struct
import subprocess
import tempfile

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


def program_bytes(out, limit_mb):
    """The concatenated DLLs, made when the corpus has none yet."""
    path = os.path.join(out, "dlls.bin")
    if not os.path.exists(path):
        copy_dlls(out, limit_mb)
    with open(path, "rb") as f:
        return f.read()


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


def mixed(out, program, count, size, rng):
    """Files of program bytes with every fixture inserted again and again, 32 to 96 KB apart."""
    media = [open(p, "rb").read() for p in samples()]
    os.makedirs(os.path.join(out, "mixed"), exist_ok=True)
    k = 0
    for i in range(count):
        data = bytearray()
        while len(data) < size:
            at = rng.randrange(0, len(program) - 98304)
            data += program[at:at + rng.randrange(32768, 98304)]
            data += media[k % len(media)]
            k += 1
        with open(os.path.join(out, "mixed", f"mixed-{i}.bin"), "wb") as f:
            f.write(data[:size])


def small(out, program, count, rng):
    """`count` files of 1 to 50 KB: random or program bytes, every tenth with a fixture that fits."""
    media = [b for b in (open(p, "rb").read() for p in samples()) if len(b) <= 40960]
    folder = os.path.join(out, "small")
    os.makedirs(folder, exist_ok=True)
    for i in range(count):
        size = rng.randrange(1024, 51201)
        if i % 2:
            at = rng.randrange(0, len(program) - size)
            data = bytearray(program[at:at + size])
        else:
            data = bytearray(rng.randbytes(size))
        if i % 10 == 0:
            blob = media[(i // 10) % len(media)]
            if len(blob) < size:
                at = rng.randrange(0, size - len(blob) + 1)
                data[at:at + len(blob)] = blob
        with open(os.path.join(folder, f"small-{i:05d}.bin"), "wb") as f:
            f.write(data)


def imagemagick():
    """ImageMagick's convert: the real one, not a stand-in of the same name earlier on the path."""
    for name in ("convert-im6.q16", "convert-im7.q16", "/usr/bin/convert"):
        found = shutil.which(name)
        if found:
            return found
    raise SystemExit("ImageMagick is missing: apt-get install imagemagick")


def avi(frames, width, height, fps=25):
    """A motion-JPEG AVI (RIFF 'AVI ', one video stream, an index) of the JPEG frames."""
    def chunk(fourcc, data):
        return fourcc + struct.pack("<I", len(data)) + data + (b"\0" if len(data) % 2 else b"")

    def listed(kind, data):
        return chunk(b"LIST", kind + data)

    biggest = max(len(f) for f in frames)
    avih = struct.pack("<14I", 1000000 // fps, biggest * fps, 0, 0x10, len(frames), 0, 1, biggest,
                       width, height, 0, 0, 0, 0)
    strh = b"vidsMJPG" + struct.pack("<IHHIIIIIIIIhhhh", 0, 0, 0, 0, 1, fps, 0, len(frames), biggest,
                                     0xFFFFFFFF, 0, 0, 0, width, height)
    strf = struct.pack("<IiiHH4sIiiII", 40, width, height, 1, 24, b"MJPG", width * height * 3, 0, 0, 0, 0)
    header = listed(b"hdrl", chunk(b"avih", avih) + listed(b"strl", chunk(b"strh", strh) + chunk(b"strf", strf)))
    movi, index, at = [], [], 4
    for f in frames:
        c = chunk(b"00dc", f)
        movi.append(c)
        index.append(b"00dc" + struct.pack("<III", 0x10, at, len(f)))
        at += len(c)
    body = header + listed(b"movi", b"".join(movi)) + chunk(b"idx1", b"".join(index))
    return b"RIFF" + struct.pack("<I", 4 + len(body)) + b"AVI " + body


def video_frames(convert, work, seed, count, batch=300):
    """`count` 320 x 240 JPEG frames: a pan across a fractal landscape, a sprite crossing it."""
    land = os.path.join(work, f"land-{seed}.png")
    subprocess.run([convert, "-seed", str(seed), "-size", "1600x1200", "plasma:fractal", land], check=True)
    frames = []
    for first in range(0, count, batch):
        args = [convert, land, "-write", "mpr:land", "+delete", "rose:", "-resize", "200%", "-write",
                "mpr:sprite", "+delete"]
        for k in range(first, min(count, first + batch)):
            x, y = (k * 3) % 1280, (k * 2) % 960
            sx, sy = (k * 5) % 400 - 140, 60 + (k * 7) % 120
            args += ["(", "mpr:land", "-crop", f"320x240+{x}+{y}", "+repage", "mpr:sprite", "-geometry",
                     f"{sx:+d}{sy:+d}", "-composite", ")"]
        pattern = os.path.join(work, f"frame-{seed}-{first:05d}-%04d.jpg")
        subprocess.run(args + ["-quality", "80", pattern], check=True)
        for k in range(min(count, first + batch) - first):
            path = pattern.replace("%04d", f"{k:04d}")
            with open(path, "rb") as f:
                frames.append(f.read())
            os.remove(path)
    return frames


def still_pictures(convert, work):
    """Real pictures of several formats and sizes: crops of a fractal landscape and the
    ImageMagick built-in pictures."""
    land = os.path.join(work, "stills.png")
    subprocess.run([convert, "-seed", "99", "-size", "1400x1000", "plasma:fractal", land], check=True)
    made = []
    kinds = [("jpg", "1024x768", ["-quality", "85"]), ("jpg", "640x480", ["-quality", "90"]),
             ("jpg", "800x600", ["-quality", "75"]), ("jpg", "160x120", []), ("png", "320x240", []),
             ("png", "64x64", []), ("png", "480x360", ["-colors", "64"]), ("gif", "320x240", []),
             ("gif", "100x100", []), ("bmp", "320x240", ["-type", "TrueColor"]),
             ("bmp", "128x128", ["-type", "Palette", "BMP3:"]), ("tif", "320x240", []),
             ("pcx", "320x240", []), ("ppm", "160x120", []), ("tga", "128x128", []),
             ("ico", "32x32", []), ("ico", "48x48", [])]
    for i in range(10):
        for kind, size, extra in kinds:
            w, h = (int(v) for v in size.split("x"))
            x, y = (i * 97) % (1400 - w), (i * 61) % (1000 - h)
            source = [land, "-crop", f"{w}x{h}+{x}+{y}", "+repage"] if i % 3 else \
                ["logo:" if w > 200 else "rose:", "-resize", f"{w}x{h}!"]
            options = [e for e in extra if not e.endswith(":")]
            prefix = "".join(e for e in extra if e.endswith(":"))
            path = os.path.join(work, f"still-{i}-{kind}-{size}.{kind}")
            subprocess.run([convert, *source, *options, prefix + path], check=True)
            with open(path, "rb") as f:
                made.append(f.read())
    return made


def heavy(out, program, rng):
    """Picture-heavy input: two motion-JPEG clips of 2,400 frames and two files of program bytes
    with the still pictures between them."""
    folder = os.path.join(out, "heavy")
    os.makedirs(folder, exist_ok=True)
    convert = imagemagick()
    with tempfile.TemporaryDirectory() as work:
        for clip in range(2):
            frames = video_frames(convert, work, 21 + clip, 2400)
            with open(os.path.join(folder, f"clip-{clip}.avi"), "wb") as f:
                f.write(avi(frames, 320, 240))
        stills = still_pictures(convert, work)
    for i in range(2):
        data = bytearray()
        for k, picture in enumerate(stills):
            if k % 2 != i:
                continue
            at = rng.randrange(0, len(program) - 65536)
            data += program[at:at + rng.randrange(8192, 49152)]
            data += picture
        with open(os.path.join(folder, f"pictures-{i}.bin"), "wb") as f:
            f.write(data)
    total = sum(os.path.getsize(os.path.join(folder, n)) for n in os.listdir(folder))
    print(f"picture-heavy input in {folder}: {total / 1e6:.0f} MB")


def signatures():
    """The scan table's rows as (format code, signature bytes), read from its source."""
    with open(os.path.join(ROOT, "src", "scan", "SignatureTable.cpp")) as f:
        rows = re.findall(r'\{"(\w+)", "((?:[^"\\]|\\.)*)"sv', f.read())
    return [(code, sig.encode("latin1").decode("unicode_escape").encode("latin1")) for code, sig in rows]


def repeated(unit, size):
    return (unit * (size // len(unit) + 1))[:size]


def pcx_header(width, height, planes, bits=8):
    """A 128-byte PCX header (run-length coded) of a picture of the size, with no data."""
    h = bytearray(128)
    struct.pack_into("<BBBBhhhhhh", h, 0, 10, 5, 1, bits, 0, 0, width - 1, height - 1, 96, 96)
    h[65] = planes
    struct.pack_into("<hh", h, 66, width + width % 2, 1)
    return bytes(h)


def huge_headers():
    """Headers of each format whose length or size fields claim gigabytes."""
    big = 0xFFFFFFF0
    return [
        b"RIFF" + struct.pack("<I", big) + b"WAVEfmt ",
        b"RIFF" + struct.pack("<I", big) + b"AVI LIST",
        b"RIFF" + struct.pack("<I", big) + b"ACONanih",
        bytes.fromhex("3026B2758E66CF11A6D900AA0062CE6C") + struct.pack("<Q", 1 << 40),
        b"\x00\x00\x02" + b"\x00" * 9 + struct.pack("<HHB", 65535, 65535, 24),
        b"BM" + struct.pack("<IHHI", big, 0, 0, 54) + struct.pack("<IiiHH", 40, 0x7FFFFFFF, 0x7FFFFFFF, 1, 24),
        b"\x28\x00\x00\x00" + struct.pack("<iiHHII", 0x7FFFFFFF, 0x7FFFFFFF, 1, 32, 0, big),
        b"\x00\x00\x01\x00\x01\x00" + bytes([0, 0, 0, 0]) + struct.pack("<HHII", 1, 32, big, 22),
        b"\x00\x00\x02\x00\x01\x00" + bytes([0, 0, 0, 0]) + struct.pack("<HHII", 1, 32, big, 22),
        b"\x89PNG\r\n\x1a\n" + struct.pack(">I", big) + b"IHDR",
        b"MThd\x00\x00\x00\x06\x00\x01\x00\x01\x00\x60MTrk" + struct.pack(">I", big),
        b"II*\x00" + struct.pack("<I", big),
        b"FWS\x06" + struct.pack("<I", big),
        b"CWS\x06" + struct.pack("<I", big),
        struct.pack("<I", big) + b"\x12\xAF" + struct.pack("<HHH", 1, 65535, 65535),
        b"FORM" + struct.pack(">I", big) + b"ILBMBMHD",
        b"BIKi" + struct.pack("<II", big, 1),
        b"Extended Module: " + b"x" * 20 + b"\x1a" + b"y" * 20 + struct.pack("<HI", 0x104, big),
        b"OggS\x00\x02" + b"\x00" * 20,
        b"P6\n65535 65535\n255\n",
        b"\xD7\xCD\xC6\x9A\x00\x00" + struct.pack("<hhhhH", -32768, -32768, 32767, 32767, 1440),
        b" EMF\x00\x00\x01\x00" + struct.pack("<II", big, big),
    ]


def mp3_frames(size):
    """MPEG-1 layer III frames of 128 kbit/s at 44.1 kHz, 417 bytes each, back to back."""
    frame = b"\xFF\xFB\x90\x0C\x00" + b"\x00" * 412
    return repeated(frame, size)


def png_chunk_chain(pictures=100000, chain=65600):
    """PNG headers whose second chunk runs into one chain of empty chunks shared by all, no end."""
    ihdr = struct.pack(">I", 13) + b"IHDR" + struct.pack(">IIBBBBB", 100, 100, 8, 2, 0, 0, 0) + b"\0" * 4
    unit = 8 + len(ihdr) + 8
    chain_at = pictures * unit + 4
    heads = [b"\x89PNG\r\n\x1a\n" + ihdr + struct.pack(">I", chain_at - k * unit - 45) + b"abcd"
             for k in range(pictures)]
    return b"".join(heads) + b"\0" * 4 + (struct.pack(">I", 0) + b"abcd" + b"\0" * 4) * chain


def xm_unit(spacing, patterns, instruments):
    unit = bytearray(spacing)
    unit[0:17] = b"Extended Module: "
    struct.pack_into("<I", unit, 60, 276)
    struct.pack_into("<hh", unit, 70, patterns, instruments)
    return unit


def xm_patterns(size):
    """Modules 342 bytes apart, a multiple of the 9-byte pattern header: every module's walk of
    its 256 patterns steps on one lattice, which jumps over each module's header."""
    unit = xm_unit(342, 256, 1)
    points = range(336 % 9, 342, 9)
    last = max(p for p in points if p + 9 <= 342)
    struct.pack_into("<H", unit, last + 7, min(p for p in points if p > 80) + 342 - last - 9)
    return repeated(bytes(unit), size)


def xm_instruments(size):
    """Modules of one empty pattern and 128 instruments of 16 samples, each leading back to itself."""
    unit = xm_unit(720, 1, 128)
    struct.pack_into("<ihi", unit, 345, -640, 0, 0)
    struct.pack_into("<h", unit, 372, 16)
    struct.pack_into("<i", unit, 374, 40)
    return repeated(bytes(unit), size)


def midi_tracks(size):
    """MIDI headers, then one long chain of tracks."""
    head = b"MThd\x00\x00\x00\x06\x00\x01\x00\x01\x00\x60"
    return repeated(head, size // 2) + repeated(b"MTrk\x00\x00\x00\x04\x00\xFF\x2F\x00", size - size // 2)


def midi_nested(headers=200000, chain=65533):
    """MIDI headers of 65,535 tracks, each inside the first track of the one before, whose first
    tracks all end where one chain of 65,533 tracks begins: every header's walk joins that chain,
    one track short."""
    unit = 14 + 8
    chain_at = headers * unit
    heads = [b"MThd\x00\x00\x00\x06\x00\x01\xFF\xFF\x00\x60MTrk" + struct.pack(">I", chain_at - (k + 1) * unit)
             for k in range(headers)]
    # Not at the file's start, where a MIDI header is the whole file's.
    return b"\x80" * 7 + b"".join(heads) + b"MTrk\x00\x00\x00\x00" * chain


def ogg_pages(size):
    """Pages that each begin a stream none ends, back to back."""
    page = b"OggS\x00\x02" + b"\x00" * 20 + b"\x01\x10" + b"\x00" * 16
    return repeated(page, size)


def asf_headers(size):
    """ASF header objects back to back, none with its file properties."""
    return repeated(bytes.fromhex("3026B2758E66CF11A6D900AA0062CE6C") + struct.pack("<Q", 100), size)


def gif_blocks(pictures=20000, size=20_000_000):
    """GIF headers 256 bytes apart, each one's first sub-block running to the next one's, then a
    chain of small sub-blocks: all share one chain of blocks with no trailer, in a file longer than
    the window, so that each picture's blocks are walked."""
    head = b"GIF89a\x64\x00\x64\x00\x00\x00\x00\x2C\x00\x00\x00\x00\x64\x00\x64\x00\x00\x08"
    heads = (head + b"\xFF" + b"\x80" * 231) * pictures
    tail = b"\x80" * len(head) + repeated(b"\x01\x80", size - len(heads) - len(head))
    return heads + tail


def jpg_segments(pictures=20000, size=20_000_000):
    """JPEG headers 256 bytes apart, each one's APP1 segment running to the next one's APP1, then a
    chain of small segments and one scan whose coded data (coded FFs and restart markers) runs to
    the end of a file longer than the window: every picture's segments and scan are walked."""
    head = b"\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00"
    app1 = b"\xFF\xE1" + struct.pack(">H", 254)  # to the next header's APP1 marker
    unit = head + app1 + b"\x80" * (256 - len(head) - len(app1))
    heads = unit * pictures
    chain = repeated(b"\xFF\xE2\x00\x02", 2_000_000)
    scan = b"\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00"
    coded = repeated(b"\x80" * 60 + b"\xFF\x00" + b"\x80" * 60 + b"\xFF\xD3", size - len(heads) - len(chain) - len(scan))
    return heads + chain + scan + coded


def tif_directories(pictures=100000):
    """TIFF headers 8 bytes apart whose first directories are one directory of 4,096 entries
    after them, two of which name 65,536 strips each (offsets and byte counts), the last strip
    past the end of the file: each picture's directory and strips are read, and none is whole."""
    entries = 4096
    directory_at = pictures * 8
    arrays_at = directory_at + 2 + 12 * entries + 4
    heads = b"".join(b"II*\x00" + struct.pack("<I", directory_at - 8 * k) for k in range(pictures))
    fields = [struct.pack("<HHII", 273, 4, 65536, arrays_at), struct.pack("<HHII", 279, 4, 65536, arrays_at + 262144)]
    fields += [struct.pack("<HHII", 1000 + k, 3, 2, 0x01010101) for k in range(entries - 2)]
    directory = struct.pack("<H", entries) + b"".join(fields) + struct.pack("<I", 0)
    arrays = struct.pack("<I", 16) * 65536 + struct.pack("<I", 8) * 65535 + struct.pack("<I", 0x7FFFFFFF)
    return heads + directory + arrays + b"\x80" * 1_000_000


def tif_tables(pictures=20000, strips=262144):
    """TIFF headers 8 bytes apart whose first directories are one directory naming strip offsets
    (LONG) and byte counts (SHORT) of `strips` entries each: each header pairs the two tables'
    entries anew. One strip starts past the end of the file, so none is measured."""
    directory_at = pictures * 8
    offsets_at = directory_at + 2 + 24 + 4
    counts_at = offsets_at + 4 * strips
    heads = b"".join(b"II*\x00" + struct.pack("<I", directory_at - 8 * k) for k in range(pictures))
    directory = struct.pack("<HHHII", 2, 273, 4, strips, offsets_at) + struct.pack("<HHII", 279, 3, strips, counts_at)
    offsets = b"".join(struct.pack("<I", 16 + (k * 7919) % 1_000_000) for k in range(strips - 1)) + \
        struct.pack("<I", 0x7FFFFFF0)
    counts = b"".join(struct.pack("<H", (k * 104729) % 65536) for k in range(strips))
    data = heads + directory + struct.pack("<I", 0) + offsets + counts
    return data + b"\x80" * max(0, 4_900_000 - len(data))


def tif_chains(blocks=40, m=1024):
    """Blocks of m TIFF headers 32 bytes apart, each naming a directory of one entry among 2 m
    such directories after them (32 bytes apart); directory y leads on to the one i + p(y mod m)
    places on for the header i places into the block (p a shuffle of 0 to m - 1): each header walks
    a chain of its own through the same directories, some hundreds long, often to the 1,024th."""
    rng = random.Random(11)
    out = bytearray()
    for _ in range(blocks):
        p = list(range(m))
        rng.shuffle(p)
        base = len(out)
        dirs = 32 * m  # the directories' lattice, from the block's start
        block = bytearray(b"\x80" * (32 * m + 64 * m))
        for i in range(m):
            start = rng.randrange(m)
            block[32 * i:32 * i + 8] = b"II*\x00" + struct.pack("<I", dirs + 32 * start - 32 * i)
        for y in range(2 * m):
            d = dirs + 32 * y
            block[d:d + 18] = struct.pack("<HHHII", 1, 1000, 3, 1, 1) + struct.pack("<I", dirs + 32 * p[y % m])
        out += block
    return bytes(out)


def ico_directories(size=4_900_000):
    """Icon directories of 100 entries of 32 bits each, whose images (an info header each) follow
    them: every match reads every entry and every image's first field."""
    count = 100
    images_at = 6 + 16 * count
    image = struct.pack("<I", 40) + b"\x00" * 60
    entries = b"".join(struct.pack("<BBBBHHII", 32, 32, 0, 0, 1, 32, len(image), images_at + k * len(image))
                       for k in range(count))
    return repeated(struct.pack("<HHH", 0, 1, count) + entries + image * count, size)


def walks(write, rng):
    """A crafted input for each walk over a file's structure, each with random bytes of its size
    beside it (name.random.bin)."""
    size = 4_900_000
    for name, data in [("walk-png-chunks", png_chunk_chain()), ("walk-xm-patterns", xm_patterns(size)),
                       ("walk-xm-instruments", xm_instruments(size)), ("walk-mid-tracks", midi_tracks(size)),
                       ("walk-mid-nested", midi_nested()),
                       ("walk-ogg-pages", ogg_pages(size)), ("walk-asf-objects", asf_headers(size)),
                       ("walk-gif-blocks", gif_blocks()), ("walk-pcx-data", pcx_data(size)),
                       ("walk-jpg-segments", jpg_segments()), ("walk-tif-directories", tif_directories()),
                       ("walk-tif-tables", tif_tables()), ("walk-tif-chains", tif_chains()),
                       ("walk-ico-directories", ico_directories(size))]:
        write(name + ".bin", data)
        write(name + ".random.bin", rng.randbytes(len(data)))


def pcx_data(size):
    """Headers of 4096 x 4096 24-bit PCX pictures every 129 bytes through the first MiB, then runs
    only: each header's data walks to the file's end, on chains of odd and even positions."""
    unit = pcx_header(4096, 4096, 3) + b"\xC1"
    head = repeated(unit, 1048576)
    return head + b"\xC1" * (size - len(head))


def mp3_walks(size):
    """Frames whose audio holds 40 more frame headers, each starting a chain of frames that runs
    beside the song's to its end; "TAG" in the audio of one frame late in the stream, none after it:
    every header starts a walk to the stream's end, and none of them is a song."""
    body = bytearray(b"\x00" * 412)
    for k in range(40):
        body[5 + 10 * k:10 + 10 * k] = b"\xFF\xFB\x90\x0C\x00"
    frame = b"\xFF\xFB\x90\x0C\x00" + bytes(body)
    frames = max(1, (size - 200) // len(frame))
    lettered = frame[:410] + b"TAG" + frame[413:]
    late = max(0, frames - 10)
    return b"x" * 100 + frame * late + lettered + frame * (frames - late - 1) + b"x" * 100


def mp3_chain(size):
    """24-byte frames (MPEG-2 Layer III, 8 kbit/s at 24 kHz) with a frame header of the table every
    64 KiB and no "TAG": one chain of frames through the whole file, met again at every row."""
    row = b"\xFF\xFB\x90\x0C\x00" + b"\x00" * 412
    small = b"\xFF\xF3\x14\x0C" + b"\x00" * 20
    unit = row + small * ((65536 - len(row)) // len(small))
    return b"x" * 100 + repeated(unit, size - 200) + b"x" * 100


def mp3_small_songs(size):
    """The smallest songs back to back: an empty ID3 2.3 tag, one 24-byte frame, a version 1 tag;
    the most songs a block can hold, each one a find."""
    song = b"ID3\x03\x00\x00\x00\x00\x00\x00" + b"\xFF\xF3\x14\x0C" + b"\x00" * 20 + b"TAG" + b"\x00" * 125
    return repeated(song, size)


def pathological(out, flood_mb, rng):
    folder = os.path.join(out, "pathological")
    os.makedirs(folder, exist_ok=True)

    def write(name, data):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)

    flood = flood_mb * 1048576
    for i, (code, sig) in enumerate(signatures()):
        write(f"flood-{i + 1:02d}-{code}.bin", repeated(sig, flood))
    # PCX headers: 24-bit (black, decoded), 8-bit without palette data and 4 planes of 8 bits
    # (blank, not decoded); the 640 x 480 ones as the picture a user may really have.
    write("pcx-4096-24bit.bin", repeated(pcx_header(4096, 4096, 3), 65536))
    write("pcx-4096-8bit.bin", repeated(pcx_header(4096, 4096, 1), 65536))
    write("pcx-4095-blank.bin", repeated(pcx_header(4095, 4095, 4), 65536))
    write("pcx-640x480-8bit.bin", repeated(pcx_header(640, 480, 1), 262144))
    data = bytearray(rng.randbytes(flood))
    headers = huge_headers()
    for k, at in enumerate(range(1024, flood - 1024, 4096)):
        h = headers[k % len(headers)]
        data[at:at + len(h)] = h
    write("huge-lengths.bin", bytes(data))
    write("mp3-frames.bin", mp3_frames(flood))
    songs = mp3_walks(flood)
    write("mp3-walks.bin", songs)
    write("mp3-walks.random.bin", rng.randbytes(len(songs)))
    chain = mp3_chain(flood)
    write("mp3-chain.bin", chain)
    write("mp3-chain.random.bin", rng.randbytes(len(chain)))
    small = mp3_small_songs(2 * 1048576)
    write("mp3-small-songs.bin", small)
    write("mp3-small-songs.random.bin", rng.randbytes(len(small)))
    write("jpg-jfif.bin", repeated(b"\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", flood))
    walks(write, rng)
    print(f"pathological inputs in {folder}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("--dll-mb", type=int, default=200)
    parser.add_argument("--small-files", type=int, default=20000)
    parser.add_argument("--pathological", action="store_true")
    parser.add_argument("--heavy", action="store_true")
    parser.add_argument("--flood-mb", type=int, default=20)
    args = parser.parse_args()
    rng = random.Random(7)
    os.makedirs(args.out, exist_ok=True)
    if args.pathological:
        pathological(args.out, args.flood_mb, rng)
        return
    if args.heavy:
        heavy(args.out, program_bytes(args.out, args.dll_mb), random.Random(17))
        return
    dll_bytes = copy_dlls(args.out, args.dll_mb)
    with open(os.path.join(args.out, "manifest.txt"), "w") as manifest:
        manifest.write("# file, 1-based position, length, sample\n")
        embed(args.out, 6, 12 * 1048576, rng, manifest, "large")   # above one block
        embed(args.out, 20, 3 * 1048576, rng, manifest, "small")   # whole-file mode
    with open(os.path.join(args.out, "dlls.bin"), "rb") as f:
        program = f.read()
    mixed(args.out, program, 10, 16 * 1048576, random.Random(11))
    small(args.out, program, args.small_files, random.Random(13))
    heavy(args.out, program, random.Random(17))
    print(f"corpus in {args.out}: {dll_bytes / 1e6:.0f} MB of DLLs twice, plus embedded samples, "
          f"media mixed with programs and {args.small_files} small files")


if __name__ == "__main__":
    main()
