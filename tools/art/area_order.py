"""order/: the order screen seen from inside the stall: the street behind
the counter, three customers (a girl, a bunny and a bear cub) with an eating
face each, the order speech box, six flavour buttons and six food icons,
the banknote, the till and the payment area."""

import math

from kit import (OUT, OW, OW_BG, WHITE, CREAM, PINK, PINK_DARK, MINT, MINT_DARK, SKY, SKY_DARK, SUN, SUN_DARK,
                 ORANGE, RED, RED_DARK, GREEN, GREEN_DARK, BLUE, BLUE_DARK, PURPLE, PURPLE_DARK, BROWN, BROWN_DARK,
                 WOOD, WOOD_DARK, STEEL, STEEL_DARK, GRAY, GRAY_DARK, FLAVOURS, FLAVOUR_ORDER, num, circle, ellipse,
                 rect, path, poly, rounded_poly, star_points, heart_path, cloud, sparkle, darker, lighter, face,
                 eyes, cheeks, mouth, mood_eyes_shut, mix, Group, Rand)
from registry import register
import food
import widgets as w


# ------------------------------------------------------------ background --
def awning(doc, width, y0, depth, colors=(PINK, WHITE), n=8):
    """Striped awning across the top with a scalloped edge."""
    sw = width / n
    for i in range(n):
        doc.flat(rect(i * sw, y0 - 400, sw + 1, 400 + depth), colors[i % 2])
    for i in range(n):
        doc.fill(path("M%s %s A%s %s 0 0 0 %s %s Z" % (num(i * sw), num(y0 + depth), num(sw / 2), num(sw / 2.4),
                                                     num((i + 1) * sw), num(y0 + depth))),
                 colors[i % 2], darker(colors[0], 0.3), OW_BG)
    doc.line(path("M0 %s L%s %s" % (num(y0 + depth), num(width), num(y0 + depth))), darker(colors[0], 0.3), OW_BG)


def street(doc, horizon=820, sky="#9EDCFF"):
    """Sky, clouds, a row of pastel houses and trees, pavement."""
    sky_top = sky
    doc.flat(rect(0, 0, 1024, 1536), sky_top)
    doc.flat(rect(0, horizon - 380, 1024, 380), lighter(sky_top, 0.25))
    doc.flat(circle(840, 330, 80), "#FFE98A")
    doc.flat(circle(840, 330, 60), SUN)
    for (x, y, s) in ((180, 300, 62), (560, 220, 50), (430, 470, 40)):
        doc.fill(cloud(x, y, s), WHITE, "#D6EEFF", OW_BG)
    houses = [(0, 210, "#FFB8C9", "#E8587F"), (200, 170, "#B8E3FF", "#4FA8E8"), (360, 230, "#FFE9A8", "#F2A81D"),
              (580, 190, "#C9F0D8", "#3FB894"), (760, 264, "#E2D4FF", "#7A52D9")]
    for i, (x, wdt, wall, roof) in enumerate(houses):
        hgt = 260 + (i % 3) * 50
        top = horizon - hgt
        doc.fill(rect(x + 6, top, wdt - 12, hgt + 10), wall, darker(wall, 0.3), OW_BG)
        doc.fill(rounded_poly([(x - 6, top + 6), (x + wdt / 2, top - 90), (x + wdt + 6, top + 6)], 14), roof,
                 darker(roof, 0.3), OW_BG)
        for j in range(2):
            wx = x + 30 + j * (wdt - 100)
            doc.fill(rect(wx, top + 50, 44, 56, 10), "#FFF8E1", darker(wall, 0.3), OW_BG)
            doc.line(path("M%s %s L%s %s" % (num(wx + 22), num(top + 52), num(wx + 22), num(top + 104))),
                     darker(wall, 0.3), 3)
        doc.fill(rect(x + wdt / 2 - 26, horizon - 90, 52, 100, 22), darker(wall, 0.2), darker(wall, 0.4), OW_BG)
    for x in (150, 520, 930):
        doc.fill(rect(x - 10, horizon - 120, 20, 130, 6), "#B0825A", "#7E5634", OW_BG)
        doc.fill(Group([circle(x, horizon - 170, 62), circle(x - 44, horizon - 130, 44), circle(x + 44, horizon - 130, 44)]),
                 "#8ED67A", "#4F9E45", OW_BG)
    doc.flat(rect(0, horizon, 1024, 1536 - horizon), "#F4E3C8")
    doc.flat(rect(0, horizon, 1024, 26), "#E2CBA6")
    for i in range(9):
        doc.line(path("M%s %s L%s %s" % (num(i * 128 + 40), num(horizon + 26), num(i * 128 - 60), num(1536))),
                 "#E2CBA6", 6)


def order_background(doc):
    street(doc)
    awning(doc, 1024, 0, 150)


register("order/background", 1024, 1536, order_background)


def counter(doc, width=1024, height=520, top=(WOOD, WOOD_DARK), front=(PINK, PINK_DARK)):
    """The stall's counter: a wooden top and a candy-striped front panel."""
    doc.fill(rect(-10, 70, width + 20, height), front[0], darker(front[0], 0.35), OW_BG)
    for i in range(0, width + 80, 80):
        doc.flat(rect(i, 90, 36, height), lighter(front[0], 0.3))
    doc.flat(rect(-10, height - 60, width + 20, 80), front[1])
    for i in range(14):
        doc.fill(circle(40 + i * 76, 160, 12), WHITE, darker(front[0], 0.3), 3)
    doc.fill(rect(-10, 0, width + 20, 92, 18), top[0], top[1], OW_BG)
    doc.flat(rect(-10, 62, width + 20, 30), top[1])
    doc.flat(rect(20, 16, width - 40, 12, 6), WHITE, opacity=0.4)


register("order/counter", 1024, 520, counter)


# --------------------------------------------------------------- people --
SKIN = "#E0A47A"
SKIN_SHADE = "#C27E55"


def legs(doc, cx, top, bottom, color, shoe):
    for sx in (-1, 1):
        x = cx + sx * 34
        doc.shaded(rect(x - 20, top, 40, bottom - top, 18), color, darker(color, 0.2), dx=-3, dy=-5, hi=False)
        doc.shaded(ellipse(x + sx * 8, bottom, 36, 20), shoe, darker(shoe, 0.25), dx=-3, dy=-5)


def arm(doc, x0, y0, x1, y1, sleeve, skin):
    doc.line(path("M%s %s L%s %s" % (num(x0), num(y0), num(x1), num(y1))), OUT, 34 + 2 * OW)
    doc.line(path("M%s %s L%s %s" % (num(x0), num(y0), num(x1), num(y1))), skin, 34)
    doc.line(path("M%s %s L%s %s" % (num(x0), num(y0), num(x0 + (x1 - x0) * 0.4), num(y0 + (y1 - y0) * 0.4))),
             sleeve, 38)
    doc.fill(circle(x1, y1, 21), skin, OUT, OW)


def girl(doc, mood):
    cx = 180
    legs(doc, cx, 470, 610, SKIN, RED)
    doc.flat(ellipse(cx, 628, 110, 12), OUT, opacity=0.15)
    # Dress with polka dots.
    dress = rounded_poly([(cx - 70, 300), (cx + 70, 300), (cx + 122, 500), (cx - 122, 500)], 30)
    arm(doc, cx - 62, 326, cx - 112, 440, PINK, SKIN)
    arm(doc, cx + 62, 326, cx + 112, 440, PINK, SKIN)
    doc.shaded(dress, PINK, PINK_DARK)
    doc.clipped(dress, lambda: [doc.flat(circle(cx - 90 + (i % 4) * 60 + (i // 4 % 2) * 30, 340 + (i // 4) * 50, 10),
                                         WHITE, opacity=0.85) for i in range(16)])
    doc.fill(rect(cx - 74, 296, 148, 24, 12), WHITE)
    # Pigtails with bows.
    hair = "#4A2C1E"
    for sx in (-1, 1):
        doc.shaded(circle(cx + sx * 112, 170, 52), hair, darker(hair, 0.3), dx=-4, dy=-5, light=lighter(hair, 0.3))
        bx, by = cx + sx * 80, 112
        doc.fill(rounded_poly([(bx, by), (bx - 36, by - 26), (bx - 36, by + 26)], 10), SUN)
        doc.fill(rounded_poly([(bx, by), (bx + 36, by - 26), (bx + 36, by + 26)], 10), SUN)
        doc.fill(circle(bx, by, 12), SUN_DARK)
    head = circle(cx, 190, 98)
    doc.shaded(head, SKIN, SKIN_SHADE)
    # Fringe.
    doc.fill(path("M%s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Z" % (
        num(cx - 98), num(196), num(cx - 100), num(86), num(cx), num(90), num(cx + 100), num(86), num(cx + 98), num(196),
        num(cx + 60), num(130), num(cx + 10), num(140), num(cx - 60), num(120), num(cx - 98), num(196))), hair)
    doc.flat(ellipse(cx - 40, 112, 26, 10, rot=-15), lighter(hair, 0.3), opacity=0.7)
    face(doc, cx, 205, 1.6, mood)


def bunny(doc, mood):
    cx = 180
    fur = "#F4EEFF"
    fur_shade = "#CFC2EA"
    legs(doc, cx, 470, 608, fur, "#7A52D9")
    doc.flat(ellipse(cx, 628, 110, 12), OUT, opacity=0.15)
    # Long ears.
    for sx, rot in ((-1, -10), (1, 12)):
        ear = ellipse(cx + sx * 46, 70, 30, 88, rot=rot)
        doc.shaded(ear, fur, fur_shade, dx=-4, dy=-6)
        doc.flat(ellipse(cx + sx * 46, 82, 14, 62, rot=rot), "#FFB3C8")
    # Overalls.
    body = rounded_poly([(cx - 84, 300), (cx + 84, 300), (cx + 98, 500), (cx - 98, 500)], 40)
    arm(doc, cx - 70, 330, cx - 118, 436, fur, fur)
    arm(doc, cx + 70, 330, cx + 118, 436, fur, fur)
    doc.shaded(body, fur, fur_shade)
    bib = rounded_poly([(cx - 64, 360), (cx + 64, 360), (cx + 96, 506), (cx - 96, 506)], 26)
    doc.shaded(bib, BLUE, BLUE_DARK)
    for sx in (-1, 1):
        doc.line(path("M%s 300 L%s 362" % (num(cx + sx * 54), num(cx + sx * 50))), OUT, 20 + 2 * OW)
        doc.line(path("M%s 300 L%s 362" % (num(cx + sx * 54), num(cx + sx * 50))), BLUE, 20)
        doc.fill(circle(cx + sx * 48, 372, 9), SUN)
    doc.fill(rect(cx - 30, 400, 60, 44, 12), BLUE_DARK, OUT, 4)
    doc.fill(heart_path(cx, 420, 14), PINK, OUT, 3)
    head = ellipse(cx, 200, 104, 94)
    doc.shaded(head, fur, fur_shade)
    face(doc, cx, 196, 1.6, mood)
    doc.fill(ellipse(cx, 214, 12, 8), "#FF8FB1", OUT, 3)
    if mood == "smile":
        doc.fill(rect(cx - 10, 228, 20, 16, 4), WHITE, OUT, 3)
    # Whiskers.
    for sy in (-6, 6):
        for sx in (-1, 1):
            doc.line(path("M%s %s L%s %s" % (num(cx + sx * 60), num(222 + sy), num(cx + sx * 98), num(216 + sy * 2))),
                     fur_shade, 3)


def bear(doc, mood):
    cx = 180
    furc = "#B9773F"
    fur_shade = "#8F5428"
    legs(doc, cx, 470, 606, furc, "#3E9A2E")
    doc.flat(ellipse(cx, 628, 110, 12), OUT, opacity=0.15)
    shorts = rounded_poly([(cx - 100, 440), (cx + 100, 440), (cx + 104, 512), (cx + 8, 512), (cx, 490),
                           (cx - 8, 512), (cx - 104, 512)], [10, 10, 14, 6, 4, 6, 14])
    doc.shaded(shorts, BLUE, BLUE_DARK, hi=False)
    shirt = rounded_poly([(cx - 92, 296), (cx + 92, 296), (cx + 106, 470), (cx - 106, 470)], 40)
    arm(doc, cx - 80, 326, cx - 126, 430, GREEN, furc)
    arm(doc, cx + 80, 326, cx + 126, 430, GREEN, furc)
    doc.shaded(shirt, GREEN, GREEN_DARK)
    doc.fill(rounded_poly(star_points(cx, 390, 46, 21), 8), SUN)
    for sx in (-1, 1):
        doc.shaded(circle(cx + sx * 84, 108, 40), furc, fur_shade, dx=-4, dy=-5)
        doc.flat(circle(cx + sx * 84, 110, 22), "#F2C9A0")
    head = ellipse(cx, 200, 110, 98)
    doc.shaded(head, furc, fur_shade)
    doc.fill(ellipse(cx, 238, 54, 40), "#F2C9A0", OUT, 4)
    eyes(doc, cx, 186, 70, 13, shut=mood_eyes_shut(mood))
    cheeks(doc, cx - 0, 226, 140, 21 if mood == "chew" else 14)
    doc.fill(ellipse(cx, 220, 18, 12), OUT)
    doc.flat(ellipse(cx - 5, 216, 6, 3), WHITE, opacity=0.8)
    mouth(doc, cx, 238, 36, mood)
    # Little cap.
    cap = path("M%s 128 Q%s 70 %s 64 Q%s 70 %s 128 Z" % (num(cx - 80), num(cx - 70), num(cx), num(cx + 70), num(cx + 80)))
    doc.shaded(cap, RED, RED_DARK)
    doc.fill(rounded_poly([(cx - 10, 122), (cx + 120, 118), (cx + 126, 134), (cx - 10, 138)], 8), RED_DARK)
    doc.fill(circle(cx, 66, 10), SUN)


CUSTOMERS = [girl, bunny, bear]
for _i, _draw in enumerate(CUSTOMERS):
    register("order/customer_%d" % (_i + 1), 360, 640, (lambda d_: lambda doc: d_(doc, "smile"))(_draw))
    register("order/customer_%d_eat" % (_i + 1), 360, 640, (lambda d_: lambda doc: d_(doc, "open"))(_draw))
    # Eating step: chewing a bite, and cheering when the cup is empty.
    register("order/customer_%d_chew" % (_i + 1), 360, 640, (lambda d_: lambda doc: d_(doc, "chew"))(_draw))
    register("order/customer_%d_cheer" % (_i + 1), 360, 640, (lambda d_: lambda doc: d_(doc, "cheer"))(_draw))


# ------------------------------------------------------------- order box --
def order_box(doc):
    bubble = rounded_poly([(14, 10), (306, 10), (306, 250), (130, 250), (40, 294), (72, 250), (14, 250)],
                          [60, 60, 60, 14, 6, 14, 60])
    doc.shaded(bubble, WHITE, "#E6E0F0", dx=-6, dy=-8, hi=False)
    doc.line(circle(160, 130, 92), "#E6E0F0", 6, dash="14 12")
    for x, y in ((44, 44), (276, 44)):
        doc.fill(heart_path(x, y, 12), PINK, OUT, 3)


register("order/order_box", 320, 300, order_box, pivot=(0.125, 0.02))  # the tail's tip


# ------------------------------------------------------ flavours and food --
def flavour_button(kind):
    f = FLAVOURS[kind]

    def draw(doc):
        w.round_button(doc, 90, 86, 78, f["shade"])
        doc.flat(circle(90, 84, 60), f["base"])
        doc.line(circle(90, 84, 60), darker(f["shade"], 0.15), 4)
        food.fruit(doc, kind, 90, 86, 42, 4)
    return draw


def food_icon(kind):
    return lambda doc: food.fruit(doc, kind, 80, 82, 66)


# The food icons are named exactly like the flavour buttons' scene objects
# ("order/food/Kiwi"): the order screen enables the button whose name equals
# the ordered icon's sprite name.
for _k in FLAVOUR_ORDER:
    register("order/flavour_" + _k, 180, 190, flavour_button(_k))
    register("order/food/" + _k.capitalize(), 160, 170, food_icon(_k))


def flavour_panel(doc):
    # The shelf the six flavour buttons sit on (sliceable).
    doc.fill(rect(8, 20, 464, 212, 50), darker(MINT, 0.28))
    doc.flat(rect(12, 12, 456, 200, 48), MINT)
    doc.fill(rect(34, 34, 412, 156, 36), "#E6FFF6", MINT_DARK, 4)
    for x in range(60, 440, 48):
        doc.flat(circle(x, 24, 5), WHITE, opacity=0.7)
    doc.line(rect(8, 20, 464, 212, 50), OUT, OW)


register("order/flavour_panel", 480, 240, flavour_panel, border=(80, 80, 80, 80))


# --------------------------------------------------------------- payment --
def banknote(doc):
    note = rect(6, 8, 188, 96, 16)
    doc.shaded(note, "#8EDB8A", "#5DB85A", dx=-4, dy=-6)
    doc.line(rect(18, 20, 164, 72, 10), "#5DB85A", 4, dash="10 7")
    doc.fill(ellipse(100, 56, 30, 30), "#E6FFD9", "#4F9E45", 4)
    # An ice cream emblem in the middle.
    doc.fill(rounded_poly([(88, 56), (112, 56), (100, 80)], 4), "#F2C27A", OUT, 3)
    doc.fill(circle(100, 48, 12), PINK, OUT, 3)
    for x, y in ((36, 46), (164, 76)):
        doc.text(x, y + 14, "2", 34, WHITE, "#3E7A38", 6)


register("order/banknote", 200, 112, banknote)


def till(doc):
    # Cash register: display on top, keys, drawer.
    doc.fill(rect(128, 24, 34, 60, 8), STEEL_DARK, OUT, 4)
    disp = rounded_poly([(70, 8), (220, 8), (232, 76), (58, 76)], 14)
    doc.shaded(disp, "#4B3A66", darker("#4B3A66", 0.2), dx=-3, dy=-4, hi=False)
    doc.fill(rect(88, 22, 114, 40, 10), "#B8F5D0", OUT, 3)
    face(doc, 145, 36, 0.55, "smile", blush=False)
    body = rounded_poly([(30, 80), (270, 80), (290, 220), (10, 220)], 22)
    doc.shaded(body, MINT, MINT_DARK)
    colors = [PINK, SUN, SKY, ORANGE]
    for r_ in range(2):
        for c in range(4):
            doc.fill(rect(66 + c * 44 - r_ * 6, 100 + r_ * 40, 34, 26, 8), colors[(c + r_) % 4], OUT, 3.5)
    doc.shaded(rect(4, 214, 292, 58, 16), lighter(MINT, 0.2), MINT_DARK, dx=-4, dy=-6)
    doc.fill(rect(120, 232, 60, 14, 7), STEEL, OUT, 3.5)


register("order/till", 300, 280, till)


def payment_area(doc):
    # The drop mat in front of the till; notes land on the marked spot.
    mat = rect(6, 6, 338, 128, 30)
    doc.fill(mat, "#F4FFE8", "#5DB85A", 0)
    doc.flat(mat, "#BFF0B0", opacity=0.55)
    doc.line(mat, "#5DB85A", 6, dash="22 14")
    doc.line(rect(84, 40, 108, 58, 10), "#7ACB6E", 5, dash="10 8")
    doc.fill(rounded_poly([(236, 50), (292, 50), (292, 34), (324, 70), (292, 106), (292, 90), (236, 90)], 6),
             "#9BDB8E", "#5DB85A", 4)


register("order/payment_area", 350, 140, payment_area)


def payment_board(doc):
    # The wooden board the payment popup lays over the counter (sliceable).
    doc.fill(rect(6, 14, 500, 300, 40), WOOD_DARK)
    doc.flat(rect(10, 8, 492, 290, 38), WOOD)
    for y in (80, 160, 240):
        doc.line(path("M40 %d Q200 %d 470 %d" % (y, y - 8, y + 4)), WOOD_DARK, 4, opacity=0.6)
    doc.flat(rect(40, 22, 432, 12, 6), WHITE, opacity=0.35)
    doc.line(rect(6, 14, 500, 300, 40), OUT, OW)


register("order/payment_board", 512, 320, payment_board, border=(70, 70, 70, 70))


def price_tag(doc):
    tag = rounded_poly([(40, 14), (226, 14), (226, 116), (40, 116), (8, 65)], 16)
    doc.shaded(tag, SUN, SUN_DARK)
    doc.fill(circle(38, 65, 10), WHITE, OUT, 4)
    doc.line(rect(62, 30, 148, 70, 14), WHITE, 4, dash="10 8", opacity=0.8)


register("order/price_tag", 240, 130, price_tag)


def paid_tick(doc):
    # All paid: a round green badge with a white tick, over the price tag.
    w.round_button(doc, 70, 66, 58, GREEN)
    w.icon_check(doc, 70, 64, 34)
    sparkle(doc, 124, 18, 12, SUN, 1)


register("order/paid_tick", 140, 140, paid_tick)
