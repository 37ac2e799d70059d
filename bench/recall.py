#!/usr/bin/env python3
"""The recall corpus and its table: places the pictures of make-real-pictures.sh in containers
(each alone at an odd offset among random bytes, each across the first 5 MiB block's edge, and
all of one format back to back) and, given the finds of two carvers, says for each format how
many pictures each gave whole, cut, run on (the picture and more) or lost.

  recall.py place <pictures-folder> <containers-folder>
  recall.py table <containers-folder> <name>=<finds-folder>...

A finds folder holds one folder per container (named after it), with the container's finds in
files anywhere below it; a find's file may end with the two bytes of a line end that the
program adds."""
import json
import os
import random
import sys

BLOCK = 5242880
# The corpus's formats, by the start of its files' names (one line per format).
FORMATS = {"gif": "GIF", "jpg": "JPG", "tif": "TIF", "bmp": "BMP", "ico": "ICO", "cur": "CUR", "png": "PNG"}


def place(pictures, out):
    rng = random.Random(62)
    os.makedirs(out, exist_ok=True)
    manifest = []
    by_format = {}
    for name in sorted(os.listdir(pictures)):
        prefix = name.split("-")[0]
        if prefix not in FORMATS:
            continue
        data = open(os.path.join(pictures, name), "rb").read()
        by_format.setdefault(prefix, []).append((name, data))

    def write(container, parts):
        content, placed = b"", []
        for kind, value in parts:
            if kind == "noise":
                content += rng.randbytes(value)
            else:
                placed.append({"picture": value[0], "format": FORMATS[value[0].split("-")[0]], "at": len(content)})
                content += value[1]
        with open(os.path.join(out, container), "wb") as f:
            f.write(content)
        manifest.append({"container": container, "placed": placed})

    for prefix, items in by_format.items():
        for name, data in items:
            write(f"alone-{name}.bin", [("noise", 1001), ("picture", (name, data)), ("noise", 999)])
            before = BLOCK - min(len(data) // 2, 1001) - 1
            write(f"edge-{name}.bin", [("noise", before), ("picture", (name, data)), ("noise", 4097)])
        parts = [("noise", 333)]
        for name, data in items:
            parts.append(("picture", (name, data)))
        write(f"back-to-back-{prefix}.bin", parts + [("noise", 777)])
    with open(os.path.join(out, "manifest.json"), "w") as f:
        json.dump(manifest, f, indent=1)


def finds_of(folder):
    out = []
    for root, _, files in os.walk(folder):
        for name in files:
            data = open(os.path.join(root, name), "rb").read()
            out.append(data)
    return out


def outcome(picture, finds):
    stripped = [f[:-2] if f.endswith(b"\r\n") else f for f in finds]
    if any(f == picture for f in finds + stripped):
        return "whole"
    if any(f.startswith(picture) for f in finds):
        return "run on"
    if any(len(f) >= 16 and picture.startswith(f) for f in stripped):
        return "cut"
    return "lost"


def table(containers, tools):
    manifest = json.load(open(os.path.join(containers, "manifest.json")))
    pictures_dir = containers
    counts = {}
    for entry in manifest:
        content = open(os.path.join(pictures_dir, entry["container"]), "rb").read()
        ends = [p["at"] for p in entry["placed"]][1:] + [None]
        for p, end in zip(entry["placed"], ends):
            size = os.path.getsize(os.path.join(os.environ["KG_RECALL_PICTURES"], p["picture"]))
            picture = content[p["at"]:p["at"] + size]
            for name, folder in tools:
                finds = finds_of(os.path.join(folder, entry["container"]))
                key = (p["format"], name)
                counts.setdefault(key, {"whole": 0, "cut": 0, "run on": 0, "lost": 0})
                counts[key][outcome(picture, finds)] += 1
    print(f"{'format':<8}{'carver':<12}{'whole':>7}{'cut':>6}{'run on':>8}{'lost':>6}")
    for (fmt, name), c in sorted(counts.items()):
        print(f"{fmt:<8}{name:<12}{c['whole']:>7}{c['cut']:>6}{c['run on']:>8}{c['lost']:>6}")


if __name__ == "__main__":
    if sys.argv[1] == "place":
        place(sys.argv[2], sys.argv[3])
    else:
        table(sys.argv[2], [tuple(a.split("=", 1)) for a in sys.argv[3:]])
