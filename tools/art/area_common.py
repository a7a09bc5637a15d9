"""common/: pieces every playing scene shares: the drop hint ("Indicator"),
the praise bursts ("hit1".."hit4"), decoration and shine particles."""

import math

from kit import (OUT, WHITE, SUN, SUN_DARK, PINK, PINK_DARK, MINT, MINT_DARK, PURPLE, SKY, ORANGE, num,
                 circle, ellipse, rect, path, rounded_poly, star_points, heart_path, sparkle, darker, lighter)
from registry import register, sprite


@sprite("common/indicator", 160, 200, pivot=(0.5, 0.2))  # the ring's centre
def indicator(doc):
    # A target ring where the piece should go and a fat arrow bobbing above it.
    doc.flat(ellipse(80, 160, 66, 28), SUN, opacity=0.35)
    doc.line(ellipse(80, 160, 62, 25), WHITE, 10, dash="18 14")
    doc.line(ellipse(80, 160, 62, 25), SUN_DARK, 4, dash="18 14")
    arrow = rounded_poly([(56, 12), (104, 12), (104, 62), (134, 62), (80, 126), (26, 62), (56, 62)], 10)
    doc.shaded(arrow, SUN, SUN_DARK, dx=-6, dy=-8)


def _star_particle(doc, color):
    doc.shaded(rounded_poly(star_points(32, 34, 28, 13), 4), color, darker(color, 0.2), dx=-3, dy=-4, sw=4)


def _heart_particle(doc, color):
    doc.shaded(heart_path(32, 34, 22), color, darker(color, 0.2), dx=-3, dy=-4, sw=4)


def _confetti(doc):
    doc.fill(rect(6, 20, 22, 12, 4, rot=-25), PINK, OUT, 3)
    doc.fill(rect(34, 10, 22, 12, 4, rot=30), MINT, OUT, 3)
    doc.fill(rect(22, 40, 22, 12, 4, rot=10), SUN, OUT, 3)


def _twinkle(doc, color):
    doc.flat(circle(32, 32, 30), color, opacity=0.25)
    sparkle(doc, 32, 32, 28, WHITE, 1)
    sparkle(doc, 32, 32, 16, color, 1)


register("common/hit_1", 64, 64, lambda d: _star_particle(d, SUN))
register("common/hit_2", 64, 64, lambda d: _heart_particle(d, PINK))
register("common/hit_3", 64, 64, _confetti)
register("common/hit_4", 64, 64, lambda d: _twinkle(d, SKY))


@sprite("common/decore_particle", 48, 48)
def decore_particle(doc):
    doc.flat(circle(24, 24, 22), PURPLE, opacity=0.25)
    sparkle(doc, 24, 24, 22, WHITE, 1)
    sparkle(doc, 24, 24, 12, lighter(PURPLE, 0.3), 1)


@sprite("common/shine", 192, 192)
def shine(doc):
    # Soft rays around a glow; the "shine" particle system sprays these.
    gid = doc.uid("g")
    doc.defs.append('<radialGradient id="%s"><stop offset="0" stop-color="#FFFFFF" stop-opacity="1"/>'
                    '<stop offset="0.45" stop-color="#FFF3B0" stop-opacity="0.6"/>'
                    '<stop offset="1" stop-color="#FFE27A" stop-opacity="0"/></radialGradient>' % gid)
    for i in range(12):
        a = math.radians(i * 30)
        a1, a2 = a - 0.09, a + 0.09
        doc.flat(path("M96 96 L%s %s L%s %s Z" % (num(96 + 92 * math.cos(a1)), num(96 + 92 * math.sin(a1)),
                                                num(96 + 92 * math.cos(a2)), num(96 + 92 * math.sin(a2)))),
                 "#FFF3B0", opacity=0.55)
    doc.raw('<circle cx="96" cy="96" r="70" fill="url(#%s)"/>' % gid)


@sprite("common/hand", 150, 180, pivot=(0.31, 0.93))  # the finger tip
def hand(doc):
    # A pointing hand for hints; the finger tip is near the top left.
    draw_hand(doc, 0, 0)


def draw_hand(doc, ox, oy):
    skin = "#FFD7B8"
    shade = "#F2B08A"
    finger = rect(ox + 30, oy + 10, 34, 90, 17)
    palm = rounded_poly([(ox + 26, oy + 78), (ox + 120, oy + 70), (ox + 132, oy + 120), (ox + 110, oy + 170),
                         (ox + 46, oy + 170), (ox + 22, oy + 128)], 28)
    doc.shaded(palm, skin, shade, dx=-6, dy=-8)
    for i, x in enumerate((64, 88, 110)):
        doc.shaded(rect(ox + x, oy + 70 + i * 4, 28, 48, 14), skin, shade, dx=-3, dy=-5, hi=False)
    doc.shaded(finger, skin, shade, dx=-4, dy=-6)
    doc.flat(rect(ox + 38, oy + 18, 18, 16, 7), WHITE, opacity=0.6)
    doc.shaded(rect(ox + 24, oy + 106, 54, 30, 15, rot=-30), skin, shade, dx=-3, dy=-4, hi=False)
