"""machine/: the workshop inside the stall and the freezing machine: its
cabinet with the cold pan, frost overlay, on button (waiting and pressed),
temperature display states, cooling lights, and the ingredients (milk with
its cap, sugar, vanilla with its cap), what each leaves in the pan and the
particles of their pouring streams.

Machine layout (pixels of machine/machine, 640x700, centre 320,350): the
pan's cold surface is the trapezoid PAN below (about x 112..528, y 108..402); the display slot is
centred at (170, 535), the three light sockets at (300|360|420, 535) and
the button socket at (510, 535)."""

import math

from kit import (OUT, OW, OW_BG, WHITE, CREAM, PINK, PINK_DARK, MINT, MINT_DARK, SKY, SKY_DARK, SUN, SUN_DARK,
                 ORANGE, RED, RED_DARK, GREEN, GREEN_DARK, BLUE, BLUE_DARK, PURPLE, BROWN, BROWN_DARK, WOOD,
                 WOOD_DARK, STEEL, STEEL_DARK, GRAY, GRAY_DARK, num, circle, ellipse, rect, path, poly, rounded_poly,
                 star_points, heart_path, cloud, sparkle, darker, lighter, face, Group, Rand)
from registry import register
import food

ICE = "#E4F1FA"
PAN = [(136, 108), (504, 108), (528, 402), (112, 402)]  # the cold surface (sprite pixels)
ICE_DARK = "#B9D3E6"
PANEL = "#4B3A66"


# ------------------------------------------------------------ background --
def workshop(doc):
    # Tiled wall, a shelf with jars, a round window, the counter top.
    doc.flat(rect(0, 0, 1024, 1536), "#FFF1F4")
    for y in range(0, 1160, 64):
        for x in range(0, 1024, 64):
            if (x // 64 + y // 64) % 2 == 0:
                doc.flat(rect(x, y, 64, 64), "#FFE0E8")
    doc.flat(rect(0, 0, 1024, 120), "#FFC2D1")
    for i in range(0, 1024, 96):
        doc.flat(path("M%d 120 A48 30 0 0 0 %d 120 Z" % (i, i + 96)), "#FFC2D1")
    # Window with sky.
    doc.fill(circle(820, 330, 130), "#BDE8FF", "#C98A9C", OW_BG + 6)
    doc.fill(cloud(800, 340, 44), WHITE, "#D6EEFF", 3)
    doc.line(path("M690 330 L950 330 M820 200 L820 460"), "#C98A9C", 10)
    # Shelf with jars.
    doc.fill(rect(60, 420, 460, 28, 10), WOOD, WOOD_DARK, OW_BG)
    for i, (c, h) in enumerate(((PINK, 120), (SUN, 96), (MINT, 130), (SKY, 104), (ORANGE, 116))):
        x = 90 + i * 86
        doc.fill(rect(x, 420 - h, 66, h, 16), lighter(c, 0.3), darker(c, 0.3), OW_BG)
        doc.flat(rect(x + 6, 420 - h * 0.6, 54, h * 0.6 - 6, 12), c)
        doc.fill(rect(x - 4, 420 - h - 16, 74, 22, 8), darker(c, 0.2), darker(c, 0.4), OW_BG)
    # Bunting.
    for i in range(11):
        x = i * 96
        doc.fill(rounded_poly([(x + 8, 140), (x + 88, 140), (x + 48, 210)], 8), [SKY, SUN, MINT, PINK][i % 4],
                 "#C98A9C", 3)
    doc.line(path("M0 140 L1024 140"), "#C98A9C", 4)
    # Counter top and front.
    doc.flat(rect(0, 1150, 1024, 90), WOOD)
    doc.flat(rect(0, 1214, 1024, 26), WOOD_DARK)
    doc.line(path("M0 1150 L1024 1150"), WOOD_DARK, OW_BG)
    doc.flat(rect(0, 1240, 1024, 296), "#8FD3FF")
    for x in range(0, 1024, 128):
        doc.fill(rect(x + 14, 1268, 100, 240, 22), "#A9DEFF", "#5FAEE0", OW_BG)
        doc.fill(circle(x + 64, 1388, 10), WHITE, "#5FAEE0", 3)


register("machine/background", 1024, 1536, workshop)


# --------------------------------------------------------------- machine --
BODY = "#7FD6E8"
BODY_DARK = "#46AFC9"


def machine(doc):
    # A tabletop freezer: the big steel pan overhangs a cabinet whose front
    # holds the display, the lights and the button.
    for x in (110, 480):
        doc.fill(rect(x, 620, 50, 70, 14), STEEL_DARK)
    cab = rect(56, 360, 528, 280, 40)
    doc.shaded(cab, BODY, BODY_DARK, dx=-10, dy=-12)
    doc.flat(rect(58, 458, 524, 20), BODY_DARK, opacity=0.8)
    # Pan seen from above and in front: a steel tray, wider at the front,
    # with the far inner wall showing as a darker band and a front lip.
    rim = rounded_poly([(100, 70), (540, 70), (588, 436), (52, 436)], 30)
    doc.shaded(rim, STEEL, STEEL_DARK, dx=-6, dy=-8)
    doc.fill(rect(44, 424, 552, 36, 16), STEEL_DARK)
    doc.flat(rect(60, 430, 520, 8, 4), WHITE, opacity=0.4)
    inner = rounded_poly(PAN, 18)
    doc.fill(inner, ICE, STEEL_DARK, 4)

    def surface():
        doc.flat(rounded_poly([(130, 100), (510, 100), (512, 128), (128, 128)], 4), ICE_DARK)
        doc.flat(ellipse(230, 220, 90, 40, rot=-12), WHITE, opacity=0.55)
        doc.flat(ellipse(420, 330, 70, 28, rot=-12), WHITE, opacity=0.45)
        for (x, y, r) in ((170, 170, 12), (460, 160, 9), (330, 360, 10)):
            sparkle(doc, x, y, r, WHITE, 0.9)
    doc.clipped(inner, surface)
    for (x, y) in ((116, 90), (524, 90), (84, 410), (556, 410)):
        doc.fill(circle(x, y, 7), STEEL_DARK, OUT, 3)
    # Front panel with sockets for the display, lights and the button.
    doc.fill(rect(60, 462, 520, 146, 34), PANEL)
    doc.fill(rect(86, 477, 168, 116, 18), "#2E2240", OUT, 4)
    for x in (300, 360, 420):
        doc.fill(circle(x, 535, 21), "#5E5570", OUT, 4)
        doc.flat(circle(x - 6, 528, 6), WHITE, opacity=0.25)
    doc.fill(circle(510, 535, 52), "#2E2240", OUT, 4)
    # Snowflake badges on the cabinet's corners.
    snowflake(doc, 94, 620, 14, WHITE)
    snowflake(doc, 546, 620, 14, WHITE)


def snowflake(doc, cx, cy, r, color, sw=None):
    sw = sw or max(3, r * 0.18)
    d = []
    for i in range(6):
        a = math.radians(i * 60)
        x1, y1 = cx + r * math.cos(a), cy + r * math.sin(a)
        d.append("M%s %s L%s %s" % (num(cx), num(cy), num(x1), num(y1)))
        for s in (-1, 1):
            b = a + s * math.radians(40)
            mx, my = cx + r * 0.6 * math.cos(a), cy + r * 0.6 * math.sin(a)
            d.append("M%s %s L%s %s" % (num(mx), num(my), num(mx + r * 0.3 * math.cos(b)), num(my + r * 0.3 * math.sin(b))))
    doc.line(path(" ".join(d)), OUT, sw + 4)
    doc.line(path(" ".join(d)), color, sw)


register("machine/machine", 640, 700, machine)


def frost(doc):
    # Ice over the pan and the cabinet's top edge; the scene fades it in.
    inner = rounded_poly(PAN, 18)
    doc.flat(inner, "#F4FBFF", opacity=0.6)

    def crystals():
        rnd = Rand(5)
        for i in range(26):
            x = rnd.uniform(120, 520)
            y = rnd.uniform(114, 396)
            doc.line(path("M%s %s l%s %s" % (num(x), num(y), num(rnd.uniform(-30, 30)), num(rnd.uniform(-30, 30)))),
                     WHITE, 4, opacity=0.9)
        for (x, y, r) in ((150, 140, 26), (490, 370, 22), (470, 150, 16), (180, 370, 18)):
            sparkle(doc, x, y, r, WHITE, 1)
    doc.clipped(inner, crystals)
    # Snow cap along the rim and icicles.
    cap = path("M96 84 Q110 52 150 62 Q200 46 240 60 Q290 44 320 58 Q370 42 420 58 Q470 46 500 60 Q540 52 546 84 "
               "L546 100 L96 100 Z")
    doc.fill(cap, WHITE, ICE_DARK, 4)
    for x, h in ((90, 40), (170, 26), (250, 50), (330, 32), (410, 46), (480, 28), (550, 38)):
        doc.fill(rounded_poly([(x - 12, 456), (x + 12, 456), (x, 456 + h)], 4), "#EAF7FF", ICE_DARK, 3)
    doc.flat(rect(48, 424, 544, 12, 6), WHITE, opacity=0.9)
    for (x, y, r) in ((30, 200, 16), (610, 240, 18), (612, 120, 14), (28, 360, 12)):
        snowflake(doc, x, y, r, WHITE)


register("machine/frost", 640, 700, frost)


def power_icon(doc, cx, cy, r, color):
    d = "M%s %s A%s %s 0 1 0 %s %s" % (num(cx - r * 0.62), num(cy - r * 0.55), num(r * 0.85), num(r * 0.85),
                                       num(cx + r * 0.62), num(cy - r * 0.55))
    doc.line(path(d), OUT, r * 0.28 + 8)
    doc.line(path("M%s %s L%s %s" % (num(cx), num(cy - r * 0.95), num(cx), num(cy - r * 0.15))), OUT, r * 0.28 + 8)
    doc.line(path(d), color, r * 0.28)
    doc.line(path("M%s %s L%s %s" % (num(cx), num(cy - r * 0.95), num(cx), num(cy - r * 0.15))), color, r * 0.28)


def button_on(doc):
    # Raised red button, waiting to be pressed.
    doc.fill(circle(55, 62, 46), RED_DARK)
    doc.flat(circle(55, 52, 42), RED)
    doc.flat(ellipse(42, 34, 16, 9, rot=-30), WHITE, opacity=0.5)
    doc.line(circle(55, 62, 46), OUT, OW)
    power_icon(doc, 55, 56, 24, WHITE)


def button_off(doc):
    # Pressed in and lit green: the machine is running.
    doc.flat(circle(55, 58, 52), GREEN, opacity=0.3)
    doc.fill(circle(55, 60, 44), GREEN_DARK)
    doc.flat(circle(55, 62, 38), "#8CF07A")
    doc.line(circle(55, 60, 44), OUT, OW)
    power_icon(doc, 55, 64, 22, WHITE)


register("machine/button_on", 110, 114, button_on)
register("machine/button_off", 110, 114, button_off)


TEMPS = [  # screen colour, mercury level 0..1, icon
    ("#FF8A5C", 0.92, "sun"),
    ("#FFC15C", 0.66, "warm"),
    ("#8FD3FF", 0.4, "cool"),
    ("#5FA8FF", 0.14, "snow"),
]


def temp_display(i):
    screen, level, icon = TEMPS[i]

    def draw(doc):
        doc.fill(rect(4, 4, 152, 102, 16), screen, OUT, 4)
        doc.flat(rect(14, 12, 132, 12, 6), WHITE, opacity=0.4)
        # Thermometer.
        doc.fill(rect(30, 20, 24, 62, 12), WHITE, OUT, 3.5)
        doc.fill(circle(42, 84, 15), RED if i < 2 else BLUE, OUT, 3.5)
        doc.flat(rect(35, 24 + 54 * (1 - level), 14, 58 * level + 2, 7), RED if i < 2 else BLUE)
        for k in range(4):
            doc.line(path("M58 %d L64 %d" % (30 + k * 14, 30 + k * 14)), OUT, 3)
        cx, cy = 112, 56
        if icon == "sun":
            for k in range(8):
                a = math.radians(k * 45)
                doc.line(path("M%s %s L%s %s" % (num(cx + 22 * math.cos(a)), num(cy + 22 * math.sin(a)),
                                                 num(cx + 32 * math.cos(a)), num(cy + 32 * math.sin(a)))), OUT, 5)
            doc.fill(circle(cx, cy, 18), SUN, OUT, 4)
        elif icon == "warm":
            doc.fill(circle(cx - 6, cy - 6, 16), SUN, OUT, 4)
            doc.fill(cloud(cx + 6, cy + 10, 16), WHITE, OUT, 4)
        elif icon == "cool":
            doc.fill(path("M%s %s Q%s %s %s %s A18 18 0 1 1 %s %s Q%s %s %s %s Z" % (
                num(cx), num(cy - 30), num(cx + 8), num(cy - 14), num(cx + 14), num(cy - 2), num(cx - 14), num(cy - 2),
                num(cx - 8), num(cy - 14), num(cx), num(cy - 30))), "#CFF0FF", OUT, 4)
        else:
            snowflake(doc, cx, cy, 28, WHITE)
    return draw


for _i in range(4):
    register("machine/temp_%d" % _i, 160, 110, temp_display(_i))


def light(color):
    def draw(doc):
        doc.flat(circle(30, 30, 29), color, opacity=0.35)
        doc.fill(circle(30, 30, 20), color, OUT, 4)
        doc.flat(circle(25, 24, 7), WHITE, opacity=0.8)
    return draw


register("machine/light_1", 60, 60, light("#FF5E5E"))
register("machine/light_2", 60, 60, light("#FFA23A"))
register("machine/light_3", 60, 60, light("#FFE14D"))


# ----------------------------------------------------------- ingredients --
def milk(doc):
    bottle = path("M52 40 L98 40 L98 80 Q136 104 136 150 L136 250 Q136 272 114 272 L36 272 Q14 272 14 250 "
                  "L14 150 Q14 104 52 80 Z")
    doc.fill(bottle, "#EAF6FF", OUT, 0)

    def inside():
        doc.flat(rect(0, 120, 150, 170), WHITE)
        doc.flat(rect(100, 120, 40, 170), "#E2E8F2")
        doc.flat(rect(22, 70, 16, 190, 8), WHITE, opacity=0.8)
    doc.clipped(bottle, inside)
    doc.line(bottle, OUT, OW)
    # Label with a cow's spots and a heart.
    doc.fill(rect(20, 160, 110, 70, 14), SKY, OUT, 4)
    for (x, y, r) in ((44, 180, 10), (98, 210, 12), (70, 200, 7)):
        doc.flat(ellipse(x, y, r, r * 0.8), WHITE)
    doc.fill(heart_path(75, 194, 14), PINK, OUT, 3)
    doc.fill(rect(48, 34, 54, 12, 5), STEEL, OUT, 3.5)


def milk_cap(doc):
    cap = rect(6, 8, 68, 34, 10)
    doc.shaded(cap, BLUE, BLUE_DARK, dx=-3, dy=-5)
    for x in range(16, 70, 10):
        doc.line(path("M%d 14 L%d 36" % (x, x)), BLUE_DARK, 3)
    doc.line(cap, OUT, 4.5)


register("machine/milk", 150, 280, milk)
register("machine/milk_cap", 80, 48, milk_cap)


def sugar(doc):
    bag = rounded_poly([(30, 40), (140, 40), (156, 226), (14, 226)], 16)
    doc.shaded(bag, WHITE, "#E2DCEC")
    # Folded top with a spout on the left.
    doc.fill(rounded_poly([(26, 18), (144, 18), (140, 48), (30, 48)], 8), "#F4EEFA")
    doc.fill(rounded_poly([(10, 10), (40, 16), (36, 44), (16, 40)], 6), "#F4EEFA")
    doc.fill(rect(22, 108, 126, 64, 10), PINK, OUT, 4)
    for (x, y) in ((44, 124), (72, 120), (100, 126), (58, 146), (88, 146), (116, 142)):
        doc.fill(rect(x, y, 20, 20, 5), WHITE, OUT, 3)
    sparkle(doc, 124, 194, 12, "#C9BFFF", 1)
    sparkle(doc, 44, 200, 8, "#C9BFFF", 1)


register("machine/sugar", 170, 240, sugar)


def vanilla(doc):
    bottle = path("M40 50 L70 50 L70 88 Q100 100 100 132 L100 214 Q100 232 82 232 L28 232 Q10 232 10 214 "
                  "L10 132 Q10 100 40 88 Z")
    doc.fill(bottle, "#F7E2B8", OUT, 0)

    def inside():
        doc.flat(rect(0, 110, 110, 130), "#B9793A")
        doc.flat(rect(72, 110, 40, 130), "#8F5A26")
        doc.flat(rect(18, 96, 12, 124, 6), WHITE, opacity=0.6)
    doc.clipped(bottle, inside)
    doc.line(bottle, OUT, OW)
    doc.fill(rect(16, 144, 78, 58, 12), CREAM, OUT, 4)
    # A vanilla flower and pod on the label.
    for k in range(5):
        a = math.radians(k * 72 - 90)
        doc.fill(ellipse(55 + 11 * math.cos(a), 170 + 11 * math.sin(a), 8, 5, rot=k * 72), "#FFF2A8", OUT, 2.5)
    doc.fill(circle(55, 170, 5), SUN_DARK, OUT, 2)
    doc.fill(rect(44, 44, 22, 10, 4), STEEL, OUT, 3)


def vanilla_cap(doc):
    cap = rect(6, 6, 48, 32, 9)
    doc.shaded(cap, "#6B3F24", darker("#6B3F24", 0.2), dx=-3, dy=-4)
    doc.line(cap, OUT, 4.5)


register("machine/vanilla", 110, 240, vanilla)
register("machine/vanilla_cap", 60, 44, vanilla_cap)


# ----------------------------------------------------- in the pan / streams --
def poured_milk(doc):
    blob = path("M40 100 Q30 40 110 36 Q160 10 220 34 Q296 30 290 96 Q300 160 220 164 Q160 190 100 166 "
                "Q30 164 40 100 Z")
    doc.shaded(blob, WHITE, "#DCE4F0", dx=-6, dy=-8, sw=4)
    doc.flat(ellipse(120, 70, 40, 12, rot=-10), "#F0F6FF")


def poured_sugar(doc):
    heap = path("M20 100 Q40 40 100 28 Q160 40 180 100 Z")
    doc.shaded(heap, "#FBFAFF", "#DCD6EA", dx=-5, dy=-6, sw=4)
    rnd = Rand(9)
    for i in range(18):
        doc.fill(rect(rnd.uniform(36, 156), rnd.uniform(56, 94), 9, 9, 2, rot=rnd.uniform(0, 90)), WHITE, GRAY_DARK, 2)
    sparkle(doc, 70, 50, 10, WHITE, 1)
    sparkle(doc, 140, 70, 8, WHITE, 1)


def poured_vanilla(doc):
    blob = path("M20 56 Q20 16 80 18 Q150 8 162 50 Q170 92 100 96 Q24 100 20 56 Z")
    doc.shaded(blob, "#E8C58A", "#C99A55", dx=-5, dy=-6, sw=4)
    doc.line(path("M50 56 Q70 36 96 50 Q120 64 138 48"), "#B9793A", 4)


register("machine/poured_milk", 320, 200, poured_milk)
register("machine/poured_sugar", 200, 120, poured_sugar)
register("machine/poured_vanilla", 180, 110, poured_vanilla)


def drop(color, line):
    def draw(doc):
        doc.fill(path("M14 3 Q26 22 24 28 A10 10 0 1 1 4 28 Q2 22 14 3 Z"), color, line, 3)
        doc.flat(ellipse(10, 26, 3, 5), WHITE, opacity=0.7)
    return draw


register("machine/stream_milk", 28, 42, drop(WHITE, STEEL_DARK))
register("machine/stream_vanilla", 28, 42, drop("#C9883F", OUT))
register("machine/stream_sugar", 20, 20, lambda d: d.fill(rect(4, 4, 12, 12, 3, rot=20), WHITE, GRAY_DARK, 2.5))
