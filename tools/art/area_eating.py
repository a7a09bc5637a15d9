"""eating/: the eating step: its background (the street in late afternoon
light behind the counter), the bite mark left by every tap and the tap
hint that drops in before the first bite."""

from kit import (OUT, OW, WHITE, CREAM, PINK, SUN, SUN_DARK, MINT, num, circle, ellipse, rect, path, sparkle)
from registry import register
from area_order import street, awning, counter
from area_common import draw_hand


def background(doc):
    street(doc, tone=0.45)
    awning(doc, 1024, 0, 150, colors=(MINT, WHITE))
    doc.group("translate(0 1100)", lambda: counter(doc, 1024, 436))


register("eating/background", 1024, 1536, background)


def bite(doc):
    # A scalloped chomp with a few crumbs: reads as "a bite was taken here"
    # on any ice cream colour.
    d = ("M20 70 A20 20 0 0 1 52 46 A22 22 0 0 1 92 40 A22 22 0 0 1 130 52 A20 20 0 0 1 150 80 "
         "Q150 112 86 114 Q20 112 20 70 Z")
    doc.fill(path(d), CREAM, OUT, 0)
    doc.flat(path(d), "#F7E6CC")
    doc.flat(path("M34 78 A16 16 0 0 1 60 60 A18 18 0 0 1 94 56 A18 18 0 0 1 126 66 Q130 98 86 100 Q36 100 34 78 Z"),
             "#FFF6E5")
    doc.line(path("M20 70 A20 20 0 0 1 52 46 A22 22 0 0 1 92 40 A22 22 0 0 1 130 52 A20 20 0 0 1 150 80"), OUT, 5)
    for (x, y, r) in ((40, 20, 6), (128, 22, 5), (160, 44, 4)):
        doc.fill(circle(x, y, r), "#F7E6CC", OUT, 3)


register("eating/bite", 170, 124, bite)


def tap_hint(doc):
    # Rings where the finger taps, and the hand.
    for r, o in ((60, 0.35), (42, 0.6)):
        doc.line(circle(62, 58, r), WHITE, 8, opacity=o)
        doc.line(circle(62, 58, r), SUN, 4, opacity=o)
    sparkle(doc, 16, 16, 12, SUN, 1)
    sparkle(doc, 118, 30, 10, WHITE, 1)
    doc.group("translate(20 40)", lambda: draw_hand(doc, 0, 0))


register("eating/tap_hint", 180, 230, tap_hint, pivot=(0.35, 0.75))
