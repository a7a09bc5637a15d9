"""process/: the cold plate and everything made on it: five mixture stages
per flavour (0 = just poured, 4 = the finished sheet), the rolls lying on
the plate and standing in the cup, cutting lines and the masks over the
sheet, the spoon with its stirring frames, the scraper and its blade, the
topping bar with six toppings and their look on the sheet, and the cup.

Sheet geometry: every mixture stage and sheet topping is a 360x260 canvas
whose finished sheet is 340x240 px centred; the sheet is cut into ROLLS
vertical strips of 85 px, each with a cutting line at its bottom edge and a
mask of the strip's size."""

import math

from kit import (OUT, OW, WHITE, CREAM, PINK, PINK_DARK, MINT, MINT_DARK, SKY, SKY_DARK, SUN, SUN_DARK, ORANGE,
                 RED, RED_DARK, GREEN, BLUE, PURPLE, BROWN, BROWN_DARK, WOOD, WOOD_DARK, STEEL, STEEL_DARK, GRAY,
                 GRAY_DARK, FLAVOURS, FLAVOUR_ORDER, num, circle, ellipse, rect, path, rounded_poly, sparkle,
                 darker, lighter, mix, Rand, seed_of, scatter)
from registry import register
import food

ROLLS = 4
SHEET_W, SHEET_H = 340, 240
CW, CH = 360, 260          # mixture canvas
STRIP = SHEET_W / ROLLS


def blob_path(cx, cy, rx, ry, wobble, seed, n=14):
    """A soft irregular closed blob (smooth curve through wobbly points)."""
    rnd = Rand(seed)
    ptsl = []
    for i in range(n):
        a = 2 * math.pi * i / n
        k = 1 + rnd.uniform(-wobble, wobble)
        ptsl.append((cx + rx * k * math.cos(a), cy + ry * k * math.sin(a)))
    d = []
    for i in range(n):
        p0 = ptsl[i]
        p1 = ptsl[(i + 1) % n]
        m = ((p0[0] + p1[0]) / 2, (p0[1] + p1[1]) / 2)
        if i == 0:
            pm = ptsl[-1]
            d.append("M%s %s" % (num((pm[0] + p0[0]) / 2), num((pm[1] + p0[1]) / 2)))
        d.append("Q%s %s %s %s" % (num(p0[0]), num(p0[1]), num(m[0]), num(m[1])))
    return path(" ".join(d) + " Z")


def sheet_shape(wobble, seed):
    """Stage 3 and 4 outline: a rounded rectangle whose edges wobble."""
    if wobble == 0:
        return rect((CW - SHEET_W) / 2, (CH - SHEET_H) / 2, SHEET_W, SHEET_H, 26)
    rnd = Rand(seed)
    x0, y0 = (CW - SHEET_W) / 2, (CH - SHEET_H) / 2
    ptsl = []
    for i in range(8):
        ptsl.append((x0 + SHEET_W * i / 8, y0 + rnd.uniform(-wobble, wobble)))
    for i in range(6):
        ptsl.append((x0 + SHEET_W + rnd.uniform(-wobble, wobble), y0 + SHEET_H * i / 6))
    for i in range(8):
        ptsl.append((x0 + SHEET_W - SHEET_W * i / 8, y0 + SHEET_H + rnd.uniform(-wobble, wobble)))
    for i in range(6):
        ptsl.append((x0 + rnd.uniform(-wobble, wobble), y0 + SHEET_H - SHEET_H * i / 6))
    return rounded_poly(ptsl, 22)


def mixture(kind, stage):
    f = FLAVOURS[kind]
    seed = seed_of(kind) + stage * 101

    def draw(doc):
        rnd = Rand(seed)
        cx, cy = CW / 2, CH / 2
        if stage == 0:
            # Just poured: milk with lumps of fruit.
            shape = blob_path(cx, cy, 120, 80, 0.18, seed)
            doc.shaded(shape, "#FBF8FF", "#E2DCEC", dx=-6, dy=-8)
            doc.clipped(shape, lambda: [doc.flat(blob_path(cx + rnd.uniform(-70, 70), cy + rnd.uniform(-40, 40), 34, 22,
                                                           0.3, seed + i), f["base"], opacity=0.9) for i in range(4)])
            for x, y in scatter(rnd, cx - 80, cy - 42, 160, 84, 7):
                food.fruit_piece(doc, kind, x, y, 12, rnd.uniform(0, 90))
            return
        if stage in (1, 2):
            rx, ry = (140, 96) if stage == 1 else (156, 108)
            shape = blob_path(cx, cy, rx, ry, 0.14 if stage == 1 else 0.08, seed)
            base = mix(f["base"], WHITE, 0.45 if stage == 1 else 0.2)
        else:
            shape = sheet_shape(10 if stage == 3 else 0, seed)
            base = mix(f["base"], WHITE, 0.08) if stage == 3 else f["base"]
        doc.shaded(shape, base, f["shade"], dx=-6, dy=-8, light=f["light"])

        def texture():
            if stage == 1:
                for i in range(5):
                    doc.line(path("M%s %s q40 -30 80 0 t80 0" % (num(cx - 150 + rnd.uniform(0, 120)),
                                                               num(cy - 60 + i * 30))), WHITE, 10, opacity=0.6)
            elif stage == 2:
                for i in range(4):
                    doc.line(path("M%s %s q40 -20 80 0 t80 0" % (num(cx - 140 + rnd.uniform(0, 100)),
                                                               num(cy - 50 + i * 34))), f["light"], 8, opacity=0.7)
            else:
                for i in range(5):
                    doc.line(path("M%s %s q30 -10 60 0 t60 0 t60 0 t60 0" % (num(cx - 160), num(cy - 90 + i * 44))),
                             f["light"], 5, opacity=0.45)
        count = {1: 8, 2: 10, 3: 12, 4: 14}[stage]
        size = {1: 11, 2: 9, 3: 7, 4: 6}[stage]
        reach = {1: (112, 70), 2: (126, 82), 3: (150, 100), 4: (150, 100)}[stage]

        def inside():
            texture()
            for x, y in scatter(rnd, cx - reach[0], cy - reach[1], reach[0] * 2, reach[1] * 2, count):
                food.fruit_piece(doc, kind, x, y, size, rnd.uniform(0, 90))
        doc.clipped(shape, inside)
        doc.line(shape, OUT, OW)
    return draw


def plate_roll(kind, i):
    return lambda doc: food.roll_lying(doc, kind, 46, 28, 86, 46, i)


def cup_roll(kind, i):
    return lambda doc: food.roll_standing(doc, kind, 80, 92, 68, 60, i)


for _k in FLAVOUR_ORDER:
    for _s in range(5):
        register("process/mixture_%s_%d" % (_k, _s), CW, CH, mixture(_k, _s))
    for _i in range(ROLLS):
        register("process/roll_%s_%d" % (_k, _i), 92, 56, plate_roll(_k, _i))
        register("process/cup_roll_%s_%d" % (_k, _i), 160, 200, cup_roll(_k, _i))


def cold_plate(doc):
    # The cold surface alone (a close-up or a stand-in for the machine's pan).
    plate = rect(6, 6, 448, 318, 30)
    doc.shaded(plate, STEEL, STEEL_DARK, dx=-6, dy=-8)
    inner = rect(26, 26, 408, 278, 20)
    doc.fill(inner, "#E4F1FA", STEEL_DARK, 4)
    doc.clipped(inner, lambda: (doc.flat(ellipse(140, 110, 90, 40, rot=-12), WHITE, opacity=0.55),
                                doc.flat(ellipse(330, 230, 70, 28, rot=-12), WHITE, opacity=0.45)))
    for (x, y, r) in ((70, 70, 12), (380, 90, 9), (250, 260, 10)):
        sparkle(doc, x, y, r, WHITE, 0.9)


register("process/cold_plate", 460, 330, cold_plate)


def cutting_line(doc):
    doc.line(path("M8 9 L%s 9" % num(STRIP - 8)), WHITE, 8, dash="12 9")
    doc.line(path("M8 9 L%s 9" % num(STRIP - 8)), SKY_DARK, 3, dash="12 9")


register("process/cutting_line", int(STRIP), 18, cutting_line)
# A mask only needs its shape: an opaque strip the size of one cut.
register("process/mask_strip", int(STRIP), SHEET_H + 4, lambda d: d.flat(rect(0, 0, int(STRIP), SHEET_H + 4), WHITE))


# ------------------------------------------------------------------ tools --
def spoon_shape(doc, rot):
    # The frames tilt the spoon about its grip so the bowl sweeps.
    def draw():
        handle = rect(88, 120, 24, 180, 12)
        doc.shaded(handle, PINK, PINK_DARK, dx=-3, dy=-4)
        doc.fill(circle(100, 280, 8), WHITE, OUT, 3)
        bowl = ellipse(100, 72, 46, 62)
        doc.shaded(bowl, STEEL, STEEL_DARK, dx=-6, dy=-8)
        doc.flat(ellipse(92, 62, 28, 40), "#EEF4FA")
        doc.fill(rect(90, 118, 20, 20, 6), STEEL_DARK, OUT, 4)
    doc.group("rotate(%s 100 250)" % num(rot), draw)


register("process/spoon", 200, 320, lambda d: spoon_shape(d, 0))
for _i, _rot in enumerate((-14, -5, 5, 14)):
    register("process/spoon_stir_%d" % _i, 200, 320, (lambda r: lambda d: spoon_shape(d, r))(_rot))


def scraper(doc):
    # Wooden handle and steel body; the blade is its own sprite on top.
    doc.shaded(rect(50, 120, 40, 170, 18), WOOD, WOOD_DARK, dx=-4, dy=-5)
    for y in (170, 220):
        doc.line(path("M58 %d L82 %d" % (y, y)), WOOD_DARK, 4)
    body = rounded_poly([(20, 40), (120, 40), (100, 128), (40, 128)], 14)
    doc.shaded(body, STEEL, STEEL_DARK)
    doc.fill(circle(70, 84, 9), STEEL_DARK, OUT, 3)


def scraper_blade(doc):
    blade = rounded_poly([(4, 26), (136, 26), (130, 6), (10, 6)], 6)
    doc.shaded(blade, "#EEF4FA", STEEL_DARK, dx=-3, dy=-4)
    doc.line(path("M14 10 L126 10"), WHITE, 3, opacity=0.9)


# Pivot at the top of the steel body, where the blade sits, so placing the
# scraper on a cutting puts its blade on the line.
register("process/scraper", 140, 300, scraper, pivot=(0.5, 0.87))
register("process/scraper_blade", 140, 32, scraper_blade)


# --------------------------------------------------------------- toppings --
TOPPINGS = ["chocolate_chips", "strawberry_slices", "banana_slices", "blueberries", "cookie_crumbs", "caramel"]


def topping_piece(doc, t, x, y, s, rot):
    if t == "chocolate_chips":
        doc.fill(path("M%s %s Q%s %s %s %s Q%s %s %s %s Z" % (
            num(x), num(y - s), num(x + s * 0.3), num(y - s * 0.2), num(x + s), num(y + s * 0.6), num(x), num(y + s),
            num(x - s), num(y + s * 0.6))), "#5A321C", OUT, max(2.5, s * 0.3))
        doc.flat(ellipse(x - s * 0.25, y, s * 0.2, s * 0.3), "#8B5432")
    elif t == "strawberry_slices":
        food.fruit_piece(doc, "strawberry", x, y, s, rot)
    elif t == "banana_slices":
        doc.fill(circle(x, y, s), "#FFF1A8", "#C9A23A", max(2.5, s * 0.25))
        for k in range(3):
            a = math.radians(rot + k * 120)
            doc.flat(circle(x + s * 0.4 * math.cos(a), y + s * 0.4 * math.sin(a), s * 0.12), "#B38A2A")
    elif t == "blueberries":
        food.fruit_piece(doc, "blueberry", x, y, s, rot)
    elif t == "cookie_crumbs":
        doc.fill(rounded_poly([(x - s, y - s * 0.4), (x + s * 0.2, y - s), (x + s, y + s * 0.1),
                               (x - s * 0.1, y + s)], s * 0.25), "#D9A35E", OUT, max(2.5, s * 0.25))
        doc.flat(circle(x, y, s * 0.2), "#6B3F24")
    elif t == "caramel":
        doc.fill(circle(x, y, s * 0.8), "#E09A3A", OUT, max(2.5, s * 0.25))
        doc.flat(circle(x - s * 0.25, y - s * 0.25, s * 0.25), "#FFD08A")


def topping_button(t):
    def draw(doc):
        doc.flat(ellipse(70, 122, 56, 10), OUT, opacity=0.15)
        bowl = path("M14 64 L126 64 Q124 124 70 124 Q16 124 14 64 Z")
        rnd = Rand(seed_of(t))
        if t != "caramel":
            for i in range(9):
                topping_piece(doc, t, 30 + (i % 5) * 20 + rnd.uniform(-4, 4), 56 - (i // 5) * 16 + rnd.uniform(-4, 4), 11,
                              rnd.uniform(0, 90))
        doc.shaded(bowl, SKY, SKY_DARK, dx=-5, dy=-6)
        doc.fill(rect(10, 58, 120, 12, 6), lighter(SKY, 0.4))
        if t == "caramel":
            # A pool of sauce brimming over the rim, with a drip.
            doc.fill(path("M18 62 Q20 40 70 40 Q120 40 122 62 Q108 68 100 66 L100 84 A6 6 0 0 1 88 84 L88 66 "
                          "Q50 70 18 62 Z"), "#E09A3A", OUT, 4)
            doc.flat(ellipse(56, 50, 22, 6), "#FFD08A")
    return draw


def sheet_topping(t):
    def draw(doc):
        rnd = Rand(seed_of(t) + 7)
        x0, y0 = (CW - SHEET_W) / 2 + 16, (CH - SHEET_H) / 2 + 16
        if t == "caramel":
            for i in range(4):
                y = y0 + 20 + i * 52
                d = "M%s %s q30 -26 60 0 t60 0 t60 0 t60 0 t60 0" % (num(x0 - 4), num(y))
                doc.line(path(d), OUT, 16)
                doc.line(path(d), "#E09A3A", 10)
                doc.line(path(d), "#FFD08A", 3, opacity=0.8)
            return
        for x, y in scatter(rnd, x0, y0, SHEET_W - 32, SHEET_H - 32, 24):
            topping_piece(doc, t, x, y, 10, rnd.uniform(0, 90))
    return draw


for _t in TOPPINGS:
    register("process/topping_" + _t, 140, 140, topping_button(_t))
    register("process/sheet_topping_" + _t, CW, CH, sheet_topping(_t))


def topping_bar(doc):
    # A wooden tray that holds the topping buttons (sliceable).
    doc.fill(rect(6, 18, 468, 170, 44), WOOD_DARK)
    doc.flat(rect(10, 8, 460, 160, 42), WOOD)
    doc.fill(rect(30, 28, 420, 118, 30), "#F7D3A5", WOOD_DARK, 4)
    doc.flat(rect(44, 18, 392, 8, 4), WHITE, opacity=0.4)
    doc.line(rect(6, 18, 468, 170, 44), OUT, OW)


register("process/topping_bar", 480, 196, topping_bar, border=(70, 70, 70, 70))


# -------------------------------------------------------------------- cup --
CUP_W, CUP_H = 300, 260
RIM_Y = 70


def cup_body():
    return rounded_poly([(14, RIM_Y), (286, RIM_Y), (246, 250), (54, 250)], [10, 10, 24, 24])


def cup_back(doc):
    # The inside of the cup behind the rolls.
    doc.fill(ellipse(150, RIM_Y, 140, 34), "#E88FAE", OUT, OW)
    doc.flat(ellipse(150, RIM_Y + 6, 124, 24), "#C9607F")


def cup_front(doc, base=WHITE, band=PINK, pattern=None):
    """The cup's front (drawn over the rolls), with an optional pattern."""
    body = cup_body()
    shade = darker(base, 0.12)
    doc.shaded(body, base, shade, dx=-10, dy=-8)

    def deco():
        doc.flat(rect(0, 160, CUP_W, 40), band)
        if pattern:
            pattern(doc)
    doc.clipped(body, deco)
    doc.line(body, OUT, OW)
    doc.fill(rect(4, RIM_Y - 14, 292, 28, 14), lighter(band, 0.3), OUT, OW)


register("process/cup", CUP_W, CUP_H, cup_back)
register("process/cup_front", CUP_W, CUP_H, lambda d: cup_front(d))


# ------------------------------------------------------- toppings on rolls --
# The chosen topping shows on the rolls too: an overlay drawn over a lying
# roll (same canvas as process/roll_*) and over a standing roll's spiral face
# (same canvas as process/cup_roll_*), in the sheet topping's look.
def roll_topping(t):
    def draw(doc):
        rnd = Rand(seed_of(t) + 11)
        cx, cy, w, h = 46, 28, 86, 46
        if t == "caramel":
            d = "M%s %s q9 -9 18 0 t18 0 t18 0 t18 0" % (num(cx - w / 2 + 12), num(cy - 4))
            doc.line(path(d), OUT, 10)
            doc.line(path(d), "#E09A3A", 6)
            doc.line(path(d), "#FFD08A", 2, opacity=0.8)
            return
        for x, y in scatter(rnd, cx - w / 2 + 16, cy - h / 2 + 8, w - 26, h - 18, 5):
            topping_piece(doc, t, x, y, 6.5, rnd.uniform(0, 90))
    return draw


def cup_roll_topping(t):
    def draw(doc):
        rnd = Rand(seed_of(t) + 13)
        cx, cy, r = 80, 92 - 68 * 0.15, 68
        if t == "caramel":
            d = "M%s %s q14 -16 28 0 t28 0 t28 0" % (num(cx - 44), num(cy - 8))
            doc.line(path(d), OUT, 16)
            doc.line(path(d), "#E09A3A", 10)
            doc.line(path(d), "#FFD08A", 3, opacity=0.8)
            d2 = "M%s %s q12 14 24 0 t24 0" % (num(cx - 26), num(cy + 22))
            doc.line(path(d2), OUT, 14)
            doc.line(path(d2), "#E09A3A", 8)
            return
        for x, y in scatter(rnd, cx - r * 0.62, cy - r * 0.62, r * 1.24, r * 1.24, 6):
            topping_piece(doc, t, x, y, 11, rnd.uniform(0, 90))
    return draw


for _t in TOPPINGS:
    register("process/roll_topping_" + _t, 92, 56, roll_topping(_t))
    register("process/cup_roll_topping_" + _t, 160, 200, cup_roll_topping(_t))
