#!/usr/bin/env python3
"""Writes by hand, from the format documents, the pictures no installed writer makes, for the
scan's tests: an OS/2 2.x bitmap (64-byte info header) and one with a 16-byte header, TIFFs
whose directory chain loops, a TIFF whose main image lies in a SubIFD, a TIFF whose Exif
directory comes last, and a bitmap stating megabytes more than it holds. Pixels come from the
PPM named first (as ImageMagick writes it).
    make-picture-cases.py <photo.ppm> <multi-page.tif> <out folder>"""

import struct
import sys


def read_ppm(path):
    data = open(path, "rb").read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[at + 1:at + 1 + width * height * 3]


def os2_bitmap(width, height, rgb, header_size):
    row = (width * 3 + 3) // 4 * 4
    pixels = b"".join(
        b"".join(rgb[(y * width + x) * 3:(y * width + x) * 3 + 3][::-1] for x in range(width)).ljust(row, b"\0")
        for y in reversed(range(height)))
    # BITMAPINFOHEADER2: width, height, planes, bit count, then (from 16 bytes on) compression,
    # image size, resolutions, colours, and OS/2's units, reserved, recording, rendering, two
    # sizes, encoding and identifier; a shorter header leaves the fields after it out (zero).
    info = struct.pack("<IiiHHIIiiII", header_size, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    info = (info + struct.pack("<HHHHIIII", 0, 0, 0, 0, 0, 0, 0, 0))[:header_size]
    off = 14 + header_size
    return b"BM" + struct.pack("<IHHI", off + len(pixels), 0, 0, off) + info + pixels


def entry(tag, typ, count, value):
    if isinstance(value, bytes):
        return struct.pack("<HHI", tag, typ, count) + value.ljust(4, b"\0")
    return struct.pack("<HHII", tag, typ, count, value)


def directory(entries, next_offset=0):
    entries = sorted(entries, key=lambda e: struct.unpack("<H", e[:2])[0])
    return struct.pack("<H", len(entries)) + b"".join(entries) + struct.pack("<I", next_offset)


def rgb_tags(width, height, strip, strip_bytes, bits_at, subfile=None):
    tags = [entry(256, 4, 1, width), entry(257, 4, 1, height), entry(258, 3, 3, bits_at),
            entry(259, 3, 1, 1), entry(262, 3, 1, 2), entry(273, 4, 1, strip), entry(277, 3, 1, 3),
            entry(278, 4, 1, height), entry(279, 4, 1, strip_bytes)]
    if subfile is not None:
        tags.append(entry(254, 4, 1, subfile))
    return tags


def exif_last(width, height, rgb):
    """Pixels, the first directory and its values, then the Exif directory and its values."""
    strip = 8
    bits = strip + len(rgb)
    ifd0 = bits + 6
    n0 = 10
    exif = ifd0 + 2 + 12 * n0 + 4
    date = b"2020:01:02 03:04:05\0"
    date_at = exif + 2 + 12 * 2 + 4
    tags = rgb_tags(width, height, strip, len(rgb), bits) + [entry(34665, 4, 1, exif)]
    out = b"II*\0" + struct.pack("<I", ifd0) + rgb + struct.pack("<HHH", 8, 8, 8)
    out += directory(tags)
    assert len(out) == exif
    out += directory([entry(36867, 2, len(date), date_at), entry(36864, 7, 4, b"0230")]) + date
    return out


def sub_ifd(width, height, rgb, preview_rgb, pw, ph):
    """A small preview in the first directory, the main image in the SubIFD it names, whose
    pixels come last (as cameras' raw files lay them out)."""
    ifd0 = 8
    n0 = 11
    bits0 = ifd0 + 2 + 12 * n0 + 4
    preview = bits0 + 6
    sub = preview + len(preview_rgb)
    nsub = 10
    bits1 = sub + 2 + 12 * nsub + 4
    main = bits1 + 6
    tags0 = rgb_tags(pw, ph, preview, len(preview_rgb), bits0, subfile=1) + [entry(330, 13, 1, sub)]
    tags1 = rgb_tags(width, height, main, len(rgb), bits1, subfile=0)
    out = b"II*\0" + struct.pack("<I", ifd0) + directory(tags0) + struct.pack("<HHH", 8, 8, 8) + preview_rgb
    assert len(out) == sub
    out += directory(tags1) + struct.pack("<HHH", 8, 8, 8) + rgb
    assert len(out) == main + len(rgb)
    return out


def directories(tif):
    """The offsets of the next-directory fields along a TIFF's chain."""
    fields, at = [], 4
    while True:
        offset = struct.unpack("<I", tif[at:at + 4])[0]
        if offset == 0:
            return fields
        fields.append(at)
        count = struct.unpack("<H", tif[offset:offset + 2])[0]
        at = offset + 2 + 12 * count


def looped(tif, back_to):
    """The TIFF with its last directory's next offset set to directory `back_to` of its chain."""
    fields = directories(tif)
    last = fields[-1]
    count = struct.unpack("<H", tif[struct.unpack("<I", tif[last:last + 4])[0]:][:2])[0]
    end = struct.unpack("<I", tif[last:last + 4])[0] + 2 + 12 * count
    target = struct.unpack("<I", tif[fields[back_to]:fields[back_to] + 4])[0]
    return tif[:end] + struct.pack("<I", target) + tif[end + 4:]


def main():
    photo, pages, out = sys.argv[1:4]
    width, height, rgb = read_ppm(photo)
    cut = 40
    small = b"".join(rgb[y * width * 3:(y * width + cut) * 3] for y in range(30))
    files = {
        "bmp-os2-64.bmp": os2_bitmap(cut, 30, small, 64),
        "os2-16.bmp": os2_bitmap(cut, 30, small, 16),
        "tif-exif-last.tif": exif_last(cut, 30, small),
        "tif-subifd-main.tif": sub_ifd(cut, 30, small, small[:8 * 3 * 8], 8, 8),
    }
    multi = open(pages, "rb").read()
    files["tif-loop-to-first.tif"] = looped(multi, 0)
    single = exif_last(cut, 30, small)
    files["tif-loop-to-itself.tif"] = looped(single, 0)
    for name, data in files.items():
        open(f"{out}/{name}", "wb").write(data)


main()
