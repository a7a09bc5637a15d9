#!/usr/bin/env python3
"""The atlas packer on a small fixture: the same sprites give the same bytes on
a second run; each sprite's pixels are on its page unchanged inside a margin of
its own edge pixels, and no two margins overlap; an area too large for one
page goes onto several in name order; a sprite too large to pack stays a loose
PNG, and a PNG of a sprite that is packed now leaves the art folder. ImageMagick is found
by what a program says it is, not by its name. The test command installs
ImageMagick, so its absence fails here."""

import filecmp
import json
import os
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "art"))
sys.dont_write_bytecode = True
import atlas  # noqa: E402

if not atlas.CONVERT:
    print("atlas test: FAILED: " + atlas.MISSING)
    sys.exit(1)

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


def sprite_pixels(name, w, h):
    """Every pixel different, so a shifted or mixed-up copy shows."""
    seed = sum(map(ord, name))
    return bytes(v for y in range(h) for x in range(w)
                 for v in ((x * 37 + seed) % 256, (y * 53 + seed) % 256, (x * y + seed) % 256, 255 if x % 3 else 128))


SPRITES = {"a/one": (10, 6), "a/two": (7, 12), "a/three": (40, 40), "a/four": (3, 3), "b/solo": (9, 9),
           "b/big": (atlas.MAX_SIDE + 1, 2)}


def fixture(tmp):
    stage = os.path.join(tmp, "stage")
    for name, (w, h) in SPRITES.items():
        os.makedirs(os.path.dirname(os.path.join(stage, name)), exist_ok=True)
        atlas.encode(sprite_pixels(name, w, h), w, h, os.path.join(stage, name + ".png"))
    sources = {}
    for name in SPRITES:
        src = os.path.join(tmp, "src", name + ".svg")
        os.makedirs(os.path.dirname(src), exist_ok=True)
        with open(src, "w") as f:
            f.write("<svg>%s</svg>" % name)
        sources[name] = src
    return stage, sources


def program(folder, name, body):
    path = os.path.join(folder, name)
    with open(path, "w") as f:
        f.write("#!/bin/sh\n" + body + "\n")
    os.chmod(path, 0o755)


def check_finding():
    """Which program in a folder is taken for ImageMagick's convert."""
    real = "exec %s \"$@\"" % atlas.CONVERT
    cases = [  # (programs in the folder, the one taken)
        ({"convert": real}, "convert"),
        ({"convert-im6.q16": real, "convert": real}, "convert-im6.q16"),
        # a stand-in that only decodes, and names ImageMagick in its complaint
        ({"convert": "echo 'convert: ImageMagick is not installed here' >&2; exit 1"}, None),
        ({"convert": "echo 'Version: 2.1 (not ImageMagick)'"}, None),
        ({"convert-im6.q16": "exit 0", "convert": real}, "convert"),
        ({}, None),
    ]
    for programs, want in cases:
        with tempfile.TemporaryDirectory() as folder:
            for name, body in programs.items():
                program(folder, name, body)
            got = atlas.imagemagick("convert", path=folder)
            got = got and os.path.basename(got)
            check(got == want, "with %s in the PATH, found %s, want %s" % (sorted(programs), got, want))


def main():
    check_finding()
    atlas.PAGE_MAX = 48  # small pages: area "a" needs two
    atlas.STEP = 8
    with tempfile.TemporaryDirectory() as tmp:
        stage, sources = fixture(tmp)
        outs = []
        for run in ("first", "second"):
            out = os.path.join(tmp, run)
            os.makedirs(os.path.join(out, "a"))
            with open(os.path.join(out, "a", "one.png"), "wb") as f:
                f.write(b"stale loose copy of a packed sprite")
            atlas.build(stage, out, sources)
            outs.append(out)
        cmp = filecmp.dircmp(outs[0], outs[1])
        same = [] if cmp.diff_files or cmp.left_only or cmp.right_only else ["ok"]
        for sub in ("atlas", "b"):
            _, mismatch, errors = filecmp.cmpfiles(os.path.join(outs[0], sub), os.path.join(outs[1], sub),
                                                   os.listdir(os.path.join(outs[0], sub)), shallow=False)
            same = same if not mismatch and not errors else []
        check(same, "a second run gives other files")

        out = outs[0]
        with open(os.path.join(out, "atlas.json")) as f:
            index = json.load(f)
        e = index["extrude"]
        check(sorted(index["sprites"]) == sorted(n for n in SPRITES if n != "b/big"), "packed: %s" % sorted(index["sprites"]))
        check(os.path.exists(os.path.join(out, "b", "big.png")), "the large sprite stays loose")
        check(not os.path.exists(os.path.join(out, "a", "one.png")), "the loose copy of a packed sprite is removed")
        pages_a = sorted(p for p in index["pages"] if p.startswith("atlas/a_"))
        check(len(pages_a) >= 2, "area a on several pages: %s" % pages_a)
        # Name order: the names on a page all come before those on the next.
        by_page = [sorted(n for n, s in index["sprites"].items() if s["page"] == p) for p in pages_a]
        for first, then in zip(by_page, by_page[1:]):
            check(first and then and max(first) < min(then), "pages in name order: %s" % by_page)

        decoded = {}
        for page, info in index["pages"].items():
            pw, ph = info["size"]
            decoded[page] = (pw, ph, atlas.decode(os.path.join(out, page + ".png"), pw, ph))
        cells = {}
        for name, s in index["sprites"].items():
            x, y, w, h = s["rect"]
            pw, ph, px = decoded[s["page"]]
            check(x >= e and y >= e and x + w + e <= pw and y + h + e <= ph, "%s: margin leaves the page" % name)
            src = sprite_pixels(name, w, h)
            for py in range(y - e, y + h + e):
                for qx in range(x - e, x + w + e):
                    sx, sy = min(max(qx - x, 0), w - 1), min(max(py - y, 0), h - 1)
                    if px[(py * pw + qx) * 4:(py * pw + qx) * 4 + 4] != src[(sy * w + sx) * 4:(sy * w + sx) * 4 + 4]:
                        check(False, "%s: page pixel (%d, %d) is not the sprite's (%d, %d)" % (name, qx, py, sx, sy))
                        break
            cells.setdefault(s["page"], []).append((x - e, y - e, w + 2 * e, h + 2 * e, name))
        for page, cs in cells.items():
            for i, a in enumerate(cs):
                for b in cs[i + 1:]:
                    if a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]:
                        check(False, "%s: %s and %s overlap" % (page, a[4], b[4]))
    for f in failures:
        print("atlas test:", f)
    print("atlas test: %s" % ("FAILED" if failures else "ok"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
