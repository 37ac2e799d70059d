#!/usr/bin/env python3
"""Floods of one signature row: the row's start (a header of its format) repeated every k bytes,
the lengths and offsets of each pointing to the file's end, to one shared place, back at
themselves, or to absurd values; then small valid pictures and songs made by real writers.

  make-floods.py tail <folder>                   the valid pictures and songs (tail-*.*)
  make-floods.py flood <row> <k> <target> <bytes> <tail-folder> <out>
  make-floods.py list                            rows, spacings and targets, one flood a line

A row is its number in src/scan/SignatureTable.cpp (1-based). With k of 4 or 16 the header is cut
to k bytes and its fields never reach anything: one target, "cut". The flood fills the bytes
before the tail."""
import os
import re
import struct
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SPACINGS = (4, 16, 256, 4096)
TARGETS = ("end", "shared", "loop", "absurd")
ABSURD = 0x7FFFFFF0


def signatures():
    with open(os.path.join(ROOT, "src", "scan", "SignatureTable.cpp")) as f:
        rows = re.findall(r'\{"(\w+)", "((?:[^"\\]|\\.)*)"sv', f.read())
    return [(code, sig.encode("latin1").decode("unicode_escape").encode("latin1")) for code, sig in rows]


def le32(v):
    return struct.pack("<I", max(0, min(v, 0xFFFFFFFF)))


def be32(v):
    return struct.pack(">I", max(0, min(v, 0xFFFFFFFF)))


def dib(width, height, bits, size_image):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, max(0, min(size_image, 0xFFFFFFFF)), 0, 0, 0, 0)


def tiff(rel):
    """A 1x1 TIFF whose one strip runs `rel` bytes from the header's first."""
    entries = [(256, 3, 1, 1), (257, 3, 1, 1), (258, 3, 1, 8), (259, 3, 1, 1), (262, 3, 1, 1),
               (273, 4, 1, 8 + 2 + 12 * 8 + 4), (278, 3, 1, 1), (279, 4, 1, max(1, rel - 110))]
    d = struct.pack("<H", len(entries)) + b"".join(struct.pack("<HHII", *e) for e in entries) + le32(0)
    return b"II*\x00" + le32(8) + d


def header(code, sig, rel, k):
    """The start of a file of the row's format whose lengths reach `rel` bytes from its first."""
    if code == "PPM":
        w = max(1, min(rel // 3, 99999999))
        return sig + f"{w} 1\n255\n".encode()
    if code == "XM":
        h = bytearray(sig + b"flood".ljust(20) + b"\x1a" + b"tracker".ljust(20) + b"\x04\x01")
        h += le32(276) + struct.pack("<HHHHH", 1, 0, 1, 32, 1) + b"\x00" * 266
        h += le32(9) + b"\x00" + struct.pack("<HH", 64, min(max(rel - 345, 0), 0xFFFF))
        return bytes(h)
    if code == "ASF":
        return sig + struct.pack("<Q", max(rel, 0)) + le32(2) + b"\x01\x02" + \
            b"\xA1\xDC\xAB\x8C\x47\xA9\xCF\x11\x8E\xE4\x00\xC0\x0C\x20\x53\x65" + struct.pack("<Q", 104) + \
            b"\x00" * 16 + struct.pack("<Q", max(rel, 0))
    if code == "EMF":
        return b"\x01\x00\x00\x00\x6c\x00\x00\x00" + b"\x00" * 32 + sig + b"\x00\x01\x00" + le32(rel)
    if code == "OGG":
        return sig + b"\x00" * 20 + b"\x01" + bytes([min(255, max(0, rel - 28))])
    if code == "TGA":
        w = max(1, min(65535, rel // 3))
        h = max(1, min(65535, rel // 3 // w))
        return sig + struct.pack("<HHBB", w, h, 24, 0)
    if code == "SWF":
        return sig + b"\x06" + le32(rel) + b"\x78\x00\x05\x5F\x00\x00\x0F\xA0\x00\x00\x18\x01\x00"
    if code == "IFF":
        return sig + be32(rel - 8) + b"ILBMBMHD" + be32(20) + struct.pack(">HH", 32, 32) + b"\x00" * 16
    if code == "BIK":
        return sig + b"i" + le32(rel - 8) + le32(1) + le32(rel) + le32(1) + le32(100) + le32(100) + \
            le32(25) + le32(1) + le32(0) + le32(0)
    if code == "PCX":
        w = max(1, min(32766, rel))
        lines = max(1, min(32767, rel // w))
        h = bytearray(128)
        struct.pack_into("<BBBBhhhhhh", h, 0, 10, 5, 1, 8, 0, 0, w - 1, lines - 1, 96, 96)
        h[65] = 1
        struct.pack_into("<hh", h, 66, w + w % 2, 1)
        return bytes(h)
    if code == "FLC":
        h = bytearray(128)
        struct.pack_into("<I", h, 0, max(0, min(rel, 0xFFFFFFFF)))
        h[4:6] = sig
        struct.pack_into("<HHHHH", h, 6, 1, 320, 200, 8, 3 if sig == b"\x12\xAF" else 0)
        return bytes(h)
    if code == "CUR":
        return sig + bytes([32, 32, 0, 0]) + struct.pack("<HH", 0, 0) + le32(min(max(rel - 22, 40), 32768)) + \
            le32(22) + dib(32, 64, 1, 128)
    if code == "ICO" and sig == b"\x00\x00\x01":
        return b"\x00\x00\x01\x00\x01\x00" + bytes([32, 32, 0, 0]) + struct.pack("<HH", 1, 8) + \
            le32(min(max(rel - 22, 17), 2048576)) + le32(22) + dib(32, 64, 8, 1024)
    if code == "ICO":
        return dib(32, 64, 8, rel)
    if code == "BMP" and sig == b"BM":
        return b"BM" + le32(rel) + b"\x00" * 4 + le32(54) + dib(1, 1, 24, 4)
    if code == "BMP":
        return dib(32, 32, 8, rel)
    if code == "GIF":
        # A first sub-block of k - 1 bytes lands on the next header's, and so on to the end.
        return sig + struct.pack("<HHBBB", 100, 100, 0, 0, 0) + b"\x2C" + struct.pack("<HHHHB", 0, 0, 100, 100, 0) + \
            b"\x08" + bytes([min(255, max(1, k - 1))])
    if code == "JPG":
        app = b"\xFF\xD8" + (b"\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00" if sig[3] == 0xE0
                              else b"\xFF\xEE\x00\x0EAdobe\x00\x64\x00\x00\x00\x00\x01")
        return app + b"\xFF\xE1" + struct.pack(">H", min(65535, max(2, rel - len(app) - 2)))
    if code == "WAV":
        return sig + le32(rel - 8) + b"WAVEfmt " + le32(16) + struct.pack("<HHIIHH", 1, 1, 8000, 8000, 1, 8) + \
            b"data" + le32(rel - 44)
    if code == "PNG":
        ihdr = struct.pack(">I", 13) + b"IHDR" + struct.pack(">IIBBBBB", 1, 1, 8, 0, 0, 0, 0) + b"\x00" * 4
        return b"\x89PNG\r\n\x1a\n" + ihdr + be32(rel - 45) + b"IDAT"
    if code == "MID":
        return sig + b"\x00\x00\x06\x00\x01\x00\x01\x00\x60MTrk" + be32(rel - 22)
    if code == "TIF":
        return tiff(rel)
    if code == "MP3" and sig.startswith(b"ID3"):
        size = max(0, min(rel - 10, (1 << 28) - 1))
        return sig + b"\x00" + bytes([(size >> 21) & 127, (size >> 14) & 127, (size >> 7) & 127, size & 127])
    if code == "MP3":
        return sig
    if code == "WMF":
        return sig + b"\x9A\x00\x00" + struct.pack("<hhhhH", 0, 0, 1000, 1000, 1440) + b"\x00" * 6 + \
            struct.pack("<HHHI", 1, 9, 0x300, max(0, min(rel // 2, 0xFFFFFFFF)))
    return sig


def filler(code):
    return {"GIF": b"\xFF", "MP3": b"\x00"}.get(code, b"\x80")


def flood(row, k, target, size):
    code, sig = signatures()[row - 1]
    fill = filler(code)
    k = max(k, 1)
    if k < 32:
        unit = (header(code, sig, ABSURD, k) + fill * k)[:max(k, len(sig))]
        return bytearray((unit * (size // len(unit) + 1))[:size])
    shared = max(0, size - 4096)
    out = bytearray()
    pos = 0
    while pos + k <= size:
        rel = {"end": size - pos, "shared": shared - pos, "loop": 0, "absurd": ABSURD}[target]
        if target == "loop":
            rel = -k if pos >= k else 0
        h = header(code, sig, rel if rel > 0 else (k if target == "loop" else rel), k)
        out += (h + fill * k)[:k] if len(h) <= k else h[:k]
        pos += k
    out += fill * (size - len(out))
    if target == "shared" and code == "TIF":
        # One directory all headers name, its strip to the end.
        d = tiff(size - shared)[8:]
        out[shared:shared + len(d)] = d
    return out


def tail(folder):
    """Small valid pictures and songs, each made by its writer and read back by another reader."""
    os.makedirs(folder, exist_ok=True)
    made = []
    # The same bytes every run: a seeded plasma, no dates in the PNG, sox without random dither.
    for name, args in [("tail-a.png", ["-define", "png:exclude-chunk=date,time"]), ("tail-b.gif", []),
                       ("tail-c.jpg", ["-quality", "85"]),
                       ("tail-d.bmp", ["-type", "TrueColor"]), ("tail-e.tif", ["-compress", "None"]),
                       ("tail-f.pcx", ["-type", "Palette"])]:
        path = os.path.join(folder, name)
        subprocess.run(["convert", "-seed", "5", "-size", "24x17", "plasma:fractal", *args, path], check=True,
                       stderr=subprocess.DEVNULL)
        subprocess.run(["identify", path], check=True, stdout=subprocess.DEVNULL)
        made.append(path)
    png = os.path.join(folder, "icon.png")
    subprocess.run(["convert", "-size", "32x32", "gradient:red-blue", png], check=True)
    ico = os.path.join(folder, "tail-g.ico")
    subprocess.run(["icotool", "-c", "-o", ico, png], check=True)
    subprocess.run(["icotool", "-l", ico], check=True, stdout=subprocess.DEVNULL)
    os.remove(png)
    wav = os.path.join(folder, "tone.wav")
    subprocess.run(["sox", "-R", "-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", "0.3", "sine", "440"], check=True)
    mp3 = os.path.join(folder, "tail-h.mp3")  # frames FF FB 90 0C: 128 kbit/s, stereo, marked copyright
    subprocess.run(["lame", "--quiet", "-b", "128", "-m", "s", "-c", "--tt", "flood", "--id3v1-only", wav, mp3],
                   check=True)
    subprocess.run(["ffprobe", "-v", "error", mp3], check=True)
    os.remove(wav)
    return made


def main():
    if sys.argv[1] == "list":
        for row, (code, _) in enumerate(signatures(), 1):
            for k in SPACINGS:
                for target in (("cut",) if k < 32 else TARGETS):
                    print(row, code, k, target)
    elif sys.argv[1] == "tail":
        tail(sys.argv[2])
    else:
        row, k, target, size, tails, out = int(sys.argv[2]), int(sys.argv[3]), sys.argv[4], int(sys.argv[5]), \
            sys.argv[6], sys.argv[7]
        end = b"".join(open(os.path.join(tails, n), "rb").read() for n in sorted(os.listdir(tails)))
        with open(out, "wb") as f:
            f.write(flood(row, k, target, max(0, size - len(end))))
            f.write(end)


if __name__ == "__main__":
    main()
