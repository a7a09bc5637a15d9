"""decor/: the decoration step: four cup fronts, four sticks, six sprinkle
families ("Bears", "Chocolate", "Circle Toffes", "Circles", "Jellies",
"Hollow") with their shapes and a jar icon each, the decoration tabs, the
panel that holds the choices, a choice slot and the banner."""

import math

from kit import (OUT, OW, WHITE, CREAM, PINK, PINK_DARK, MINT, MINT_DARK, SKY, SKY_DARK, SUN, SUN_DARK, ORANGE,
                 RED, RED_DARK, GREEN, GREEN_DARK, BLUE, BLUE_DARK, PURPLE, PURPLE_DARK, BROWN, BROWN_DARK, WOOD,
                 WOOD_DARK, STEEL, STEEL_DARK, GRAY_DARK, num, circle, ellipse, rect, path, rounded_poly,
                 star_points, heart_path, sparkle, darker, lighter, Rand)
from registry import register
import food
import widgets as w
from area_process import cup_front, cup_back, CUP_W, CUP_H


# ------------------------------------------------------------ cup fronts --
def dots(doc):
    for i in range(24):
        doc.flat(circle(30 + (i % 6) * 48 + (i // 6 % 2) * 24, 100 + (i // 6) * 42, 10), WHITE, opacity=0.9)


def stripes(doc):
    for x in range(-40, 340, 44):
        doc.flat(path("M%d 60 L%d 60 L%d 260 L%d 260 Z" % (x, x + 20, x + 60, x + 40)), lighter(MINT, 0.45))


def stars(doc):
    rnd = Rand(3)
    for i in range(9):
        x = 50 + (i % 3) * 100 + rnd.uniform(-10, 10)
        y = 104 + (i // 3) * 48 + rnd.uniform(-6, 6)
        doc.fill(rounded_poly(star_points(x, y, 18, 8), 3), SUN, OUT, 3)


def hearts(doc):
    for i in range(8):
        doc.fill(heart_path(50 + (i % 4) * 66 + (i // 4) * 33, 112 + (i // 4) * 60, 13), PINK, OUT, 3)


FRONTS = [(PINK, PINK_DARK, dots), (WHITE, MINT, stripes), (SKY, BLUE, stars), ("#EADFFF", PURPLE, hearts)]
for _i, (_base, _band, _pat) in enumerate(FRONTS):
    register("decor/cup_front_%d" % (_i + 1), CUP_W, CUP_H,
             (lambda b, bd, p: lambda d: cup_front(d, b, bd, p))(_base, _band, _pat))


# ---------------------------------------------------------------- sticks --
def wafer(doc):
    stick = rect(18, 10, 34, 250, 16)
    doc.shaded(stick, "#F2C27A", "#D89A48", dx=-4, dy=-5, sw=0)
    doc.clipped(stick, lambda: [doc.line(path("M0 %d L80 %d" % (y, y - 40)), "#C98A3C", 5) for y in range(20, 320, 26)])
    doc.line(stick, OUT, OW)


def candy_cane(doc):
    d = "M35 262 L35 60 A22 22 0 0 1 79 60 L79 74"
    doc.line(path(d), OUT, 26 + 2 * OW)
    doc.line(path(d), WHITE, 26)
    doc.line(path(d), RED, 26, dash="14 14", cap="butt")


def choc_stick(doc):
    doc.shaded(rect(25, 120, 20, 140, 10), "#F2C27A", "#D89A48", dx=-3, dy=-4)
    top = rect(16, 10, 38, 130, 19)
    doc.shaded(top, "#7A4A2C", "#5A321C", dx=-4, dy=-5)
    rnd = Rand(11)
    for i in range(14):
        doc.fill(rect(rnd.uniform(20, 42), rnd.uniform(18, 124), 10, 4, 2, rot=rnd.uniform(0, 180)),
                 rnd.choice([PINK, SUN, SKY, MINT, WHITE]), OUT, 0)


def lollipop(doc):
    doc.fill(rect(31, 100, 10, 160, 5), WHITE, OUT, 4)
    doc.shaded(heart_path(36, 56, 32), PINK, PINK_DARK)
    doc.line(path("M20 48 Q36 30 52 48 Q40 72 30 60"), WHITE, 5, opacity=0.8)


STICKS = [wafer, candy_cane, choc_stick, lollipop]
for _i, _fn in enumerate(STICKS):
    # Pivot low on the stick, where it goes into the ice cream.
    register("decor/stick_%d" % (_i + 1), 104 if _fn is candy_cane else 72, 270, _fn,
             pivot=(0.34 if _fn is candy_cane else 0.5, 0.2))


# ------------------------------------------------------------ sprinkles --
BEAR_COLORS = ["#FF5E7A", "#FFB13B", "#6BCB4D", "#A77BFF"]
CHOC_SHAPES = ["chip", "chunk", "curl", "square"]
TOFFEE = [("#E09A3A", WHITE), ("#FF8FB1", WHITE), ("#8FD3FF", WHITE), ("#6BCB4D", "#FFE27A")]
CIRCLES = ["#FF5E5E", "#FFD45C", "#4D8DFF", "#6BCB4D", "#FFFFFF"]
JELLY = [("#FF5E7A", "bean"), ("#FFB13B", "drop"), ("#6BCB4D", "bean"), ("#A77BFF", "drop")]
HOLLOW = ["#FF8FB1", "#FFD45C", "#7FE0C3", "#8FD3FF"]


def choc(doc, kind):
    c, sh = "#7A4A2C", "#5A321C"
    if kind == "chip":
        doc.shaded(path("M20 4 Q26 18 36 30 Q20 40 4 30 Q14 18 20 4 Z"), c, sh, dx=-2, dy=-3, sw=3.5)
    elif kind == "chunk":
        doc.shaded(rounded_poly([(6, 10), (30, 4), (36, 26), (12, 36)], 5), c, sh, dx=-2, dy=-3, sw=3.5)
    elif kind == "curl":
        d = "M10 30 Q10 10 20 11 Q31 12 28 23 Q25 31 17 25"
        doc.line(path(d), OUT, 13)
        doc.line(path(d), c, 7)
    else:
        doc.shaded(rect(7, 7, 26, 26, 5, rot=15), "#F3E3D0", "#D9C2A6", dx=-2, dy=-3, sw=3.5)
        doc.line(path("M12 18 L28 22"), "#7A4A2C", 3)


def jelly(doc, color, kind):
    if kind == "bean":
        # A kidney-shaped jelly bean.
        doc.shaded(path("M6 22 C5 10 16 5 24 10 C28 13 31 13 35 10 C42 14 41 30 29 35 C17 40 7 33 6 22 Z"), color,
                   darker(color, 0.2), dx=-3, dy=-3, sw=3.5)
        doc.flat(ellipse(16, 16, 5, 3, rot=-30), WHITE, opacity=0.7)
    else:
        doc.shaded(path("M6 36 Q6 8 22 6 Q38 8 38 36 Z"), color, darker(color, 0.2), dx=-3, dy=-3, sw=3.5)
        # Sugar crystals on the gum drop.
        for x, y in ((14, 22), (22, 15), (29, 23), (18, 30), (27, 31), (11, 32)):
            doc.flat(circle(x, y, 1.8), WHITE, opacity=0.9)


def hollow(doc, color):
    ring = path("M22 4 A18 18 0 1 1 21.9 4 Z M22 14 A8 8 0 1 0 22.1 14 Z")
    doc.body.append(ring.svg(fill=color, stroke=OUT, stroke_width=3.5, fill_rule="evenodd"))
    doc.line(path("M10 16 A13 13 0 0 1 18 9"), WHITE, 3, opacity=0.8)


FAMILIES = {
    "bears": [(lambda c: lambda d: food.gummy_bear(d, 22, 26, 18, c))(c) for c in BEAR_COLORS],
    "chocolate": [(lambda k: lambda d: choc(d, k))(k) for k in CHOC_SHAPES],
    "circle_toffes": [(lambda c, s: lambda d: food.wrapped_toffee(d, 26, 20, 22, c, s))(c, s) for c, s in TOFFEE],
    "circles": [(lambda c: lambda d: d.shaded(circle(14, 14, 10), c, darker(c, 0.2), dx=-2, dy=-2, sw=3.5))(c)
                for c in CIRCLES],
    "jellies": [(lambda c, k: lambda d: jelly(d, c, k))(c, k) for c, k in JELLY],
    "hollow": [(lambda c: lambda d: hollow(d, c))(c) for c in HOLLOW],
}
SIZES = {"bears": (44, 52), "chocolate": (40, 40), "circle_toffes": (52, 40), "circles": (28, 28),
         "jellies": (44, 42), "hollow": (44, 44)}
for _fam, _draws in FAMILIES.items():
    for _i, _d in enumerate(_draws):
        register("decor/sprinkle_%s_%d" % (_fam, _i + 1), SIZES[_fam][0], SIZES[_fam][1], _d)


def jar(fam):
    """A glass jar full of one family: the sprinkle choice button."""
    def draw(doc):
        body = rect(16, 40, 108, 110, 26)
        doc.fill(body, "#EAF6FF", OUT, 0)

        def fill_():
            rnd = Rand(len(fam) * 7)
            draws = FAMILIES[fam]
            sw_, sh_ = SIZES[fam]
            for i in range(14):
                x = 22 + (i % 4) * 26 + rnd.uniform(-4, 4)
                y = 70 + (i // 4) * 24 + rnd.uniform(-4, 4)
                doc.group("translate(%s %s) scale(0.7)" % (num(x - sw_ * 0.35 + 6), num(y - sh_ * 0.35)),
                          (lambda dr: lambda: dr(doc))(draws[i % len(draws)]))
            doc.flat(rect(26, 50, 14, 90, 7), WHITE, opacity=0.6)
        doc.clipped(body, fill_)
        doc.line(body, OUT, OW)
        doc.fill(rect(10, 22, 120, 30, 12), PINK, OUT, OW)
        doc.flat(rect(20, 28, 60, 6, 3), WHITE, opacity=0.5)
    return draw


for _fam in FAMILIES:
    register("decor/jar_" + _fam, 140, 160, jar(_fam))


# ------------------------------------------------------- tabs and panels --
def tab(color, icon):
    def draw(doc):
        shape = rounded_poly([(8, 150), (8, 30), (20, 8), (150, 8), (162, 30), (162, 150)], [4, 20, 20, 20, 20, 4])
        doc.shaded(shape, color, darker(color, 0.25), dx=0, dy=-10)
        icon(doc)
    return draw


def icon_cups(doc):
    doc.group("translate(41 28) scale(0.3)", lambda: (cup_back(doc), cup_front(doc, PINK, PINK_DARK, dots)))


def icon_sticks(doc):
    doc.group("translate(48 26) rotate(-20 36 130) scale(0.42)", lambda: wafer(doc))
    doc.group("translate(84 26) rotate(18 36 130) scale(0.42)", lambda: lollipop(doc))


def icon_sprinkles(doc):
    doc.group("translate(37 30) scale(0.68)", lambda: jar("circles")(doc))


register("decor/tab_cups", 170, 156, tab(PINK, icon_cups), pivot=(0.5, 0.0))
register("decor/tab_sticks", 170, 156, tab(SUN, icon_sticks), pivot=(0.5, 0.0))
register("decor/tab_sprinkles", 170, 156, tab(MINT, icon_sprinkles), pivot=(0.5, 0.0))


def decor_panel(doc):
    w.panel(doc, 6, 6, 468, 268, PURPLE, "#F6F0FF", r=48)


register("decor/panel", 480, 280, decor_panel, border=(80, 80, 80, 80))


def slot(doc):
    doc.fill(rect(8, 12, 144, 144, 30), darker("#F6F0FF", 0.18))
    doc.fill(rect(8, 6, 144, 144, 30), WHITE, "#C9BFFF", 4)
    doc.line(rect(8, 12, 144, 144, 30), OUT, 4)


register("decor/slot", 160, 160, slot)


def banner(doc):
    w.ribbon(doc, 400, 74, 620, 96, PINK)
    for x in (140, 400, 660):
        sparkle(doc, x, 70, 14, WHITE, 0.9)
    for k, x in enumerate((230, 310, 490, 570)):
        doc.fill(circle(x, 74, 9), [SUN, MINT, SKY, WHITE][k], OUT, 3)


register("decor/banner", 800, 160, banner)
