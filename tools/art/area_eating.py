"""eating/: the eating step: its background (the street in late afternoon
light behind the counter), the bite mark left by every tap and the tap
hint that drops in before the first bite."""

import math

from kit import (OUT, OW, WHITE, CREAM, PINK, SUN, SUN_DARK, MINT, num, circle, ellipse, rect, path, sparkle)
from registry import register
from area_order import street, awning, counter
from area_common import draw_hand


def background(doc):
    street(doc, sky="#FFD8C4")  # late-afternoon peach sky
    awning(doc, 1024, 0, 150, colors=(MINT, WHITE))
    doc.group("translate(0 1100)", lambda: counter(doc, 1024, 436))


register("eating/background", 1024, 1536, background)


def bite(doc):
    # A cartoon bite: three round tooth scallops cut into a pale "inside",
    # a darker rim along the cut, and a few crumbs.
    cut = ("M12 84 A26 26 0 0 1 58 60 A26 26 0 0 1 104 52 A26 26 0 0 1 150 66 A24 24 0 0 1 160 92 "
           "Q150 118 86 120 Q20 118 12 84 Z")
    doc.fill(path(cut), "#FFF3DE", OUT, 0)
    doc.flat(path("M24 94 A20 20 0 0 1 60 76 A20 20 0 0 1 104 68 A20 20 0 0 1 146 80 Q140 108 86 110 Q32 108 24 94 Z"),
             "#FBE3C0")
    doc.line(path("M12 84 A26 26 0 0 1 58 60 A26 26 0 0 1 104 52 A26 26 0 0 1 150 66 A24 24 0 0 1 160 92"), OUT, 6)
    doc.line(path("M16 92 A24 24 0 0 1 58 70 A24 24 0 0 1 104 62 A24 24 0 0 1 148 76"), "#E9C9A0", 4)
    for (x, y, r) in ((40, 26, 7), (118, 20, 6), (160, 40, 5), (80, 12, 4)):
        doc.fill(circle(x, y, r), "#FBE3C0", OUT, 3)


register("eating/bite", 170, 124, bite)


def bite_mask(doc):
    # The piece a bite takes out of the ice cream: a sprite mask (only its
    # shape counts), round with the scallops of a row of teeth along its rim.
    cx, cy, r = 60, 60, 40
    doc.flat(circle(cx, cy, r), WHITE)
    for i in range(9):
        a = math.radians(i * 40 + 10)
        doc.flat(circle(cx + r * math.cos(a), cy + r * math.sin(a), 15), WHITE)


register("eating/bite_mask", 120, 120, bite_mask)


def tap_hint(doc):
    # Rings where the finger taps, and the hand.
    for r, o in ((60, 0.35), (42, 0.6)):
        doc.line(circle(62, 58, r), WHITE, 8, opacity=o)
        doc.line(circle(62, 58, r), SUN, 4, opacity=o)
    sparkle(doc, 16, 16, 12, SUN, 1)
    sparkle(doc, 118, 30, 10, WHITE, 1)
    doc.group("translate(20 40)", lambda: draw_hand(doc, 0, 0))


register("eating/tap_hint", 180, 230, tap_hint, pivot=(0.37, 0.77))  # the finger tip
