#!/usr/bin/env python3
"""Writes the largest picture the picture budget (src/pictures/PictureBudget.h) admits in each
format the viewer shows, one file each, and JPEG photos up to 100 megapixels, for bench/run-picture-memory-bench.sh.
Usage: make-budget-pictures.py <folder>"""
import os
import runpy
import struct
import subprocess
import sys
import types
import zlib

here = os.path.dirname(os.path.abspath(__file__))
edge = types.SimpleNamespace(**runpy.run_path(os.path.join(here, 'make-budget-edge.py')))
W, H = edge.W, edge.H


def bmp32():
    rows = edge.noise(W * H * 4, 11)
    header = struct.pack('<IiiHHIIiiII', 40, W, H, 1, 32, 0, len(rows), 2835, 2835, 0, 0)
    return b'BM' + struct.pack('<IHHI', 14 + 40 + len(rows), 0, 0, 54) + header + rows


def png8_rgba():
    """8-bit RGBA with a gradient in every pixel, compressed."""
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    z = zlib.compressobj(6)
    row = bytes(i & 255 for i in range(W * 4))
    idat = b''.join(z.compress(b'\1' + row) for _ in range(H)) + z.flush()
    header = struct.pack('>IIBBBBB', W, H, 8, 6, 0, 0, 0)
    return b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', idat) + chunk(b'IEND', b'')


def convert(folder, name, args):
    subprocess.run(['convert', '-seed', '3', '-size', f'{W}x{H}', 'plasma:fractal', *args,
                    os.path.join(folder, name)], check=True)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    made = {
        'tga-32bit-4096x3072.tga': edge.tga32,
        'bmp-32bit-4096x3072.bmp': bmp32,
        'ppm-24bit-4096x3072.ppm': edge.ppm8,
        'tif-16bit-4096x3072.tif': lambda: edge.tiff(W, H, 16, 16, 5),
        'png-16bit-rgba-4096x2816.png': lambda: edge.png16(2816),
        'png-8bit-rgba-4096x3072.png': png8_rgba,
    }
    for name, make in made.items():
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(make())
    convert(folder, 'jpg-4096x3072.jpg', ['-quality', '92'])
    # Photos past the pixel budget, decoded at a reduced scale: 24, 50 and 100 megapixels.
    for w, h in ((6000, 4000), (8688, 5792), (12288, 8192)):
        subprocess.run(['convert', '-size', f'{w}x{h}', 'gradient:orange-navy', '-quality', '90',
                        os.path.join(folder, f'jpg-photo-{w}x{h}.jpg')], check=True)
    convert(folder, 'gif-4096x3072.gif', ['-colors', '256'])
    convert(folder, 'pcx-24bit-4096x3072.pcx', [])


if __name__ == '__main__':
    main()
