#!/usr/bin/env python3
"""Draws the icons that ship in data/: one per format code in data/icons/ (lower-case code and
".ico"), the settings icon, and data/FILE.ICO, the default icon of the file list.

Each icon file holds a 16 x 16 and a 32 x 32 image of 32 bits with alpha. Run it once after
changing a design; the results are committed. Needs only the Python standard library."""

import colorsys
import os
import struct
import sys

PICTURES = ["ICO", "CUR", "ANI", "BMP", "JPG", "GIF", "PNG", "TIF", "WMF", "IFF", "PCX", "TGA",
            "EMF", "PPM"]
SOUNDS = ["MID", "MP3", "WAV", "OGG", "XM"]
VIDEOS = ["AVI", "BIK", "FLC", "SWF", "ASF"]

# A 3 x 5 pixel font for the format codes.
FONT = {
    "A": ["010", "101", "111", "101", "101"], "B": ["110", "101", "110", "101", "110"],
    "C": ["011", "100", "100", "100", "011"], "D": ["110", "101", "101", "101", "110"],
    "E": ["111", "100", "110", "100", "111"], "F": ["111", "100", "110", "100", "100"],
    "G": ["011", "100", "101", "101", "011"], "I": ["111", "010", "010", "010", "111"],
    "J": ["001", "001", "001", "101", "010"], "K": ["101", "101", "110", "101", "101"],
    "L": ["100", "100", "100", "100", "111"], "M": ["101", "111", "111", "101", "101"],
    "N": ["101", "111", "111", "111", "101"], "O": ["010", "101", "101", "101", "010"],
    "P": ["110", "101", "110", "100", "100"], "R": ["110", "101", "110", "101", "101"],
    "S": ["011", "100", "010", "001", "110"], "T": ["111", "010", "010", "010", "010"],
    "U": ["101", "101", "101", "101", "111"], "V": ["101", "101", "101", "101", "010"],
    "W": ["101", "101", "111", "111", "101"], "X": ["101", "101", "010", "101", "101"],
    "3": ["110", "001", "010", "001", "110"],
}

SAMPLES = 4  # per axis, for smooth edges


class Canvas:
    def __init__(self, size):
        self.size = size
        self.px = [[(0, 0, 0, 0)] * size for _ in range(size)]  # (r, g, b, a), a 0..1

    def blend(self, x, y, color, coverage):
        if coverage <= 0 or not (0 <= x < self.size and 0 <= y < self.size):
            return
        r, g, b = color
        dr, dg, db, da = self.px[y][x]
        a = coverage + da * (1 - coverage)
        if a <= 0:
            return
        mix = lambda s, d: (s * coverage + d * da * (1 - coverage)) / a
        self.px[y][x] = (mix(r, dr), mix(g, dg), mix(b, db), a)

    def fill(self, inside, color_at):
        """Fills the shape given by inside(fx, fy) with color_at(fx, fy), sampled per pixel."""
        for y in range(self.size):
            for x in range(self.size):
                hits = 0
                for sy in range(SAMPLES):
                    for sx in range(SAMPLES):
                        if inside(x + (sx + 0.5) / SAMPLES, y + (sy + 0.5) / SAMPLES):
                            hits += 1
                if hits:
                    self.blend(x, y, color_at(x + 0.5, y + 0.5), hits / SAMPLES ** 2)

    def text(self, code, top, scale, color):
        width = sum(len(FONT[c][0]) for c in code) * scale + (len(code) - 1) * scale
        x = (self.size - width) // 2
        for c in code:
            glyph = FONT[c]
            for gy, row in enumerate(glyph):
                for gx, bit in enumerate(row):
                    if bit == "1":
                        for dy in range(scale):
                            for dx in range(scale):
                                self.blend(x + gx * scale + dx, top + gy * scale + dy, color, 1)
            x += (len(glyph[0]) + 1) * scale


def rounded_rect(x0, y0, x1, y1, radius):
    def inside(fx, fy):
        if not (x0 <= fx <= x1 and y0 <= fy <= y1):
            return False
        cx = min(max(fx, x0 + radius), x1 - radius)
        cy = min(max(fy, y0 + radius), y1 - radius)
        return (fx - cx) ** 2 + (fy - cy) ** 2 <= radius ** 2
    return inside


def vertical_gradient(top_color, bottom_color, y0, y1):
    def color_at(fx, fy):
        t = min(max((fy - y0) / max(y1 - y0, 1), 0), 1)
        return tuple(a + (b - a) * t for a, b in zip(top_color, bottom_color))
    return color_at


def hue_color(hue, light, sat):
    return tuple(c * 255 for c in colorsys.hls_to_rgb(hue, light, sat))


def picture_glyph(cv, s, area):
    """A framed landscape: a sun and two hills."""
    x0, y0, x1, y1 = area
    white = (255, 255, 255)
    cv.fill(rounded_rect(x0, y0, x1, y1, s * 0.08), lambda fx, fy: white)
    inner = (x0 + s * 0.06, y0 + s * 0.06, x1 - s * 0.06, y1 - s * 0.06)
    cv.fill(lambda fx, fy: inner[0] <= fx <= inner[2] and inner[1] <= fy <= inner[3],
            vertical_gradient((120, 190, 250), (200, 235, 255), inner[1], inner[3]))
    sun = (inner[0] + (inner[2] - inner[0]) * 0.72, inner[1] + (inner[3] - inner[1]) * 0.32)
    rad = (inner[3] - inner[1]) * 0.2
    cv.fill(lambda fx, fy: (fx - sun[0]) ** 2 + (fy - sun[1]) ** 2 <= rad ** 2,
            lambda fx, fy: (255, 210, 40))
    base = inner[3]
    w = inner[2] - inner[0]
    hill = lambda fx, fy, cx, h: (inner[0] <= fx <= inner[2] and fy <= base and
                                  fy >= base - h + abs(fx - cx) * 1.1)
    cv.fill(lambda fx, fy: hill(fx, fy, inner[0] + w * 0.3, (inner[3] - inner[1]) * 0.7),
            lambda fx, fy: (40, 140, 60))
    cv.fill(lambda fx, fy: hill(fx, fy, inner[0] + w * 0.75, (inner[3] - inner[1]) * 0.45),
            lambda fx, fy: (70, 170, 80))


def note_glyph(cv, s, area):
    """Two beamed eighth notes."""
    x0, y0, x1, y1 = area
    white = (255, 255, 255)
    w, h = x1 - x0, y1 - y0
    stem = max(s * 0.05, 1.0)
    heads = [(x0 + w * 0.28, y0 + h * 0.8), (x0 + w * 0.75, y0 + h * 0.7)]
    rx, ry = w * 0.17, h * 0.13
    for hx, hy in heads:
        cv.fill(lambda fx, fy, hx=hx, hy=hy: ((fx - hx) / rx) ** 2 + ((fy - hy) / ry) ** 2 <= 1,
                lambda fx, fy: white)
    for (hx, hy) in heads:
        sx = hx + rx - stem
        cv.fill(lambda fx, fy, sx=sx, hy=hy: sx <= fx <= sx + stem and y0 + h * 0.12 <= fy <= hy,
                lambda fx, fy: white)
    ax = heads[0][0] + rx - stem
    bx = heads[1][0] + rx
    cv.fill(lambda fx, fy: ax <= fx <= bx and
            y0 + h * 0.08 + (fx - ax) * -0.12 <= fy <= y0 + h * 0.08 + (fx - ax) * -0.12 + h * 0.16,
            lambda fx, fy: white)


def film_glyph(cv, s, area):
    """A strip of film with sprocket holes and a play triangle."""
    x0, y0, x1, y1 = area
    dark = (40, 40, 40)
    cv.fill(lambda fx, fy: x0 <= fx <= x1 and y0 <= fy <= y1, lambda fx, fy: dark)
    holes = 4
    hw = (x1 - x0) / (holes * 2)
    for i in range(holes):
        hx = x0 + hw * (2 * i + 0.5)
        for hy in (y0 + (y1 - y0) * 0.06, y1 - (y1 - y0) * 0.2):
            cv.fill(lambda fx, fy, hx=hx, hy=hy: hx <= fx <= hx + hw and hy <= fy <= hy + (y1 - y0) * 0.14,
                    lambda fx, fy: (250, 250, 250))
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    th = (y1 - y0) * 0.22
    cv.fill(lambda fx, fy: cx - th * 0.8 <= fx and abs(fy - cy) <= (cx + th - fx) * 0.6,
            lambda fx, fy: (255, 190, 60))


def format_icon(code, size):
    cv = Canvas(size)
    if code in PICTURES:
        hue = 0.55 + 0.2 * PICTURES.index(code) / len(PICTURES)
        glyph = picture_glyph
    elif code in SOUNDS:
        hue = 0.28 + 0.1 * SOUNDS.index(code) / len(SOUNDS)
        glyph = note_glyph
    else:
        hue = 0.02 + 0.08 * VIDEOS.index(code) / len(VIDEOS)
        glyph = film_glyph
    top, bottom = hue_color(hue, 0.62, 0.75), hue_color(hue, 0.36, 0.8)
    edge = 0.5
    cv.fill(rounded_rect(edge, edge, size - edge, size - edge, size * 0.18),
            vertical_gradient(top, bottom, 0, size))
    if size >= 32:
        glyph(cv, size, (size * 0.2, size * 0.1, size * 0.8, size * 0.56))
        cv.text(code, 19, 2, (255, 255, 255))
    else:
        cv.text(code, 6, 1, (255, 255, 255))
        cv.fill(lambda fx, fy: 3 <= fx <= 13 and 2 <= fy <= 3.2, lambda fx, fy: (255, 255, 255))
    return cv


def document_icon(size):
    """A white page with a folded corner and lines of text."""
    cv = Canvas(size)
    s = size / 32
    x0, y0, x1, y1 = 6 * s, 2 * s, 26 * s, 30 * s
    fold = 7 * s
    page = lambda fx, fy, g=0: (x0 + g <= fx <= x1 - g and y0 + g <= fy <= y1 - g and
                               (fx - (x1 - fold)) <= (fy - y0) + g * 0.4)
    cv.fill(page, lambda fx, fy: (110, 110, 110))
    g = max(s, 1.0)
    cv.fill(lambda fx, fy: page(fx, fy, g), vertical_gradient((255, 255, 255), (226, 232, 240), y0, y1))
    cv.fill(lambda fx, fy: x1 - fold <= fx <= x1 and y0 <= fy <= y0 + fold and
            (fx - (x1 - fold)) >= (fy - y0), lambda fx, fy: (200, 205, 215))
    step = 4 * s if size >= 32 else 3
    y = y0 + fold + 2 * s
    while y < y1 - 3 * s:
        cv.fill(lambda fx, fy, y=y: x0 + 4 * s <= fx <= x1 - 4 * s and y <= fy <= y + max(s, 1.0),
                lambda fx, fy: (150, 165, 190))
        y += step
    return cv


def gear_icon(size):
    import math
    cv = Canvas(size)
    c = size / 2
    outer, inner, hole = size * 0.46, size * 0.34, size * 0.14

    def inside(fx, fy):
        dx, dy = fx - c, fy - c
        r = math.hypot(dx, dy)
        if r < hole:
            return False
        tooth = (math.atan2(dy, dx) / (2 * math.pi) * 8) % 1
        return r <= (outer if 0.25 <= tooth <= 0.75 else inner)
    cv.fill(inside, vertical_gradient((170, 180, 200), (80, 90, 110), 0, size))
    return cv


def encode_image(cv):
    size = cv.size
    xor = bytearray()
    for y in reversed(range(size)):
        for x in range(size):
            r, g, b, a = cv.px[y][x]
            xor += bytes((round(b), round(g), round(r), round(a * 255)))
    row_bytes = ((size + 31) // 32) * 4
    mask = bytearray()
    for y in reversed(range(size)):
        row = bytearray(row_bytes)
        for x in range(size):
            if cv.px[y][x][3] * 255 < 1:
                row[x // 8] |= 0x80 >> (x % 8)
        mask += row
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(mask),
                         0, 0, 0, 0)
    return header + bytes(xor) + bytes(mask)


def write_icon(path, canvases):
    images = [encode_image(cv) for cv in canvases]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for cv, data in zip(canvases, images):
        out += struct.pack("<BBBBHHII", cv.size % 256, cv.size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    for data in images:
        out += data
    with open(path, "wb") as f:
        f.write(out)


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
    icons = os.path.join(root, "icons")
    os.makedirs(icons, exist_ok=True)
    for code in PICTURES + SOUNDS + VIDEOS:
        write_icon(os.path.join(icons, code.lower() + ".ico"),
                   [format_icon(code, 16), format_icon(code, 32)])
    write_icon(os.path.join(icons, "settings.ico"), [gear_icon(16), gear_icon(32)])
    write_icon(os.path.join(root, "FILE.ICO"), [document_icon(16), document_icon(32)])
    return 0


if __name__ == "__main__":
    sys.exit(main())
