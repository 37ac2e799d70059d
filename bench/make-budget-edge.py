#!/usr/bin/env python3
"""Writes pictures at the edge of the picture budget (src/pictures/PictureBudget.h), each alone in
a file, for the scan's picture check to keep or refuse: the largest its decoders take, and finds
over the 15 MiB checked in memory, which are checked as stored files.
Usage: make-budget-edge.py <folder>"""
import os
import random
import struct
import sys
import zlib

W, H = 4096, 3072  # the pixel budget: 12 Mi pixels


def noise(n, seed):
    return random.Random(seed).randbytes(n)


def tga32():
    header = struct.pack('<BBBHHBHHHHBB', 0, 0, 2, 0, 0, 0, 0, 0, W, H, 32, 8)
    return header + noise(W * H * 4, 1)


def ppm8():
    return b'P6\n%d %d\n255\n' % (W, H) + noise(W * H * 3, 2)


def tiff(width, height, bits, rows_per_strip, seed):
    """Uncompressed RGB with its directory first; a file that starts with a TIFF is one find
    whole. The directory ends 01 00 00 00 00 00 00 00, the end the scan looks for."""
    samples, directory, entries = 3, 1024, 10
    bits_at = directory + 2 + entries * 12 + 4
    strips = (height + rows_per_strip - 1) // rows_per_strip
    offsets_at = bits_at + 8
    counts_at = offsets_at + 4 * strips
    data_at = (counts_at + 4 * strips + 4095) // 4096 * 4096
    strip_bytes = width * rows_per_strip * samples * bits // 8
    total = width * height * samples * bits // 8
    offsets = [data_at + i * strip_bytes for i in range(strips)]
    counts = [min(strip_bytes, total - i * strip_bytes) for i in range(strips)]
    fields = [(256, 4, 1, struct.pack('<I', width)), (257, 4, 1, struct.pack('<I', height)),
              (258, 3, samples, struct.pack('<I', bits_at)), (259, 3, 1, struct.pack('<HH', 1, 0)),
              (262, 3, 1, struct.pack('<HH', 2, 0)),
              (273, 4, strips, struct.pack('<I', offsets_at if strips > 1 else offsets[0])),
              (277, 3, 1, struct.pack('<HH', samples, 0)), (278, 4, 1, struct.pack('<I', rows_per_strip)),
              (279, 4, strips, struct.pack('<I', counts_at if strips > 1 else counts[0])),
              (284, 3, 1, struct.pack('<HH', 1, 0))]
    head = b'II*\0' + struct.pack('<I', directory)
    head += bytes(directory - len(head)) + struct.pack('<H', entries)
    head += b''.join(struct.pack('<HHI', *f[:3]) + f[3] for f in fields)
    head += bytes(4) + struct.pack('<4H', bits, bits, bits, 0)
    head += struct.pack('<%dI' % strips, *offsets) + struct.pack('<%dI' % strips, *counts)
    return head + bytes(data_at - len(head)) + noise(total, seed)


def png16(height):
    """16-bit RGBA of zeros: a small file whose decoded image is 8 bytes a pixel."""
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    z = zlib.compressobj(9)
    row = bytes(1 + W * 8)
    idat = b''.join(z.compress(row) for _ in range(height)) + z.flush()
    header = struct.pack('>IIBBBBB', W, height, 16, 6, 0, 0, 0)
    return b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', idat) + chunk(b'IEND', b'')


def wmf(comment_bytes):
    """A placeable metafile drawn at 4096 x 3072 (at 96 dpi) whose comments fill `comment_bytes`:
    at 14 MiB, near the largest find checked in memory."""
    placeable = struct.pack('<IHhhhhHI', 0x9AC6CDD7, 0, 0, 0, W, H, 96, 0)
    checksum = 0
    for i in range(0, len(placeable), 2):
        checksum ^= struct.unpack('<H', placeable[i:i + 2])[0]
    placeable += struct.pack('<H', checksum)
    records = [struct.pack('<IHhh', 5, 0x020B, 0, 0), struct.pack('<IHhh', 5, 0x020C, H, W)]
    piece = 60000
    for _ in range(max(1, comment_bytes // piece)):
        records.append(struct.pack('<IHHH', (10 + piece) // 2, 0x0626, 15, piece) + bytes(piece))
    records.append(struct.pack('<IH', 3, 0))
    body = b''.join(records)
    header = struct.pack('<HHHIHIH', 1, 9, 0x300, (18 + len(body)) // 2, 0,
                         max(len(r) for r in records) // 2, 0)
    return b'\1' * 100 + placeable + header + body + b'\1' * 100


def lzw_of_zeros(count):
    """GIF's LZW codes (8-bit pixels) for `count` pixels of colour 0: each code after a clear
    stands for a run one longer than the one before."""
    clear, end = 256, 257
    codes, size, next_code, run, left = [(clear, 9)], 9, 258, 1, count
    while left > 0:
        take = min(run, left)
        codes.append((0 if take == 1 else end + take - 1, size))
        left -= take
        if next_code < 4096:
            next_code += 1
            if next_code == 1 << size and size < 12:
                size += 1
        else:
            codes.append((clear, size))
            size, next_code, run = 9, 258, 0
        run += 1
    codes.append((end, size))
    out, bits, held = bytearray(), 0, 0
    for code, width in codes:
        bits |= code << held
        held += width
        while held >= 8:
            out.append(bits & 255)
            bits >>= 8
            held -= 8
    return bytes(out + (bytes([bits]) if held else b''))


def gif(frames):
    """An animation of `frames` blank frames of 4096 x 3072 (the animation budget is 64 Mi
    pixels, which the check's reader holds at a byte a pixel and a mask)."""
    out = b'GIF89a' + struct.pack('<HHBBB', W, H, 0xF7, 0, 0) + bytes(256 * 3)
    out += b'\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00'
    data = lzw_of_zeros(W * H)
    blocks = b''.join(bytes([len(data[i:i + 255])]) + data[i:i + 255] for i in range(0, len(data), 255))
    frame = b'\x21\xF9\x04\x00\x0A\x00\x00\x00\x2C' + struct.pack('<HHHHB', 0, 0, W, H, 0)
    frame += b'\x08' + blocks + b'\x00'
    return b'\1' * 64 + out + frame * frames + b'\x3B' + b'\1' * 64


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    small = tiff(64, 64, 8, 16, 3)
    fixture = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'fixtures',
                           'detectors', 'picture.jpg')
    with open(fixture, 'rb') as f:
        jpeg = f.read()
    inputs = {
        'tga-32bit-48mb': tga32,
        'ppm-36mb': ppm8,
        'tif-8bit-36mb': lambda: tiff(W, H, 8, 16, 4),
        'tif-16bit-72mb': lambda: tiff(W, H, 16, 16, 5),
        'tif-16bit-one-strip-72mb': lambda: tiff(W, H, 16, H, 6),
        'tif-small-in-78mb': lambda: small + noise(78 * 1048576 - len(small), 7),
        'jpg-small-in-78mb': lambda: jpeg + noise(78 * 1048576 - len(jpeg), 9),
        # the decoder budget (88 MiB) at 8 bytes a pixel: 4096 x 2816
        'png-16bit-rgba-88mb-decoded': lambda: png16(2816),
        'gif-5-frames-60mp': lambda: gif(5),
        'wmf-4096x3072': lambda: wmf(0),
        'wmf-4096x3072-14mb': lambda: wmf(14 * 1048576),
    }
    for name, make in inputs.items():
        with open(os.path.join(folder, name + '.bin'), 'wb') as f:
            f.write(make())


if __name__ == '__main__':
    main()
