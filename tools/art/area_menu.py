"""menu/: the main menu: a sunny park with the ice cream stall, the game's
title lettering and a mascot (a cup of rolls with a face)."""

from kit import (OUT, OW, OW_BG, WHITE, CREAM, PINK, PINK_DARK, MINT, MINT_DARK, SKY, SKY_DARK, SUN, SUN_DARK,
                 ORANGE, RED, GREEN, BLUE, PURPLE, WOOD, WOOD_DARK, FLAVOURS, num, circle, ellipse, rect, path,
                 rounded_poly, star_points, cloud, sparkle, darker, lighter, face, Group)
from registry import register
from area_order import awning
import food


def park(doc):
    doc.flat(rect(0, 0, 1024, 1536), "#9EDCFF")
    doc.flat(rect(0, 500, 1024, 600), "#B8E6FF")
    for i in range(12):
        a = i * 30
        doc.group("rotate(%d 170 190)" % a, lambda: doc.flat(path("M170 190 L420 170 L420 210 Z"), "#C8ECFF", opacity=0.6))
    doc.flat(circle(170, 190, 90), "#FFE98A")
    doc.flat(circle(170, 190, 70), SUN)
    for (x, y, s) in ((760, 200, 70), (560, 420, 46), (120, 520, 40), (900, 560, 36)):
        doc.fill(cloud(x, y, s), WHITE, "#D6EEFF", OW_BG)
    doc.flat(path("M0 980 Q240 860 520 940 Q800 1020 1024 900 L1024 1536 L0 1536 Z"), "#9BE08A")
    doc.flat(path("M0 1100 Q300 1010 620 1090 Q860 1150 1024 1080 L1024 1536 L0 1536 Z"), "#7CCB6B")
    for x, y in ((80, 1000), (940, 960)):
        doc.fill(rect(x - 12, y - 20, 24, 120, 8), "#B0825A", "#7E5634", OW_BG)
        doc.fill(Group([circle(x, y - 70, 70), circle(x - 50, y - 30, 50), circle(x + 50, y - 30, 50)]), "#8ED67A",
                 "#4F9E45", OW_BG)
    # Flowers in the grass, behind the stall.
    for i in range(18):
        x = 30 + i * 57
        y = 1260 + (i % 3) * 70
        doc.flat(circle(x, y, 11), [PINK, SUN, WHITE][i % 3])
        doc.flat(circle(x, y, 4), SUN_DARK)
    # The stall: awning, posts, counter.
    doc.fill(rect(250, 880, 524, 340, 20), "#FFF6E5", "#C98A9C", OW_BG)
    doc.group("translate(230 0)", lambda: doc.clipped(rect(0, 700, 564, 190),
                                                     lambda: awning(doc, 564, 720, 130, (PINK, WHITE), 6)))
    doc.fill(rounded_poly([(236, 720), (788, 720), (788, 740), (236, 740)], 6), PINK_DARK, "#C9607F", OW_BG)
    # A sign board on the roof with a cone and two sparkles.
    doc.fill(rect(330, 610, 364, 104, 30), SUN, SUN_DARK, OW_BG)
    doc.fill(rounded_poly([(490, 650), (534, 650), (512, 700)], 6), "#F2C27A", "#C98A3C", 4)
    doc.fill(circle(512, 642, 20), PINK, PINK_DARK, 4)
    for x in (400, 624):
        sparkle(doc, x, 662, 18, WHITE, 1)
    for x in (262, 742):
        doc.fill(rect(x, 850, 20, 260, 8), "#FFD45C", "#D9A21D", OW_BG)
    doc.fill(rect(230, 1080, 564, 60, 16), WOOD, WOOD_DARK, OW_BG)
    front = rect(244, 1138, 536, 180, 16)
    doc.fill(front, PINK, PINK_DARK, 0)
    doc.clipped(front, lambda: [doc.flat(rect(x, 1150, 32, 160, 10), lighter(PINK, 0.35)) for x in range(266, 780, 72)])
    doc.line(front, PINK_DARK, OW_BG)
    for i, fl in enumerate(("strawberry", "blueberry", "kiwi", "orange")):
        doc.group("translate(%d 1000) scale(0.9)" % (330 + i * 110),
                  (lambda k: lambda: food.fruit(doc, k, 0, 0, 44, 5))(fl))


register("menu/background", 1024, 1536, park)


def title(doc):
    doc.text(400, 150, "Chilly", 150, PINK, OUT, 22, rot=-4)
    doc.text(420, 290, "Rolls", 150, SUN, OUT, 22, rot=3)
    for (x, y, s) in ((90, 70, 22), (730, 90, 18), (700, 260, 14), (110, 250, 16)):
        sparkle(doc, x, y, s, WHITE, 1)
    doc.group("translate(690 170) scale(0.45)", lambda: mascot(doc))


def mascot(doc):
    # A cup of rolls with a happy face.
    for i, (fl, dx, dy) in enumerate((("strawberry", -70, 10), ("blueberry", 70, 10), ("kiwi", 0, -20))):
        food.roll_standing(doc, fl, 160 + dx, 100 + dy, 62, 40, i)
    cup = rounded_poly([(40, 130), (280, 130), (250, 320), (70, 320)], [10, 10, 24, 24])
    doc.shaded(cup, SKY, SKY_DARK, dx=-10, dy=-10)
    doc.fill(rect(30, 116, 260, 30, 15), lighter(SKY, 0.45), OUT, OW)
    face(doc, 160, 210, 1.8, "grin")


register("menu/title", 840, 340, title)
register("menu/mascot", 320, 340, mascot)
