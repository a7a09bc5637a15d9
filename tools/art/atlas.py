#!/usr/bin/env python3
"""Packs the rasterised sprites into atlas pages, so a frame draws many
sprites from one texture.

Usage: atlas.py STAGE OUT
  STAGE  the rasterised sprites, STAGE/<name>.png (make_art.sh writes them)
  OUT    the art folder to write (content/art, or a scratch folder to compare)
       atlas.py --which TOOL
  prints the path of ImageMagick's TOOL (convert, montage), or fails saying
  how to install it; the content scripts find ImageMagick this way

Writes OUT/atlas/<area>_<n>.png (the pages), OUT/atlas.json (which page and
rectangle each packed sprite is, with a hash of its SVG source and of every
page) and OUT/<name>.png for each sprite left loose; removes OUT's PNGs of
sprites that are now packed. A sprite is packed when neither side is above
MAX_SIDE pixels (backgrounds and popups stay loose: alone on screen, they
gain nothing from sharing a texture) and LOOSE does not name it. Pages are
per area folder, or per GROUPS variant (one flavour's sprites); a group's
sprites go onto pages in name order, so sprites drawn together share a page;
within a page the larger sprites are placed first.

Every sprite keeps EXTRUDE pixels of its own edge around it (rows and columns
repeated outwards), so linear filtering at its edge reads what it would read
at the edge of its own texture, never a neighbour. The packing order, the page
sizes and the PNG encoder settings are fixed: the same sprites give the same
bytes on every run.
"""

import hashlib
import json
import os
import re
import shutil
import subprocess
import sys

MAX_SIDE = 512
# A visit shows one flavour and one topping on the sheet: each flavour's sprites
# get pages of their own, and the sheet toppings stay loose, so the art of the
# flavours and toppings not chosen is never decoded with what is drawn.
GROUPS = [(re.compile(r"(?P<area>[a-z]+)/(mixture|roll|cup_roll)_(?P<variant>[a-z]+)_[0-9]+"), "{area}_{variant}")]
LOOSE = [re.compile(r"process/sheet_topping_.+")]
PAGE_MAX = 2048
EXTRUDE = 2
STEP = 64  # candidate page sizes go in steps of this many pixels

MISSING = ("ImageMagick is not installed (no convert-im6.q16 or convert on the PATH says it is ImageMagick); "
           "tools/ensure_tools.sh installs it with the other content tools (tools/packages.txt)")


def imagemagick(tool, path=None):
    """The path of ImageMagick's TOOL (convert, montage), or None. Debian's
    versioned name comes first; a program is taken only when its -version
    says it is ImageMagick, since another program may own the plain name."""
    for name in (tool + "-im6.q16", tool):
        found = shutil.which(name, path=path)
        if not found:
            continue
        try:
            run = subprocess.run([found, "-version"], capture_output=True, text=True, timeout=30)
        except (OSError, subprocess.TimeoutExpired):
            continue
        if run.returncode == 0 and run.stdout.startswith("Version: ImageMagick "):
            return found
    return None


CONVERT = imagemagick("convert")
ENCODE = ["-define", "png:compression-level=9", "-define", "png:compression-filter=5",
          "-define", "png:compression-strategy=1", "-define", "png:exclude-chunks=date,time", "-strip"]


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + ": not a PNG")
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


def convert():
    if not CONVERT:
        raise SystemExit("atlas: " + MISSING)
    return CONVERT


def decode(path, w, h):
    """RGBA8 rows from the top."""
    px = subprocess.run([convert(), "PNG:" + path, "-depth", "8", "RGBA:-"], check=True, capture_output=True).stdout
    if len(px) != w * h * 4:
        raise ValueError("%s: decoded %d bytes, want %d" % (path, len(px), w * h * 4))
    return px


def encode(px, w, h, path):
    tmp = path + ".tmp"
    subprocess.run([convert(), "-size", "%dx%d" % (w, h), "-depth", "8", "RGBA:-", *ENCODE, "PNG32:" + tmp],
                   input=bytes(px), check=True)
    os.replace(tmp, path)


class MaxRects:
    """Free-rectangle packer (best short side fit); ties go to the top-left."""

    def __init__(self, w, h):
        self.free = [(0, 0, w, h)]

    def insert(self, w, h):
        best = None
        for fx, fy, fw, fh in self.free:
            if w <= fw and h <= fh:
                score = (min(fw - w, fh - h), max(fw - w, fh - h), fy, fx)
                if best is None or score < best[0]:
                    best = (score, fx, fy)
        if best is None:
            return None
        x, y = best[1], best[2]
        self._split(x, y, w, h)
        return x, y

    def _split(self, x, y, w, h):
        out = []
        for f in self.free:
            fx, fy, fw, fh = f
            if x >= fx + fw or x + w <= fx or y >= fy + fh or y + h <= fy:
                out.append(f)
                continue
            if x > fx:
                out.append((fx, fy, x - fx, fh))
            if x + w < fx + fw:
                out.append((x + w, fy, fx + fw - x - w, fh))
            if y > fy:
                out.append((fx, fy, fw, y - fy))
            if y + h < fy + fh:
                out.append((fx, y + h, fw, fy + fh - y - h))
        # Drop rectangles inside others (duplicates keep their first copy).
        keep = []
        for i, a in enumerate(out):
            inside = False
            for j, b in enumerate(out):
                if i != j and b[0] <= a[0] and b[1] <= a[1] and a[0] + a[2] <= b[0] + b[2] and \
                        a[1] + a[3] <= b[1] + b[3] and (a != b or j < i):
                    inside = True
                    break
            if not inside:
                keep.append(a)
        self.free = keep


def place(cells, pw, ph):
    """cells: [(name, w, h)] with the extrusion included. {name: (x, y)} or None."""
    packer = MaxRects(pw, ph)
    spots = {}
    for name, w, h in sorted(cells, key=lambda c: (-max(c[1], c[2]), -c[1] * c[2], c[0])):
        spot = packer.insert(w, h)
        if spot is None:
            return None
        spots[name] = spot
    return spots


def pack_page(cells):
    """The smallest page that holds every cell: (w, h, spots) or None. For each
    width of a few, the least height in STEP pixels that still fits."""
    best = None
    need_w = max(c[1] for c in cells)
    need_h = max(c[2] for c in cells)
    area = sum(w * h for _, w, h in cells)
    for w in sorted({PAGE_MAX >> k for k in range(6)}):
        if w < need_w or w < STEP:
            continue
        lo = max(need_h, -(-area // w)) // STEP * STEP  # below this nothing fits
        hi = PAGE_MAX // STEP * STEP
        if place(cells, w, hi) is None:
            continue
        while hi - lo > STEP:  # hi fits
            mid = (lo + hi) // 2 // STEP * STEP
            if mid <= lo:
                break
            if place(cells, w, mid) is not None:
                hi = mid
            else:
                lo = mid
        spots = place(cells, w, hi)
        if best is None or (w * hi, max(w, hi)) < (best[0] * best[1], max(best[0], best[1])):
            best = (w, hi, spots)
    return best


def paginate(cells):
    """Splits an area's cells (in name order) into pages: each page takes the
    longest run of the next cells that still fits."""
    pages = []
    rest = list(cells)
    while rest:
        if place(rest, PAGE_MAX, PAGE_MAX) is not None:
            n = len(rest)
        else:
            lo, hi = 1, len(rest)  # lo fits, hi does not
            while hi - lo > 1:
                mid = (lo + hi) // 2
                if place(rest[:mid], PAGE_MAX, PAGE_MAX) is not None:
                    lo = mid
                else:
                    hi = mid
            n = lo
        page = pack_page(rest[:n])
        if page is None:
            raise ValueError("a sprite does not fit a %d px page" % PAGE_MAX)
        pages.append((rest[:n], page))
        rest = rest[n:]
    return pages


def blit_extruded(page, pw, src, w, h, x, y):
    """Copies a w x h sprite to (x + EXTRUDE, y + EXTRUDE) of the page and repeats
    its outer rows and columns EXTRUDE pixels outwards (corners included)."""
    e = EXTRUDE
    cw = w + 2 * e
    for row in range(-e, h + e):
        sy = min(max(row, 0), h - 1)
        line = src[sy * w * 4:(sy + 1) * w * 4]
        out = line[:4] * e + line + line[-4:] * e
        off = ((y + e + row) * pw + x) * 4
        page[off:off + cw * 4] = out


def sha(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def group_of(name):
    """The page group: the sprite's area folder, or a variant's own group."""
    for pattern, group in GROUPS:
        m = pattern.fullmatch(name)
        if m:
            return group.format(**m.groupdict())
    return name.split("/", 1)[0]


def build(stage, out, sources):
    """sources: {name: SVG path} of every sprite in STAGE. Returns the index."""
    names = sorted(sources)
    sizes = {n: png_size(os.path.join(stage, n + ".png")) for n in names}
    loose = [n for n in names if max(sizes[n]) > MAX_SIDE or any(p.fullmatch(n) for p in LOOSE)]
    packed = [n for n in names if n not in loose]
    index = {"extrude": EXTRUDE, "pages": {}, "sprites": {}}
    os.makedirs(os.path.join(out, "atlas"), exist_ok=True)
    wanted_pages = set()
    for area in sorted({group_of(n) for n in packed}):
        cells = [(n, sizes[n][0] + 2 * EXTRUDE, sizes[n][1] + 2 * EXTRUDE) for n in packed if group_of(n) == area]
        for k, (members, (pw, ph, spots)) in enumerate(paginate(cells), 1):
            page_name = "atlas/%s_%d" % (area, k)
            # Only the used part of the page is kept.
            uw = max(spots[n][0] + w for n, w, _ in members)
            uh = max(spots[n][1] + h for n, _, h in members)
            buf = bytearray(uw * uh * 4)
            for n, _, _ in members:
                w, h = sizes[n]
                x, y = spots[n]
                px = decode(os.path.join(stage, n + ".png"), w, h)
                if not any(px[3::4]):
                    raise ValueError("%s: nothing is drawn" % n)
                blit_extruded(buf, uw, px, w, h, x, y)
                index["sprites"][n] = {"page": page_name, "rect": [x + EXTRUDE, y + EXTRUDE, w, h],
                                       "source": sha(sources[n])}
            path = os.path.join(out, page_name + ".png")
            encode(buf, uw, uh, path)
            wanted_pages.add(os.path.normpath(path))
            index["pages"][page_name] = {"size": [uw, uh], "sha256": sha(path)}
    for f in os.listdir(os.path.join(out, "atlas")):
        p = os.path.normpath(os.path.join(out, "atlas", f))
        if p not in wanted_pages:
            os.remove(p)
    for n in loose:
        dest = os.path.join(out, n + ".png")
        os.makedirs(os.path.dirname(dest), exist_ok=True)
        shutil.copyfile(os.path.join(stage, n + ".png"), dest)
    # PNGs of sprites that are packed now, or gone, leave the art folder.
    keep = {os.path.normpath(os.path.join(out, n + ".png")) for n in loose}
    for dirpath, dirs, files in os.walk(out):
        rel = os.path.relpath(dirpath, out)
        if rel.split(os.sep)[0] in ("src", "atlas"):
            continue
        for f in files:
            p = os.path.normpath(os.path.join(dirpath, f))
            if f.endswith(".png") and f != "contact-sheet.png" and p not in keep:
                os.remove(p)
    write_index(index, os.path.join(out, "atlas.json"))
    return index


def write_index(index, path):
    """One page or sprite per line: short diffs."""
    lines = ['{', '  "extrude": %d,' % index["extrude"], '  "pages": {']
    pages = sorted(index["pages"])
    lines += ['    %s: %s%s' % (json.dumps(p), json.dumps(index["pages"][p], sort_keys=True),
                                "," if i + 1 < len(pages) else "") for i, p in enumerate(pages)]
    lines += ['  },', '  "sprites": {']
    sprites = sorted(index["sprites"])
    lines += ['    %s: %s%s' % (json.dumps(s), json.dumps(index["sprites"][s], sort_keys=True),
                                "," if i + 1 < len(sprites) else "") for i, s in enumerate(sprites)]
    lines += ['  }', '}']
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def stage_sources(stage, src):
    """{name: SVG path} for every PNG in STAGE, its source under SRC."""
    out = {}
    for dirpath, _, files in os.walk(stage):
        for f in files:
            if f.endswith(".png"):
                name = os.path.relpath(os.path.join(dirpath, f), stage)[:-4].replace(os.sep, "/")
                out[name] = os.path.join(src, name + ".svg")
    return out


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--which":
        found = imagemagick(sys.argv[2])
        if not found:
            print("atlas: " + MISSING, file=sys.stderr)
            return 1
        print(found)
        return 0
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    stage, out = sys.argv[1], sys.argv[2]
    src = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
                       "content", "art", "src")
    index = build(stage, out, stage_sources(stage, src))
    print("atlas: %d sprites on %d pages" % (len(index["sprites"]), len(index["pages"])))
    return 0


if __name__ == "__main__":
    sys.exit(main())
