"""Food drawings shared by several areas: the six flavour fruits, ice cream
rolls (lying and standing), toppings and candies."""

import math

from kit import (OUT, OW, WHITE, CREAM, PINK, PINK_DARK, RED, RED_DARK, SUN, SUN_DARK, GREEN, GREEN_DARK, BROWN,
                 BROWN_DARK, ORANGE, PURPLE, BLUE, MINT, SKY, FLAVOURS, num, circle, ellipse, rect, path, poly,
                 rounded_poly, star_points, heart_path, sparkle, darker, lighter, Rand, Group)

LEAF = "#5CC24A"
LEAF_DARK = "#3B9434"


def leaf(doc, cx, cy, s, rot=0, color=LEAF):
    d = "M%s %s Q%s %s %s %s Q%s %s %s %s Z" % (num(cx), num(cy), num(cx + s * 0.5), num(cy - s * 0.6),
                                               num(cx + s * 1.2), num(cy - s * 0.1), num(cx + s * 0.5),
                                               num(cy + s * 0.4), num(cx), num(cy))
    doc.group("rotate(%s %s %s)" % (num(rot), num(cx), num(cy)), lambda: (
        doc.fill(path(d), color, OUT, max(3, OW * s / 40)),
        doc.line(path("M%s %s Q%s %s %s %s" % (num(cx + s * 0.1), num(cy), num(cx + s * 0.55), num(cy - s * 0.15),
                                                num(cx + s * 1.0), num(cy - s * 0.08))), darker(color, 0.25),
                 max(2, s * 0.06))))


def blueberry(doc, cx, cy, r, sw=OW):
    doc.shaded(circle(cx, cy, r), "#5B63D6", "#3C3FA8", dx=-r * 0.18, dy=-r * 0.22, sw=sw)
    crown = star_points(cx + r * 0.15, cy - r * 0.35, r * 0.32, r * 0.14, 5)
    doc.fill(rounded_poly(crown, r * 0.05), "#2C2A7A", OUT, max(2, sw * 0.6))


def strawberry(doc, cx, cy, s, sw=OW):
    body = path("M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z" % (
        num(cx), num(cy + s * 0.9),
        num(cx - s * 0.95), num(cy + s * 0.2), num(cx - s * 0.85), num(cy - s * 0.65), num(cx), num(cy - s * 0.55),
        num(cx + s * 0.85), num(cy - s * 0.65), num(cx + s * 0.95), num(cy + s * 0.2), num(cx), num(cy + s * 0.9)))
    doc.shaded(body, "#FF4D6A", RED_DARK, dx=-s * 0.1, dy=-s * 0.12, sw=sw)
    rnd = Rand(int(s * 10) + 3)
    for i in range(9):
        a = i * 2.4
        rr = s * (0.18 + 0.42 * ((i * 37) % 10) / 10)
        x = cx + rr * math.cos(a)
        y = cy + s * 0.05 + rr * 0.9 * math.sin(a)
        doc.flat(ellipse(x, y, s * 0.05, s * 0.075), "#FFE27A")
    for k in range(5):
        a = math.radians(-90 + (k - 2) * 38)
        doc.fill(ellipse(cx + math.cos(a) * s * 0.28, cy - s * 0.55 + math.sin(a) * s * 0.12, s * 0.26, s * 0.1,
                         rot=math.degrees(a) + 90 + 90), LEAF, OUT, max(2, sw * 0.7))
    doc.fill(rect(cx - s * 0.06, cy - s * 0.95, s * 0.12, s * 0.32, s * 0.06), LEAF_DARK, OUT, max(2, sw * 0.6))


def pineapple(doc, cx, cy, s, sw=OW):
    for k, (rot, h) in enumerate(((-35, 0.75), (0, 0.95), (35, 0.75))):
        doc.group("rotate(%s %s %s)" % (num(rot), num(cx), num(cy - s * 0.45)),
                  lambda h=h: doc.fill(path("M%s %s Q%s %s %s %s Q%s %s %s %s Z" % (
                      num(cx - s * 0.16), num(cy - s * 0.4), num(cx - s * 0.1), num(cy - s * (0.45 + h)),
                      num(cx), num(cy - s * (0.5 + h)), num(cx + s * 0.1), num(cy - s * (0.45 + h)),
                      num(cx + s * 0.16), num(cy - s * 0.4))), LEAF if k != 1 else "#4DB33D", OUT, max(2, sw * 0.8)))
    body = ellipse(cx, cy + s * 0.2, s * 0.55, s * 0.72)

    def hatch():
        for i in range(-4, 5):
            doc.line(path("M%s %s L%s %s" % (num(cx + i * s * 0.26 - s), num(cy - s), num(cx + i * s * 0.26 + s),
                                             num(cy + s * 1.2))), SUN_DARK, max(2, s * 0.05))
            doc.line(path("M%s %s L%s %s" % (num(cx + i * s * 0.26 + s), num(cy - s), num(cx + i * s * 0.26 - s),
                                             num(cy + s * 1.2))), SUN_DARK, max(2, s * 0.05))
    doc.shaded(body, "#FFC93C", "#F2A21D", dx=-s * 0.1, dy=-s * 0.12, sw=0)
    doc.clipped(body, hatch)
    doc.line(body, OUT, sw)


def orange_fruit(doc, cx, cy, s, sw=OW):
    doc.shaded(circle(cx, cy + s * 0.08, s * 0.78), "#FF9A1F", "#E87500", dx=-s * 0.14, dy=-s * 0.16, sw=sw)
    for (dx, dy) in ((-0.3, 0.1), (0.2, 0.35), (0.35, -0.1), (-0.1, 0.45), (-0.4, 0.4)):
        doc.flat(circle(cx + dx * s, cy + dy * s, s * 0.035), "#E87500")
    leaf(doc, cx + s * 0.02, cy - s * 0.66, s * 0.45, -25)
    doc.fill(rect(cx - s * 0.05, cy - s * 0.82, s * 0.1, s * 0.18, s * 0.04), BROWN, OUT, max(2, sw * 0.6))


def orange_slice(doc, cx, cy, r, sw=OW):
    doc.fill(circle(cx, cy, r), "#FF9A1F", OUT, sw)
    doc.flat(circle(cx, cy, r * 0.84), "#FFF0D0")
    for i in range(8):
        a0 = math.radians(i * 45 + 4)
        a1 = math.radians(i * 45 + 41)
        rr = r * 0.76
        doc.flat(path("M%s %s L%s %s A%s %s 0 0 1 %s %s Z" % (
            num(cx + r * 0.1 * math.cos((a0 + a1) / 2)), num(cy + r * 0.1 * math.sin((a0 + a1) / 2)),
            num(cx + rr * math.cos(a0)), num(cy + rr * math.sin(a0)), num(rr), num(rr),
            num(cx + rr * math.cos(a1)), num(cy + rr * math.sin(a1)))), "#FFB547")
    doc.line(circle(cx, cy, r), OUT, sw)


def kiwi_slice(doc, cx, cy, r, sw=OW):
    doc.fill(circle(cx, cy, r), "#8A5A2B", OUT, sw)
    doc.flat(circle(cx, cy, r * 0.86), "#8FD14F")
    doc.flat(circle(cx, cy, r * 0.62), "#A9E06A")
    doc.flat(ellipse(cx, cy, r * 0.26, r * 0.2), "#F2F7D0")
    for i in range(12):
        a = math.radians(i * 30)
        doc.flat(ellipse(cx + r * 0.42 * math.cos(a), cy + r * 0.42 * math.sin(a), r * 0.05, r * 0.09,
                         rot=i * 30 + 90), "#2E2A1E")
    doc.line(circle(cx, cy, r), OUT, sw)


def chocolate_bar(doc, cx, cy, s, sw=OW):
    w, h = s * 1.3, s * 1.6
    x, y = cx - w / 2, cy - h / 2
    bar = rounded_poly([(x, y), (x + w, y), (x + w, y + h * 0.72), (x + w * 0.78, y + h * 0.85), (x + w * 0.7, y + h),
                        (x, y + h)], s * 0.1)
    doc.shaded(bar, "#8B5432", "#5E331C", dx=-s * 0.08, dy=-s * 0.1, sw=0)

    def grid():
        for i in range(1, 3):
            doc.line(path("M%s %s L%s %s" % (num(x + w * i / 3), num(y), num(x + w * i / 3), num(y + h))),
                     "#5E331C", max(2, s * 0.05))
        for j in range(1, 4):
            doc.line(path("M%s %s L%s %s" % (num(x), num(y + h * j / 4), num(x + w), num(y + h * j / 4))),
                     "#5E331C", max(2, s * 0.05))
        for i in range(3):
            for j in range(4):
                doc.flat(rect(x + w * i / 3 + s * 0.07, y + h * j / 4 + s * 0.06, w / 3 - s * 0.22, s * 0.07, s * 0.03),
                         "#B47A52", opacity=0.8)
    doc.clipped(bar, grid)
    doc.line(bar, OUT, sw)
    # Foil wrapper on the lower half.
    foil = rounded_poly([(x - s * 0.06, y + h * 0.55), (x + w + s * 0.06, y + h * 0.5), (x + w + s * 0.06, y + h + s * 0.06),
                         (x - s * 0.06, y + h + s * 0.06)], s * 0.08)
    doc.shaded(foil, "#E94B6A", "#B8304D", dx=-s * 0.06, dy=-s * 0.08, sw=sw)
    doc.line(path("M%s %s L%s %s" % (num(x + s * 0.05), num(y + h * 0.75), num(x + w - s * 0.05), num(y + h * 0.72))),
             "#FFD45C", max(3, s * 0.08))


def fruit(doc, kind, cx, cy, s, sw=OW):
    """The fruit that stands for a flavour, about 2*s wide."""
    if kind == "blueberry":
        blueberry(doc, cx - s * 0.38, cy + s * 0.22, s * 0.46, sw)
        blueberry(doc, cx + s * 0.4, cy + s * 0.28, s * 0.44, sw)
        blueberry(doc, cx, cy - s * 0.28, s * 0.5, sw)
        leaf(doc, cx + s * 0.25, cy - s * 0.7, s * 0.55, -30)
    elif kind == "chocolate":
        chocolate_bar(doc, cx, cy, s, sw)
    elif kind == "pineapple":
        pineapple(doc, cx, cy + s * 0.12, s * 0.95, sw)
    elif kind == "strawberry":
        strawberry(doc, cx, cy + s * 0.05, s * 0.95, sw)
    elif kind == "orange":
        orange_fruit(doc, cx - s * 0.12, cy + s * 0.02, s * 0.92, sw)
        orange_slice(doc, cx + s * 0.55, cy + s * 0.48, s * 0.38, max(3, sw * 0.8))
    elif kind == "kiwi":
        doc.shaded(ellipse(cx - s * 0.2, cy - s * 0.05, s * 0.62, s * 0.5, rot=-20), "#9C6B3A", "#6F4520", sw=sw)
        kiwi_slice(doc, cx + s * 0.35, cy + s * 0.35, s * 0.55, sw)
    else:
        raise ValueError(kind)


def fruit_piece(doc, kind, x, y, r, rot=0):
    """A small piece of fruit as mixed into the ice cream."""
    f = FLAVOURS[kind]
    sw = max(2.5, r * 0.28)
    if kind == "blueberry":
        doc.fill(circle(x, y, r), "#5B63D6", OUT, sw)
        doc.flat(circle(x - r * 0.3, y - r * 0.3, r * 0.3), "#8F96F0")
    elif kind == "chocolate":
        doc.fill(rounded_poly([(x - r, y - r * 0.7), (x + r * 0.9, y - r), (x + r, y + r * 0.8), (x - r * 0.8, y + r)],
                              r * 0.3), "#5A321C", OUT, sw)
        doc.flat(rect(x - r * 0.5, y - r * 0.55, r * 0.6, r * 0.3, r * 0.15), "#8B5432")
    elif kind == "pineapple":
        doc.fill(rect(x - r, y - r, r * 2, r * 2, r * 0.4, rot=rot), "#FFD23C", OUT, sw)
        doc.flat(rect(x - r * 0.5, y - r * 0.6, r * 0.7, r * 0.35, r * 0.17, rot=rot), "#FFF0A0")
    elif kind == "strawberry":
        doc.fill(heart_path(x, y, r * 0.9), "#FF4D6A", OUT, sw)
        doc.flat(circle(x - r * 0.3, y, r * 0.12), "#FFE27A")
        doc.flat(circle(x + r * 0.3, y + r * 0.1, r * 0.12), "#FFE27A")
    elif kind == "orange":
        doc.fill(path("M%s %s A%s %s 0 0 1 %s %s Z" % (num(x - r), num(y + r * 0.3), num(r), num(r),
                                                    num(x + r), num(y + r * 0.3))), "#FFA53A", OUT, sw)
        doc.flat(path("M%s %s A%s %s 0 0 1 %s %s Z" % (num(x - r * 0.6), num(y + r * 0.15), num(r * 0.6), num(r * 0.6),
                                                    num(x + r * 0.6), num(y + r * 0.15))), "#FFD08A")
    elif kind == "kiwi":
        doc.fill(circle(x, y, r), "#8FD14F", OUT, sw)
        doc.flat(circle(x, y, r * 0.35), "#F2F7D0")
        for i in range(6):
            a = math.radians(i * 60 + rot)
            doc.flat(circle(x + r * 0.62 * math.cos(a), y + r * 0.62 * math.sin(a), r * 0.12), "#2E2A1E")


# ------------------------------------------------------------------ rolls --
def roll_lying(doc, kind, cx, cy, w, h, variant=0):
    """A roll of ice cream lying on the plate: a fat capsule with the curl
    showing at its left end and a few fruit bits."""
    f = FLAVOURS[kind]
    body = rect(cx - w / 2, cy - h / 2, w, h, h / 2)
    doc.shaded(body, f["base"], f["shade"], dx=-4, dy=-7)
    # Ripples along the roll.
    for i in range(1, 4):
        x = cx - w / 2 + w * i / 4 + (variant % 2) * 4

        def ripple(x=x):
            doc.line(path("M%s %s Q%s %s %s %s" % (num(x), num(cy - h / 2), num(x + 6), num(cy), num(x), num(cy + h / 2))),
                     f["shade"], 3, opacity=0.6)
        doc.clipped(body, ripple)
    # Curl at the left end.
    ex = cx - w / 2 + h * 0.42
    doc.fill(ellipse(ex, cy, h * 0.36, h * 0.46), f["light"], OUT, 4)
    doc.line(path("M%s %s a%s %s 0 1 1 %s %s a%s %s 0 1 1 %s %s" % (
        num(ex), num(cy + h * 0.04), num(h * 0.14), num(h * 0.18), num(h * 0.2), num(-h * 0.06),
        num(h * 0.24), num(h * 0.3), num(-h * 0.36), num(h * 0.14))), f["shade"], 3.5)
    rnd = Rand(variant * 17 + len(kind))
    for i in range(3):
        fruit_piece(doc, kind, cx - w * 0.05 + i * w * 0.15 + rnd.uniform(-4, 4), cy + rnd.uniform(-h * 0.18, h * 0.18),
                    h * 0.1, rnd.uniform(0, 90))


def roll_standing(doc, kind, cx, cy, r, depth, variant=0):
    """A roll standing in the cup, spiral facing the viewer: the side of the
    cylinder below, the spiral face on top."""
    f = FLAVOURS[kind]
    side = rect(cx - r, cy - r * 0.2, r * 2, depth + r * 0.2, r * 0.55)
    doc.shaded(side, f["shade"], darker(f["shade"], 0.15), dx=-5, dy=-6, hi=False)
    face_ = circle(cx, cy - r * 0.15, r)
    doc.shaded(face_, f["base"], f["shade"], dx=-6, dy=-8)
    # Spiral from the outside in.
    turns = 2.6 + (variant % 3) * 0.2
    steps = 60
    ptsl = []
    for i in range(steps + 1):
        t = i / steps
        a = math.radians(variant * 40) + t * turns * 2 * math.pi
        rr = r * (0.92 - 0.82 * t)
        ptsl.append((cx + rr * math.cos(a), cy - r * 0.15 + rr * math.sin(a)))
    d = "M" + " L".join("%s %s" % (num(x), num(y)) for x, y in ptsl)
    doc.line(path(d), darker(f["shade"], 0.12), max(5, r * 0.12))
    doc.line(path(d), f["light"], max(2, r * 0.04), opacity=0.9)
    rnd = Rand(variant * 13 + len(kind) * 3)
    for i in range(3):
        a = rnd.uniform(0, 6.28)
        rr = rnd.uniform(r * 0.3, r * 0.7)
        fruit_piece(doc, kind, cx + rr * math.cos(a), cy - r * 0.15 + rr * math.sin(a), r * 0.11, rnd.uniform(0, 90))
    doc.line(face_, OUT, OW)


# --------------------------------------------------------------- candies --
def gummy_bear(doc, cx, cy, s, color):
    shade = darker(color, 0.22)
    body = Group([circle(cx - s * 0.32, cy - s * 0.78, s * 0.18), circle(cx + s * 0.32, cy - s * 0.78, s * 0.18),
                  circle(cx, cy - s * 0.5, s * 0.42), ellipse(cx, cy + s * 0.22, s * 0.5, s * 0.56),
                  ellipse(cx - s * 0.48, cy + s * 0.05, s * 0.18, s * 0.14), ellipse(cx + s * 0.48, cy + s * 0.05, s * 0.18, s * 0.14),
                  ellipse(cx - s * 0.28, cy + s * 0.74, s * 0.2, s * 0.16), ellipse(cx + s * 0.28, cy + s * 0.74, s * 0.2, s * 0.16)])
    doc.shaded(body, color, shade, dx=-s * 0.1, dy=-s * 0.12, sw=3.5, light=lighter(color, 0.7))
    doc.flat(circle(cx - s * 0.14, cy - s * 0.55, s * 0.06), OUT)
    doc.flat(circle(cx + s * 0.14, cy - s * 0.55, s * 0.06), OUT)
    doc.flat(ellipse(cx, cy - s * 0.4, s * 0.1, s * 0.07), shade)


def wrapped_toffee(doc, cx, cy, s, color, stripe):
    for sx in (-1, 1):
        doc.fill(rounded_poly([(cx + sx * s * 0.45, cy), (cx + sx * s * 1.0, cy - s * 0.45),
                               (cx + sx * s * 1.0, cy + s * 0.45)], s * 0.12), lighter(color, 0.25), OUT, 3)
    body = circle(cx, cy, s * 0.55)
    doc.shaded(body, color, darker(color, 0.2), dx=-s * 0.08, dy=-s * 0.1, sw=0)
    doc.clipped(body, lambda: doc.line(path("M%s %s a%s %s 0 1 1 %s 0" % (
        num(cx - s * 0.3), num(cy), num(s * 0.3), num(s * 0.3), num(s * 0.6))), stripe, s * 0.14))
    doc.line(body, OUT, 3.5)
