#!/usr/bin/env python3
"""Draws the game's application icon (the launcher and store icon) with the
sprite kit: three rolls of ice cream standing in a smiling cup on a round-
cornered sky-blue tile. It is not a game sprite, so it lives outside the
sprite registry and content/art.

Usage: app_icon.py OUT.svg   (tools/make_icon.sh rasterises it)
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True

from kit import (Svg, OUT, OW, WHITE, SKY, SKY_DARK, PINK, CREAM, rect, circle, ellipse, cloud, sparkle,  # noqa: E402
                 face, lighter, darker)
from area_process import cup_body, CUP_W, RIM_Y  # noqa: E402
import food  # noqa: E402

SIZE = 512


def draw(doc):
    tile = rect(8, 8, SIZE - 16, SIZE - 16, 96)
    doc.shaded(tile, SKY, SKY_DARK, dx=-14, dy=-16, sw=0)
    doc.clipped(tile, lambda: (doc.flat(cloud(120, 118, 46), WHITE, opacity=0.85),
                               doc.flat(cloud(396, 86, 34), WHITE, opacity=0.7)))
    # Rolls first: the cup's front is drawn over their lower halves.
    for kind, cx, cy, r in (("blueberry", 184, 214, 58), ("kiwi", 328, 214, 58), ("strawberry", 256, 172, 66)):
        food.roll_standing(doc, kind, cx, cy, r, 70, variant=len(kind))
    # The cup, scaled from the game's own cup shape (300 px wide) to 340 px.
    s = 340 / CUP_W

    def cup():
        body = cup_body()
        doc.shaded(body, WHITE, darker(WHITE, 0.12), dx=-10, dy=-8)
        doc.clipped(body, lambda: doc.flat(rect(0, 160, CUP_W, 40), PINK))
        doc.line(body, OUT, OW)
        doc.fill(rect(4, RIM_Y - 14, 292, 28, 14), lighter(PINK, 0.3), OUT, OW)
        face(doc, 150, 128, 1.1)
    doc.group("translate(%d %d) scale(%.4f)" % (86, 186, s), cup)
    sparkle(doc, 430, 180, 22)
    sparkle(doc, 86, 300, 16)


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    doc = Svg(SIZE, SIZE)
    draw(doc)
    with open(sys.argv[1], "w", encoding="utf-8", newline="\n") as f:
        f.write(doc.render("app icon"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
