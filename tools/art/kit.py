"""Drawing kit for the game's sprites: palette, shapes, shading and faces.

Every sprite is a small function that draws into an `Svg` document with the
helpers below. The helpers keep the house style in one place: flat fills, a
soft dark outline of OW pixels, a crescent shade on the lower right of each
body and a soft highlight on the upper left. Output is plain SVG 1.1 text that
rsvg-convert rasterises; the text is deterministic (fixed number formatting,
ids numbered in drawing order), so the PNGs come out byte-identical.
"""

import math

# ---------------------------------------------------------------- palette --
OUT = "#3D2B4F"        # outline: soft dark plum, never pure black
OW = 5                 # outline width in px for foreground sprites (100 px/unit)
OW_BG = 4              # outline width for backgrounds (tinted, not plum)

CREAM = "#FFF6E5"
WHITE = "#FFFFFF"
PINK = "#FF8FB1"
PINK_DARK = "#E8587F"
MINT = "#7FE0C3"
MINT_DARK = "#3FB894"
SKY = "#8FD3FF"
SKY_DARK = "#4FA8E8"
SUN = "#FFD45C"
SUN_DARK = "#F2A81D"
ORANGE = "#FF9F43"
RED = "#FF5E5E"
RED_DARK = "#D93A4A"
PURPLE = "#A77BFF"
PURPLE_DARK = "#7A52D9"
GREEN = "#6BCB4D"
GREEN_DARK = "#3E9A2E"
BLUE = "#4D8DFF"
BLUE_DARK = "#2F62D0"
BROWN = "#9A6340"
BROWN_DARK = "#6B3F24"
WOOD = "#E9B27A"
WOOD_DARK = "#C4834B"
STEEL = "#D5E0EA"
STEEL_DARK = "#93A7BA"
GRAY = "#B9B4C4"
GRAY_DARK = "#7F7891"
BLUSH = "#FF7A9C"

# Flavours in the order the game lists them. Each has the ice cream colour
# (base/shade/light) and the colour of the fruit pieces mixed into it.
FLAVOURS = {
    "blueberry":  dict(base="#9D8CF0", shade="#6F5CD6", light="#C9BFFF", piece="#4A3FB0", piece2="#2E2780"),
    "chocolate":  dict(base="#A86F49", shade="#7A4A2C", light="#CF9A72", piece="#5A321C", piece2="#3E200F"),
    "pineapple":  dict(base="#FFE27A", shade="#F2BF2E", light="#FFF2B8", piece="#F5B800", piece2="#C98F00"),
    "strawberry": dict(base="#FFA8C2", shade="#F0709A", light="#FFD3E0", piece="#E8304F", piece2="#B81E3A"),
    "orange":     dict(base="#FFBE6B", shade="#F58A24", light="#FFDDB0", piece="#FF8A00", piece2="#D66A00"),
    "kiwi":       dict(base="#C4E67A", shade="#8FC23E", light="#E3F5B8", piece="#5E9E22", piece2="#2E2A1E"),
}
FLAVOUR_ORDER = ["blueberry", "chocolate", "pineapple", "strawberry", "orange", "kiwi"]

FONT = "Comic Neue"    # rounded font from Debian's fonts-comic-neue


def hexrgb(c):
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def rgbhex(r, g, b):
    return "#%02X%02X%02X" % tuple(max(0, min(255, int(round(v)))) for v in (r, g, b))


def mix(a, b, t):
    """Blend colour a toward b by t (0 = a, 1 = b)."""
    ra, ga, ba = hexrgb(a)
    rb, gb, bb = hexrgb(b)
    return rgbhex(ra + (rb - ra) * t, ga + (gb - ga) * t, ba + (bb - ba) * t)


def darker(c, t=0.25):
    return mix(c, "#1E1030", t)


def lighter(c, t=0.35):
    return mix(c, "#FFFFFF", t)


def num(v):
    """Fixed, short number formatting so the SVG text never varies."""
    if isinstance(v, int):
        return str(v)
    s = "%.2f" % v
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def pts(points):
    return " ".join("%s,%s" % (num(x), num(y)) for x, y in points)


# ----------------------------------------------------------------- shapes --
class Shape:
    """One SVG element kept as tag + attributes so it can be re-emitted with
    other paint (fill for the body, clip for the shade, stroke for the line)."""

    def __init__(self, tag, **attrs):
        self.tag = tag
        self.attrs = attrs

    def svg(self, **paint):
        a = dict(self.attrs)
        a.update(paint)
        parts = []
        for k, v in a.items():
            if v is None:
                continue
            key = k.rstrip("_").replace("_", "-")
            parts.append('%s="%s"' % (key, num(v) if isinstance(v, (int, float)) else v))
        return "<%s %s/>" % (self.tag, " ".join(parts))

    def moved(self, dx, dy):
        return Group([self], transform="translate(%s %s)" % (num(dx), num(dy)))

    def clip_elements(self, outer=""):
        """The element for a clipPath, which takes shapes but no groups:
        any outer transform is folded into the element's own."""
        if not outer:
            return self.svg(fill="#000", stroke="none")
        own = self.attrs.get("transform", "")
        return self.svg(fill="#000", stroke="none", transform=(outer + " " + own).strip())


class Group:
    """Several shapes treated as one outline (for clips and shading)."""

    def __init__(self, shapes, transform=None):
        self.shapes = shapes
        self.transform = transform

    def svg(self, **paint):
        inner = "".join(s.svg(**paint) for s in self.shapes)
        if self.transform:
            return '<g transform="%s">%s</g>' % (self.transform, inner)
        return "<g>%s</g>" % inner

    def moved(self, dx, dy):
        return Group([self], transform="translate(%s %s)" % (num(dx), num(dy)))

    def clip_elements(self, outer=""):
        inner = (outer + " " + (self.transform or "")).strip()
        return "".join(s.clip_elements(inner) for s in self.shapes)


def circle(cx, cy, r):
    return Shape("circle", cx=cx, cy=cy, r=r)


def ellipse(cx, cy, rx, ry, rot=None):
    s = Shape("ellipse", cx=cx, cy=cy, rx=rx, ry=ry)
    if rot:
        s.attrs["transform"] = "rotate(%s %s %s)" % (num(rot), num(cx), num(cy))
    return s


def rect(x, y, w, h, r=0, rot=None):
    s = Shape("rect", x=x, y=y, width=w, height=h, rx=r if r else None)
    if rot:
        s.attrs["transform"] = "rotate(%s %s %s)" % (num(rot), num(x + w / 2), num(y + h / 2))
    return s


def path(d):
    return Shape("path", d=d)


def poly(points):
    return Shape("polygon", points=pts(points))


def rounded_poly(points, r):
    """Closed path through the points with every corner rounded by r (a
    number, or one radius per corner)."""
    n = len(points)
    radii = r if isinstance(r, (list, tuple)) else [r] * n
    d = []
    for i in range(n):
        p0 = points[i - 1]
        p1 = points[i]
        p2 = points[(i + 1) % n]
        v1 = (p0[0] - p1[0], p0[1] - p1[1])
        v2 = (p2[0] - p1[0], p2[1] - p1[1])
        l1 = math.hypot(*v1)
        l2 = math.hypot(*v2)
        rr = min(radii[i], l1 / 2, l2 / 2)
        a = (p1[0] + v1[0] / l1 * rr, p1[1] + v1[1] / l1 * rr)
        b = (p1[0] + v2[0] / l2 * rr, p1[1] + v2[1] / l2 * rr)
        d.append(("M" if i == 0 else "L") + "%s %s" % (num(a[0]), num(a[1])))
        d.append("Q%s %s %s %s" % (num(p1[0]), num(p1[1]), num(b[0]), num(b[1])))
    d.append("Z")
    return path(" ".join(d))


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    out = []
    for i in range(n * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / n)
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def heart_path(cx, cy, s):
    """A heart of width about 2*s centred on (cx, cy)."""
    return path(
        "M{0} {1} C{2} {3} {4} {5} {0} {6} C{7} {5} {8} {3} {0} {1} Z".format(
            num(cx), num(cy + s * 0.95),
            num(cx - s * 1.25), num(cy + s * 0.1),
            num(cx - s * 0.75), num(cy - s * 1.05),
            num(cy - s * 0.45),
            num(cx + s * 0.75), num(cx + s * 1.25)))


def cloud(cx, cy, s):
    return Group([circle(cx - s * 0.9, cy + s * 0.15, s * 0.55), circle(cx - s * 0.25, cy - s * 0.25, s * 0.75),
                  circle(cx + s * 0.55, cy - s * 0.05, s * 0.6), circle(cx + s * 1.1, cy + s * 0.25, s * 0.42),
                  rect(cx - s * 0.9, cy + s * 0.1, s * 2.0, s * 0.6, s * 0.3)])


# --------------------------------------------------------------- document --
class Svg:
    def __init__(self, w, h):
        self.w = w
        self.h = h
        self.defs = []
        self.body = []
        self._ids = 0

    def uid(self, prefix):
        self._ids += 1
        return "%s%d" % (prefix, self._ids)

    def add(self, *items):
        for it in items:
            self.body.append(it if isinstance(it, str) else it.svg())

    def raw(self, text):
        self.body.append(text)

    def clip_id(self, shape):
        cid = self.uid("c")
        self.defs.append('<clipPath id="%s">%s</clipPath>' % (cid, shape.clip_elements()))
        return cid

    # Painting ---------------------------------------------------------
    def fill(self, shape, color, stroke=OUT, sw=OW, opacity=None):
        """A shape with fill and outline in one element. A Group gets one
        outline around the union of its parts (a wide stroke under the
        fill), so the seams between its parts do not show."""
        if isinstance(shape, Group) and sw:
            self.line(shape, stroke, sw * 2, opacity)
            self.flat(shape, color, opacity)
            return
        self.body.append(shape.svg(fill=color, stroke=stroke if sw else "none",
                                   stroke_width=sw if sw else None,
                                   stroke_linejoin="round" if sw else None,
                                   stroke_linecap="round" if sw else None,
                                   opacity=opacity))

    def flat(self, shape, color, opacity=None):
        """A shape with fill and no outline."""
        self.body.append(shape.svg(fill=color, stroke="none", opacity=opacity))

    def line(self, shape, color=OUT, sw=OW, opacity=None, dash=None, cap="round"):
        """Only the outline of a shape (or an open path)."""
        self.body.append(shape.svg(fill="none", stroke=color, stroke_width=sw, stroke_linejoin="round",
                                   stroke_linecap=cap, opacity=opacity, stroke_dasharray=dash))

    def clipped(self, clip_shape, draw):
        """Runs draw() with everything it adds clipped to clip_shape."""
        cid = self.clip_id(clip_shape)
        start = len(self.body)
        draw()
        inner = "".join(self.body[start:])
        del self.body[start:]
        self.body.append('<g clip-path="url(#%s)">%s</g>' % (cid, inner))

    def shaded(self, shape, base, shade=None, dx=-7, dy=-9, hi=True, stroke=OUT, sw=OW, light=None):
        """House-style body: base fill, a crescent of shade on the lower
        right (the shape moved up-left is painted over the shade), an
        optional soft highlight, then the outline."""
        shade = shade or darker(base, 0.18)
        union = isinstance(shape, Group)
        if union and sw:
            self.line(shape, stroke, sw * 2)

        def inner():
            self.flat(shape, shade)
            self.flat(shape.moved(dx, dy), base)
        self.clipped(shape, inner)
        if hi:
            self._highlight(shape, light or lighter(base, 0.55))
        if sw and not union:
            self.line(shape, stroke, sw)

    def _highlight(self, shape, color):
        # The highlight is a thin copy of the shape moved down-right and cut
        # away from it: what remains is a sliver along the upper-left edge.
        cid = self.clip_id(shape)
        mid = self.uid("m")
        self.defs.append(
            '<mask id="%s"><rect x="-10" y="-10" width="%s" height="%s" fill="#fff"/>%s</mask>'
            % (mid, num(self.w + 20), num(self.h + 20), shape.moved(6, 7).svg(fill="#000", stroke="none")))
        self.body.append('<g clip-path="url(#%s)"><g mask="url(#%s)">%s</g></g>'
                         % (cid, mid, shape.svg(fill=color, stroke="none", opacity=0.7)))

    def group(self, transform, draw):
        start = len(self.body)
        draw()
        inner = "".join(self.body[start:])
        del self.body[start:]
        self.body.append('<g transform="%s">%s</g>' % (transform, inner))

    def text(self, x, y, s, size, color, stroke=OUT, sw=8, anchor="middle", weight="bold", rot=None):
        tr = ' transform="rotate(%s %s %s)"' % (num(rot), num(x), num(y)) if rot else ""
        st = ('stroke="%s" stroke-width="%s" stroke-linejoin="round" paint-order="stroke" ' % (stroke, num(sw))
              if sw else "")
        self.body.append(
            '<text x="%s" y="%s" text-anchor="%s" font-family="%s" font-weight="%s" font-size="%s" '
            'fill="%s" %s%s>%s</text>' % (num(x), num(y), anchor, FONT, weight, num(size), color, st, tr, s))

    def render(self, name):
        head = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
                % (self.w, self.h, self.w, self.h))
        note = ("<!-- %s: generated by tools/art (the Python drawing in tools/art/*.py is the source; "
                "edit there and run tools/make_art.sh) -->\n" % name)
        defs = "<defs>%s</defs>\n" % "".join(self.defs) if self.defs else ""
        return head + note + defs + "\n".join(self.body) + "\n</svg>\n"


# ------------------------------------------------------------------ faces --
def eyes(doc, cx, cy, gap, r, look=(0, 0), shut=False):
    """Two friendly eyes: dark ovals with a white sparkle, or happy arcs."""
    for sx in (-1, 1):
        x = cx + sx * gap / 2
        if shut:
            doc.line(path("M%s %s Q%s %s %s %s" % (num(x - r), num(cy + r * 0.2), num(x), num(cy - r * 1.1),
                                                num(x + r), num(cy + r * 0.2))), OUT, max(4, r * 0.55))
        else:
            doc.flat(ellipse(x + look[0], cy + look[1], r * 0.82, r), OUT)
            doc.flat(circle(x + look[0] - r * 0.28, cy + look[1] - r * 0.38, r * 0.34), WHITE)
            doc.flat(circle(x + look[0] + r * 0.3, cy + look[1] + r * 0.35, r * 0.14), WHITE)


def cheeks(doc, cx, cy, gap, r):
    for sx in (-1, 1):
        doc.flat(ellipse(cx + sx * gap / 2, cy, r, r * 0.62), BLUSH, opacity=0.55)


def mouth(doc, cx, cy, w, mood="smile"):
    """smile: an upturned arc; open: a happy open mouth with a tongue;
    grin: an open half-moon smile; o: a small round 'oh'."""
    if mood == "smile":
        doc.line(path("M%s %s Q%s %s %s %s" % (num(cx - w / 2), num(cy), num(cx), num(cy + w * 0.55),
                                            num(cx + w / 2), num(cy))), OUT, max(4, w * 0.14))
    elif mood in ("open", "grin"):
        m = path("M%s %s Q%s %s %s %s Z" % (num(cx - w / 2), num(cy), num(cx), num(cy + w * (0.95 if mood == "open" else 0.7)),
                                          num(cx + w / 2), num(cy)))
        doc.fill(m, "#7A2B45", OUT, max(3.5, w * 0.1))

        def tongue():
            doc.flat(ellipse(cx, cy + w * 0.62, w * 0.3, w * 0.2), "#FF7D95")
        doc.clipped(m, tongue)
        doc.line(m, OUT, max(3.5, w * 0.1))
    elif mood == "o":
        doc.fill(ellipse(cx, cy + w * 0.2, w * 0.22, w * 0.28), "#7A2B45", OUT, max(3, w * 0.09))
    elif mood == "chew":
        # Mouth shut on a bite: a small wavy line between puffed cheeks.
        doc.line(path("M%s %s q%s %s %s 0 t%s 0 t%s 0" % (num(cx - w * 0.36), num(cy + w * 0.22), num(w * 0.12),
                                                      num(-w * 0.16), num(w * 0.24), num(w * 0.24), num(w * 0.24))),
                 OUT, max(4, w * 0.12))
    elif mood == "cheer":
        mouth(doc, cx, cy - w * 0.05, w * 1.25, "open")


def mood_eyes_shut(mood):
    """Chewing and cheering faces close their eyes in happy arcs."""
    return mood in ("chew", "cheer")


def face(doc, cx, cy, s, mood="smile", look=(0, 0), blush=True, shut=False):
    """A whole face scaled by s (s = 1 is about a 60 px wide face)."""
    eyes(doc, cx, cy, 34 * s, 8 * s, (look[0] * s, look[1] * s), shut=shut or mood_eyes_shut(mood))
    if blush:
        puff = 1.5 if mood == "chew" else 1
        cheeks(doc, cx, cy + 14 * s, 58 * s, 8 * s * puff)
    mouth(doc, cx, cy + 14 * s, 22 * s, mood)


def sparkle(doc, cx, cy, s, color=WHITE, opacity=0.9):
    """A four-point twinkle."""
    d = "M{0} {1} Q{0} {2} {3} {2} Q{0} {2} {0} {4} Q{0} {2} {5} {2} Q{0} {2} {0} {1} Z".format(
        num(cx), num(cy - s), num(cy), num(cx + s), num(cy + s), num(cx - s))
    doc.flat(path(d), color, opacity)


class Rand:
    """Small deterministic generator (LCG) so scattered details never change."""

    def __init__(self, seed):
        self.s = (seed * 2654435761) & 0xFFFFFFFF or 1

    def next(self):
        self.s = (1103515245 * self.s + 12345) & 0x7FFFFFFF
        return self.s / 0x7FFFFFFF

    def uniform(self, a, b):
        return a + (b - a) * self.next()

    def choice(self, seq):
        return seq[int(self.next() * len(seq)) % len(seq)]


def scatter(rnd, x0, y0, w, h, count, jitter=0.8):
    """count points spread evenly over a box: a jittered grid, so scattered
    pieces cover the area without clumps or holes."""
    cols = max(1, int(round(math.sqrt(count * w / h))))
    rows = max(1, int(math.ceil(count / cols)))
    cw, ch = w / cols, h / rows
    cells = [(i % cols, i // cols) for i in range(cols * rows)]
    # Drop surplus cells spread over the grid rather than all from the end.
    while len(cells) > count:
        cells.pop(int(rnd.next() * len(cells)) % len(cells))
    out = []
    for cx, cy in cells:
        out.append((x0 + (cx + 0.5 + rnd.uniform(-0.5, 0.5) * jitter) * cw,
                    y0 + (cy + 0.5 + rnd.uniform(-0.5, 0.5) * jitter) * ch))
    return out


def seed_of(text):
    h = 7
    for ch in text:
        h = (h * 31 + ord(ch)) & 0xFFFFFFFF
    return h
