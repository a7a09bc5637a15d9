"""promo/: made-up cross-promotion app icons for test catalogues (our own
imaginary apps), the frame a slot draws around an icon and its badge."""

from kit import (OUT, OW, WHITE, PINK, PINK_DARK, MINT, MINT_DARK, SKY, SKY_DARK, SUN, SUN_DARK, ORANGE, RED,
                 GREEN, GREEN_DARK, BLUE, BLUE_DARK, PURPLE, PURPLE_DARK, BROWN, num, circle, ellipse, rect, path,
                 rounded_poly, star_points, sparkle, darker, lighter, face)
from registry import register


def tile(doc, color):
    doc.fill(rect(8, 8, 176, 176, 40), color, OUT, 0)
    doc.flat(rect(8, 100, 176, 84, 40), darker(color, 0.12))
    doc.flat(rect(8, 100, 176, 30), darker(color, 0.12))
    doc.line(rect(8, 8, 176, 176, 40), OUT, OW)


def cupcake(doc):
    tile(doc, SKY)
    doc.shaded(rounded_poly([(50, 110), (142, 110), (128, 168), (64, 168)], 10), SUN, SUN_DARK)
    for x in (74, 96, 118):
        doc.line(path("M%d 116 L%d 162" % (x, x - 2)), SUN_DARK, 4)
    doc.shaded(path("M44 112 Q40 76 70 74 Q80 44 108 52 Q146 58 146 112 Z"), PINK, PINK_DARK)
    doc.fill(circle(100, 48, 12), RED, OUT, 4)
    face(doc, 96, 132, 0.7, "smile")


def dino(doc):
    tile(doc, SUN)
    body = path("M40 168 Q36 110 80 100 L86 70 Q88 40 120 40 Q152 42 150 72 Q148 92 120 94 L116 110 Q150 124 150 168 Z")
    doc.shaded(body, GREEN, GREEN_DARK)
    for (x, y) in ((64, 106), (54, 128), (48, 150)):
        doc.fill(rounded_poly([(x, y), (x - 16, y + 6), (x, y + 16)], 3), SUN_DARK, OUT, 3)
    doc.flat(circle(128, 64, 8), OUT)
    doc.flat(circle(126, 61, 3), WHITE)
    doc.line(path("M122 82 Q134 88 144 80"), OUT, 4)


def rocket(doc):
    tile(doc, PURPLE_DARK)
    for (x, y, r) in ((40, 40, 6), (150, 60, 4), (60, 150, 5), (140, 150, 6)):
        sparkle(doc, x, y, r * 2, WHITE, 0.9)
    doc.fill(rounded_poly([(80, 150), (112, 150), (96, 182)], 6), ORANGE, OUT, 4)
    for sx in (-1, 1):
        doc.fill(rounded_poly([(96 + sx * 22, 110), (96 + sx * 44, 150), (96 + sx * 18, 146)], 6), RED, OUT, 4)
    doc.shaded(path("M96 24 Q130 56 122 150 L70 150 Q62 56 96 24 Z"), WHITE, "#D8D2E6")
    doc.fill(circle(96, 86, 16), SKY, OUT, 4)


def fish(doc):
    tile(doc, MINT)
    for (x, y, r) in ((44, 46, 8), (60, 30, 5), (150, 40, 6)):
        doc.line(circle(x, y, r), WHITE, 4)
    doc.fill(rounded_poly([(140, 100), (176, 70), (176, 130)], 10), ORANGE, OUT, 4)
    doc.shaded(ellipse(96, 100, 56, 40), "#FF9F43", "#E87500")
    doc.line(path("M106 66 Q118 100 106 134"), "#E87500", 5)
    doc.flat(circle(70, 92, 8), OUT)
    doc.flat(circle(68, 89, 3), WHITE)
    doc.line(path("M52 110 Q60 116 68 110"), OUT, 4)
    doc.flat(rect(8, 160, 176, 24, 12), "#F2D28A")


for _name, _fn in (("cupcake", cupcake), ("dino", dino), ("rocket", rocket), ("fish", fish)):
    register("promo/app_icon_" + _name, 192, 192, _fn)


def frame(doc):
    doc.line(rect(8, 8, 204, 204, 48), OUT, 14)
    doc.line(rect(8, 8, 204, 204, 48), WHITE, 8)


register("promo/icon_frame", 220, 220, frame)


def badge(doc):
    doc.shaded(rounded_poly(star_points(40, 40, 36, 26, 10), 4), RED, darker(RED, 0.2), dx=-3, dy=-4)
    doc.text(40, 52, "NEW", 24, WHITE, OUT, 5)


register("promo/icon_badge", 80, 80, badge)


# The "Ad" mark every cross-promotion icon carries: a sun-yellow tag, lettered.
def _ad_mark(doc):
    doc.shaded(rect(5, 5, 86, 50, 18), SUN, SUN_DARK, dx=-3, dy=-4)
    doc.text(48, 45, "Ad", 38, OUT, WHITE, 0)


register("promo/ad_mark", 96, 60, _ad_mark)
