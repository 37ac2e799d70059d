#!/usr/bin/env python3
"""The recall corpus of files other people made: pictures, sounds, music and video taken from
Debian packages (fetched with apt-get download, unpacked with dpkg-deb -x, never installed),
kept only where each file's own structure ends at its last byte and another reader takes it,
placed in containers as recall.py places its pictures, and counted per format.

  recall_others.py gather <cache-folder> <files-folder>
  recall_others.py place <files-folder> <containers-folder>
  recall_others.py table <containers-folder> <files-folder> <name>=<finds-folder>...

gather downloads and unpacks the packages below into the cache when missing, sorts their files
by format (by content, and by name for the formats without a signature), walks each file's
structure and checks it with ffprobe or identify, and copies what it keeps, at most
KG_RECALL_CAP (300) files a format picked with a fixed seed, into the files folder, named
<format>-<package>-<n>.<ext>, with kept.json (where each came from) and dropped.json (counts
and reasons). place writes, for each file, a container with the file alone at offset 1,001 among
random bytes; for KG_RECALL_EDGE (10) files a format, picked with a fixed seed, a container with
the file across the first 5 MiB block's edge; and for each format one container of all its files
back to back. table prints, per format, the files, the placements, what the first carver gave
(whole, cut, run on, lost) and how many the others gave whole, and writes the placements that
did not come out whole to not-whole.txt beside the containers."""
import hashlib
import json
import os
import random
import struct
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import recall  # noqa: E402

# Debian bookworm packages rich in the formats below.
PACKAGES = [
    "sound-theme-freedesktop",  # Ogg Vorbis
    "sound-icons",              # WAV
    "frozen-bubble-data",       # Ogg, PNG, GIF
    "pingus-data",              # PNG, JPEG, WAV
    "openttd-openmsx",          # MIDI
    "kobodeluxe-data",          # MIDI, PNG
    "liquidwar-data",           # BMP, MIDI
    "pangzero",                 # MIDI, JPEG, ICO, BMP
    "wx3.2-examples",           # ANI, CUR, ICO, TIFF, TGA, PCX, PNM, BMP, GIF, WAV
    "lazarus-src-2.2",          # GIF, ICO, CUR, PPM
    "powermanga-data",          # JPEG, WAV, GIF, PCX, Ogg
    "solarwolf",                # XM, WAV, GIF
    "ri-li-data",               # XM, WAV, ICO
    "ceferino-data",            # XM, WAV, JPEG
    "crack-attack",             # TGA, JPEG
    "gl-117-data",              # TGA, WAV
    "lbreakout2-data",          # WAV, PNG
    "tecnoballz-data",          # WAV, PNG
    "gnurobbo-data",            # BMP, PNG
    "abe-data",                 # WAV, Ogg
    "open-invaders-data",       # PCX, WAV
    "gimp-data",                # PGM, PPM, JPEG
    "tuxpaint-data",            # ICO, JPEG, WAV
]

SEED = 20261217
CAP = int(os.environ.get("KG_RECALL_CAP", "300"))
EDGE = int(os.environ.get("KG_RECALL_EDGE", "10"))
JOBS = int(os.environ.get("KG_JOBS", "3"))


def u16(d, o, big=False):
    return struct.unpack_from(">H" if big else "<H", d, o)[0]


def u32(d, o, big=False):
    return struct.unpack_from(">I" if big else "<I", d, o)[0]


class Bad(Exception):
    pass


def need(d, end, what):
    if end > len(d):
        raise Bad(f"{what} past the end")


# Each walk returns where the file's own structure ends; the file is kept when that is its length.

def walk_png(d):
    pos = 8
    while True:
        need(d, pos + 12, "chunk")
        length, kind = u32(d, pos, True), d[pos + 4:pos + 8]
        pos += 12 + length
        need(d, pos, "chunk")
        if kind == b"IEND":
            return pos


def walk_gif(d):
    need(d, 13, "header")
    pos = 13 + ((3 << ((d[10] & 7) + 1)) if d[10] & 0x80 else 0)

    def blocks(p):
        while True:
            need(d, p + 1, "sub-block")
            if d[p] == 0:
                return p + 1
            p += 1 + d[p]

    while True:
        need(d, pos + 1, "block")
        b = d[pos]
        if b == 0x3B:
            return pos + 1
        if b == 0x21:
            pos = blocks(pos + 2)
        elif b == 0x2C:
            need(d, pos + 10, "image descriptor")
            flags = d[pos + 9]
            pos += 10 + ((3 << ((flags & 7) + 1)) if flags & 0x80 else 0)
            pos = blocks(pos + 1)
        else:
            raise Bad(f"block {b:#x}")


def walk_jpg(d):
    pos = 2
    while True:
        need(d, pos + 2, "marker")
        if d[pos] != 0xFF:
            raise Bad("no marker")
        while d[pos + 1] == 0xFF:
            pos += 1
            need(d, pos + 2, "marker")
        m = d[pos + 1]
        if m == 0xD9:
            return pos + 2
        if 0xD0 <= m <= 0xD7 or m == 0x01:
            pos += 2
            continue
        need(d, pos + 4, "segment")
        pos += 2 + u16(d, pos + 2, True)
        need(d, pos, "segment")
        if m == 0xDA:
            while True:
                pos = d.find(b"\xff", pos)
                if pos < 0 or pos + 1 >= len(d):
                    raise Bad("coded data without an end")
                n = d[pos + 1]
                if n == 0 or 0xD0 <= n <= 0xD7:
                    pos += 2
                    continue
                break


def walk_bmp(d):
    return u32(d, 2)


def walk_icon(d):
    n = u16(d, 4)
    if n == 0:
        raise Bad("no images")
    end = 6 + 16 * n
    need(d, end, "directory")
    for i in range(n):
        e = 6 + 16 * i
        end = max(end, u32(d, e + 12) + u32(d, e + 8))
    return end


def walk_riff(d):
    size = u32(d, 4)
    end = 8 + size
    # The last chunk's pad byte: some writers leave it out when the size is odd.
    return end + 1 if size & 1 and len(d) == end + 1 else end


def walk_mid(d):
    need(d, 14, "header")
    pos = 8 + u32(d, 4, True)
    tracks = u16(d, 10, True)
    seen = 0
    while seen < tracks:
        need(d, pos + 8, "chunk")
        if d[pos:pos + 4] == b"MTrk":
            seen += 1
        pos += 8 + u32(d, pos + 4, True)
        need(d, pos, "chunk")
    return pos


def walk_xm(d):
    need(d, 80, "header")
    patterns, instruments = u16(d, 70), u16(d, 72)
    pos = 60 + u32(d, 60)
    for _ in range(patterns):
        need(d, pos + 9, "pattern header")
        pos += u32(d, pos) + u16(d, pos + 7)
    for _ in range(instruments):
        need(d, pos + 29, "instrument")
        size, samples = u32(d, pos), u16(d, pos + 27)
        if samples == 0:
            pos += size
            continue
        need(d, pos + 33, "instrument")
        header = u32(d, pos + 29)
        pos += size
        need(d, pos + samples * header, "sample headers")
        data = sum(u32(d, pos + i * header) for i in range(samples))
        pos += samples * header + data
    need(d, pos, "samples")
    return pos


def walk_ogg(d):
    pos, open_streams = 0, set()
    while pos < len(d):
        need(d, pos + 27, "page header")
        if d[pos:pos + 4] != b"OggS" or d[pos + 4] != 0:
            raise Bad(f"no page at {pos}")
        flags, serial, segments = d[pos + 5], u32(d, pos + 14), d[pos + 26]
        need(d, pos + 27 + segments, "lacing")
        if flags & 2:
            open_streams.add(serial)
        if flags & 4:
            open_streams.discard(serial)
        pos += 27 + segments + sum(d[pos + 27:pos + 27 + segments])
        need(d, pos, "page")
        if not open_streams:
            return pos
    raise Bad("a stream without its last page")


TIFF_SIZES = {1: 1, 2: 1, 3: 2, 4: 4, 5: 8, 6: 1, 7: 1, 8: 2, 9: 4, 10: 8, 11: 4, 12: 8, 13: 4, 16: 8, 17: 8, 18: 8}


def walk_tif(d):
    big = d[:2] == b"MM"
    if u16(d, 2, big) != 42:
        raise Bad("not classic TIFF")
    end, seen = 8, set()
    todo = [u32(d, 4, big)]
    while todo:
        ifd = todo.pop()
        if ifd == 0 or ifd in seen:
            continue
        if len(seen) > 1000:
            raise Bad("too many directories")
        seen.add(ifd)
        need(d, ifd + 2, "directory")
        n = u16(d, ifd, big)
        need(d, ifd + 6 + 12 * n, "directory")
        end = max(end, ifd + 6 + 12 * n)
        tags = {}
        for i in range(n):
            e = ifd + 2 + 12 * i
            tag, kind, count = u16(d, e, big), u16(d, e + 2, big), u32(d, e + 4, big)
            size = TIFF_SIZES.get(kind, 1) * count
            at = e + 8 if size <= 4 else u32(d, e + 8, big)
            need(d, at + size, f"tag {tag}")
            end = max(end, at + size)
            if tag in (273, 279, 324, 325, 330, 513, 514, 34665, 34853, 40965):
                step, fmt = (2, "H") if kind == 3 else (4, "I")
                tags[tag] = [struct.unpack_from((">" if big else "<") + fmt, d, at + k * step)[0]
                             for k in range(min(count, 1 << 20))]
        for offsets, counts in ((273, 279), (324, 325), (513, 514)):
            for o, c in zip(tags.get(offsets, []), tags.get(counts, [])):
                need(d, o + c, f"data of tag {offsets}")
                end = max(end, o + c)
        for tag in (330, 34665, 34853, 40965):
            todo += tags.get(tag, [])
        todo.append(u32(d, ifd + 2 + 12 * n, big))
    return end


def walk_tga(d):
    need(d, 18, "header")
    idlen, maptype, kind = d[0], d[1], d[2]
    maplen, mapbits = u16(d, 5), d[7]
    w, h, depth = u16(d, 12), u16(d, 14), d[16]
    if kind not in (1, 2, 3, 9, 10, 11) or w == 0 or h == 0 or depth not in (8, 15, 16, 24, 32):
        raise Bad("header")
    pos = 18 + idlen + (maplen * ((mapbits + 7) // 8) if maptype else 0)
    px, pixels = (depth + 7) // 8, w * h
    if kind < 8:
        pos += pixels * px
    else:
        done = 0
        while done < pixels:
            need(d, pos + 1, "packet")
            count = (d[pos] & 0x7F) + 1
            pos += 1 + (px if d[pos] & 0x80 else count * px)
            done += count
    need(d, pos, "pixels")
    if len(d) >= 26 and d[-18:] == b"TRUEVISION-XFILE.\x00":
        areas = [a for a in (u32(d, len(d) - 26), u32(d, len(d) - 22)) if a]
        if pos > min(areas + [len(d) - 26]):
            raise Bad("pixels past the extension area")
        return len(d)
    return pos


def walk_pcx(d):
    need(d, 128, "header")
    if d[2] != 1:
        raise Bad("not run-length coded")
    rows = u16(d, 10) - u16(d, 6) + 1
    total, pos, done = d[65] * u16(d, 66) * rows, 128, 0
    while done < total:
        need(d, pos + 1, "coded rows")
        if d[pos] >= 0xC0:
            done += d[pos] & 0x3F
            pos += 2
        else:
            done += 1
            pos += 1
    need(d, pos, "coded rows")
    if len(d) == pos + 769 and d[pos] == 0x0C:
        return len(d)
    return pos


def walk_ppm(d):
    tokens, pos = [], 2
    want = 3 if d[1:2] in (b"2", b"3", b"5", b"6") else 2
    while len(tokens) < want:
        while pos < len(d) and (d[pos] in b" \t\r\n" or d[pos] == ord("#")):
            if d[pos] == ord("#"):
                while pos < len(d) and d[pos] not in b"\r\n":
                    pos += 1
            else:
                pos += 1
        start = pos
        while pos < len(d) and d[pos:pos + 1].isdigit():
            pos += 1
        if start == pos:
            raise Bad("header")
        tokens.append(int(d[start:pos]))
    if d[1:2] not in (b"4", b"5", b"6"):
        raise Bad("plain-text samples")
    pos += 1
    w, h = tokens[0], tokens[1]
    if d[1:2] == b"4":
        return pos + (w + 7) // 8 * h
    sample = 2 if tokens[2] > 255 else 1
    return pos + w * h * sample * (3 if d[1:2] == b"6" else 1)


def walk_emf(d):
    return u32(d, 48)


def walk_wmf(d):
    base = 22 if d[:4] == b"\xd7\xcd\xc6\x9a" else 0
    need(d, base + 18, "header")
    return base + 2 * u32(d, base + 6)


WALKS = {"PNG": walk_png, "GIF": walk_gif, "JPG": walk_jpg, "BMP": walk_bmp, "ICO": walk_icon,
         "CUR": walk_icon, "ANI": walk_riff, "WAV": walk_riff, "AVI": walk_riff, "MID": walk_mid,
         "XM": walk_xm, "OGG": walk_ogg, "TIF": walk_tif, "TGA": walk_tga, "PCX": walk_pcx,
         "PPM": walk_ppm, "PNM": walk_ppm, "EMF": walk_emf, "WMF": walk_wmf}
EXTENSIONS = {"PNG": "png", "GIF": "gif", "JPG": "jpg", "BMP": "bmp", "ICO": "ico", "CUR": "cur",
              "ANI": "ani", "WAV": "wav", "AVI": "avi", "MID": "mid", "XM": "xm", "OGG": "ogg",
              "TIF": "tif", "TGA": "tga", "PCX": "pcx", "PPM": "ppm", "PNM": "pnm", "EMF": "emf", "WMF": "wmf"}
# The other reader of each format: ffprobe's demuxer or ImageMagick's coder; none for the rest.
FFPROBE = {"OGG", "WAV", "AVI", "XM"}
IDENTIFY = {"PNG": "png", "GIF": "gif", "JPG": "jpeg", "BMP": "bmp", "ICO": "ico", "CUR": "cur",
            "TIF": "tiff", "TGA": "tga", "PCX": "pcx", "PPM": "pnm", "PNM": "pnm"}


def format_of(head, name):
    ext = name.rsplit(".", 1)[-1].lower() if "." in name else ""
    if head.startswith(b"\x89PNG\r\n\x1a\n"):
        return "PNG"
    if head[:6] in (b"GIF87a", b"GIF89a"):
        return "GIF"
    if head[:3] == b"\xff\xd8\xff":
        return "JPG"
    if head[:4] == b"RIFF":
        return {b"ACON": "ANI", b"WAVE": "WAV", b"AVI ": "AVI"}.get(head[8:12])
    if head[:4] == b"MThd":
        return "MID"
    if head[:17] == b"Extended Module: ":
        return "XM"
    if head[:4] == b"OggS":
        return "OGG"
    if head[:4] in (b"II*\x00", b"MM\x00*"):
        return "TIF"
    if head[:4] == b"\x01\x00\x00\x00" and head[40:44] == b" EMF":
        return "EMF"
    if head[:4] == b"\xd7\xcd\xc6\x9a" or (ext == "wmf" and head[:2] in (b"\x01\x00", b"\x02\x00")):
        return "WMF"
    if head[:2] == b"BM" and ext in ("bmp", "dib"):
        return "BMP"
    if head[:4] == b"\x00\x00\x01\x00" and ext == "ico":
        return "ICO"
    if head[:4] == b"\x00\x00\x02\x00" and ext == "cur":
        return "CUR"
    if ext == "tga":
        return "TGA"
    if head[:1] == b"\x0a" and ext == "pcx":
        return "PCX"
    if head[:1] == b"P" and head[1:2] in (b"3", b"6") and ext in ("ppm", "pnm"):
        return "PPM"
    if head[:1] == b"P" and head[1:2] in (b"1", b"2", b"4", b"5") and ext in ("pgm", "pbm", "pnm"):
        return "PNM"  # grey and bitmap: not taken by the engine's PPM
    return None


def second_reader(fmt, path):
    if fmt in FFPROBE:
        cmd = ["ffprobe", "-v", "error", "-show_format", path]
    elif fmt in IDENTIFY:
        cmd = ["identify", f"{IDENTIFY[fmt]}:{path}"]
    else:
        return True
    r = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
    return r.returncode == 0


def fetch(cache):
    debs, unpacked = os.path.join(cache, "debs"), os.path.join(cache, "unpacked")
    os.makedirs(debs, exist_ok=True)
    for pkg in PACKAGES:
        target = os.path.join(unpacked, pkg)
        if os.path.exists(os.path.join(target, ".unpacked")):
            continue
        if not any(n.startswith(pkg + "_") for n in os.listdir(debs)):
            subprocess.run(["apt-get", "download", "-q", pkg], cwd=debs, check=True,
                           stdout=subprocess.DEVNULL)
        deb = sorted(n for n in os.listdir(debs) if n.startswith(pkg + "_") and n.endswith(".deb"))[-1]
        os.makedirs(target, exist_ok=True)
        subprocess.run(["dpkg-deb", "-x", os.path.join(debs, deb), target], check=True)
        open(os.path.join(target, ".unpacked"), "w").close()
    return unpacked


def gather(cache, out):
    unpacked = fetch(cache)
    candidates = {}
    for pkg in PACKAGES:
        root = os.path.join(unpacked, pkg)
        for folder, dirs, files in os.walk(root):
            dirs.sort()
            for name in sorted(files):
                path = os.path.join(folder, name)
                if os.path.islink(path) or not os.path.isfile(path):
                    continue
                with open(path, "rb") as f:
                    fmt = format_of(f.read(64), name)
                if fmt:
                    candidates.setdefault(fmt, []).append((pkg, os.path.relpath(path, root), path))
    dropped, kept = {}, {}

    def check(fmt, item):
        data = open(item[2], "rb").read()
        try:
            end = WALKS[fmt](data)
        except (Bad, struct.error, IndexError, ValueError) as e:
            return "walk: " + (str(e) or type(e).__name__)
        if end != len(data):
            return "ends before the last byte" if end < len(data) else "ends past the last byte"
        if not second_reader(fmt, item[2]):
            return "refused by " + ("ffprobe" if fmt in FFPROBE else "identify")
        return hashlib.sha1(data).hexdigest()

    seen = set()
    for fmt in sorted(candidates):
        items = candidates[fmt]
        with ThreadPoolExecutor(JOBS) as pool:
            results = list(pool.map(lambda it: check(fmt, it), items))
        good = []
        for item, result in zip(items, results):
            if len(result) == 40 and all(c in "0123456789abcdef" for c in result):
                if result in seen:
                    dropped.setdefault(fmt, {}).setdefault("same bytes as another file", 0)
                    dropped[fmt]["same bytes as another file"] += 1
                    continue
                seen.add(result)
                good.append(item)
            else:
                dropped.setdefault(fmt, {}).setdefault(result, 0)
                dropped[fmt][result] += 1
        if len(good) > CAP:
            dropped.setdefault(fmt, {})["over the cap"] = len(good) - CAP
            good = sorted(random.Random(SEED).sample(good, CAP))
        kept[fmt] = good
    os.makedirs(out, exist_ok=True)
    listing = {}
    for fmt, items in kept.items():
        for n, (pkg, rel, path) in enumerate(items):
            name = f"{fmt.lower()}-{pkg}-{n:03d}.{EXTENSIONS[fmt]}"
            with open(path, "rb") as src, open(os.path.join(out, name), "wb") as dst:
                dst.write(src.read())
            listing[name] = {"package": pkg, "path": rel, "format": fmt}
    json.dump(listing, open(os.path.join(out, "kept.json"), "w"), indent=1)
    json.dump({"candidates": {f: len(v) for f, v in candidates.items()}, "dropped": dropped},
              open(os.path.join(out, "dropped.json"), "w"), indent=1)
    print(f"{'format':<7}{'found':>7}{'kept':>6}  dropped")
    for fmt in sorted(candidates):
        why = ", ".join(f"{n} {r}" for r, n in sorted(dropped.get(fmt, {}).items(), key=lambda x: -x[1]))
        print(f"{fmt:<7}{len(candidates[fmt]):>7}{len(kept[fmt]):>6}  {why}")


def place(files, out):
    listing = json.load(open(os.path.join(files, "kept.json")))
    rng = random.Random(SEED)
    os.makedirs(out, exist_ok=True)
    manifest, by_format = [], {}
    for name in sorted(listing):
        by_format.setdefault(listing[name]["format"], []).append(name)

    def write(container, parts):
        placed = []
        with open(os.path.join(out, container), "wb") as f:
            at = 0
            for kind, value in parts:
                data = rng.randbytes(value) if kind == "noise" else open(os.path.join(files, value), "rb").read()
                if kind == "file":
                    placed.append({"picture": value, "format": listing[value]["format"], "at": at,
                                   "placing": container.split("-")[0]})
                f.write(data)
                at += len(data)
        manifest.append({"container": container, "placed": placed})

    for fmt, names in sorted(by_format.items()):
        for name in names:
            write(f"alone-{name}.bin", [("noise", 1001), ("file", name), ("noise", 999)])
        for name in sorted(random.Random(SEED).sample(names, min(EDGE, len(names)))):
            size = os.path.getsize(os.path.join(files, name))
            write(f"edge-{name}.bin", [("noise", recall.BLOCK - min(size // 2, 1001) - 1),
                                        ("file", name), ("noise", 4097)])
        write(f"back-{fmt.lower()}.bin", [("noise", 333)] + [("file", n) for n in names] + [("noise", 777)])
    json.dump(manifest, open(os.path.join(out, "manifest.json"), "w"), indent=1)


def table(containers, files, tools):
    manifest = json.load(open(os.path.join(containers, "manifest.json")))
    listing = json.load(open(os.path.join(files, "kept.json")))
    counts, names, notes = {}, {}, []
    for entry in manifest:
        with open(os.path.join(containers, entry["container"]), "rb") as f:
            content = f.read()
        for tool, folder in tools:
            finds = recall.finds_of(os.path.join(folder, entry["container"]))
            exact = {hashlib.sha1(x).digest() for x in finds}
            exact |= {hashlib.sha1(x[:-2]).digest() for x in finds if x.endswith(b"\r\n")}
            for p in entry["placed"]:
                size = os.path.getsize(os.path.join(files, p["picture"]))
                data = content[p["at"]:p["at"] + size]
                result = "whole" if hashlib.sha1(data).digest() in exact else recall.outcome(data, finds)
                c = counts.setdefault((p["format"], tool), {"whole": 0, "cut": 0, "run on": 0, "lost": 0})
                c[result] += 1
                names.setdefault(p["format"], set()).add(p["picture"])
                if result != "whole":
                    src = listing[p["picture"]]
                    notes.append(f"{tool}\t{p['format']}\t{result}\t{p['placing']}\t{p['picture']}\t"
                                 f"{src['package']}:{src['path']}\t{size}")
    with open(os.path.join(containers, "not-whole.txt"), "w") as f:
        f.write("\n".join(sorted(notes)) + "\n")
    first, others = tools[0][0], [t for t, _ in tools[1:]]
    head = f"{'format':<7}{'files':>6}{'placed':>7}{'whole':>7}{'cut':>5}{'run on':>7}{'lost':>6}"
    print(head + "".join(f"{t + ' whole':>16}" for t in others))
    for fmt in sorted(names):
        c = counts[(fmt, first)]
        line = (f"{fmt:<7}{len(names[fmt]):>6}{sum(c.values()):>7}{c['whole']:>7}{c['cut']:>5}"
                f"{c['run on']:>7}{c['lost']:>6}")
        print(line + "".join(f"{counts[(fmt, t)]['whole']:>16}" for t in others))


if __name__ == "__main__":
    if sys.argv[1] == "gather":
        gather(sys.argv[2], sys.argv[3])
    elif sys.argv[1] == "place":
        place(sys.argv[2], sys.argv[3])
    else:
        table(sys.argv[2], sys.argv[3], [tuple(a.split("=", 1)) for a in sys.argv[4:]])
