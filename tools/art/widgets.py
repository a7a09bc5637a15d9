"""Shared pieces of the UI look: round and pill buttons, panels, ribbons and
the white icons that sit on buttons. Icons are drawn white with the plum
outline so they read on every button colour."""

import math

from kit import (OUT, OW, WHITE, CREAM, PINK, SUN, SUN_DARK, RED, GREEN, BLUE, BROWN, STEEL, GRAY_DARK,
                 darker, lighter, num, circle, ellipse, rect, path, rounded_poly, star_points, heart_path,
                 cloud, face)


def stroke2(doc, shape, w, color=WHITE, outline=OUT, ow=OW):
    """A thick line of colour with an outline around it (two strokes)."""
    doc.line(shape, outline, w + 2 * ow)
    doc.line(shape, color, w)


# ---------------------------------------------------------------- buttons --
def round_button(doc, cx, cy, r, color):
    """A round, slightly raised button: darker rim below, bright face."""
    rim = darker(color, 0.3)
    doc.fill(circle(cx, cy + r * 0.08, r), rim)
    doc.flat(circle(cx, cy - r * 0.02, r * 0.9), color)
    doc.flat(ellipse(cx - r * 0.3, cy - r * 0.45, r * 0.38, r * 0.2, rot=-30), WHITE, opacity=0.45)
    doc.line(circle(cx, cy + r * 0.08, r), OUT, OW)


def pill_button(doc, x, y, w, h, color):
    """A rounded-rectangle button (sliceable: the corners stay h/2)."""
    r = h * 0.42
    rim = darker(color, 0.3)
    doc.fill(rect(x, y + 6, w, h - 6, r), rim)
    doc.flat(rect(x + 6, y + 4, w - 12, h - 20, r * 0.85), color)
    doc.flat(rect(x + r * 0.6, y + 12, w - r * 1.2, h * 0.16, h * 0.08), WHITE, opacity=0.4)
    doc.line(rect(x, y + 6, w, h - 6, r), OUT, OW)


def panel(doc, x, y, w, h, border=PINK, fill=CREAM, r=56):
    """A popup panel: coloured frame, cream inner face, soft dots on the frame."""
    doc.fill(rect(x, y + 8, w, h - 8, r), darker(border, 0.25))
    doc.flat(rect(x + 4, y, w - 8, h - 16, r), border)
    doc.fill(rect(x + 26, y + 24, w - 52, h - 66, r * 0.6), fill, darker(border, 0.2), 4)
    doc.flat(rect(x + 44, y + 34, w - 88, 14, 7), WHITE, opacity=0.6)
    doc.line(rect(x, y + 8, w, h - 8, r), OUT, OW)


def ribbon(doc, cx, cy, w, h, color):
    """A banner ribbon with folded tails."""
    tail = darker(color, 0.28)
    for sx in (-1, 1):
        x0 = cx + sx * (w / 2 - 10)
        x1 = cx + sx * (w / 2 + 50)
        doc.fill(rounded_poly([(x0, cy - h * 0.25), (x1, cy - h * 0.25), (x1 - sx * 26, cy + h * 0.2),
                               (x1, cy + h * 0.65), (x0, cy + h * 0.65)], 8), tail)
    doc.shaded(rect(cx - w / 2, cy - h / 2, w, h, 22), color, dx=0, dy=-10)


# ------------------------------------------------------------------ icons --
def icon_play(doc, cx, cy, s):
    doc.fill(rounded_poly([(cx - s * 0.55, cy - s * 0.8), (cx + s * 0.85, cy), (cx - s * 0.55, cy + s * 0.8)], s * 0.22),
             WHITE)


def icon_check(doc, cx, cy, s, color=WHITE):
    stroke2(doc, path("M%s %s L%s %s L%s %s" % (num(cx - s * 0.7), num(cy + s * 0.02), num(cx - s * 0.18),
                                               num(cy + s * 0.55), num(cx + s * 0.75), num(cy - s * 0.55))),
            s * 0.34, color)


def icon_cross(doc, cx, cy, s, color=WHITE):
    d = "M%s %s L%s %s M%s %s L%s %s" % (num(cx - s * 0.55), num(cy - s * 0.55), num(cx + s * 0.55), num(cy + s * 0.55),
                                         num(cx + s * 0.55), num(cy - s * 0.55), num(cx - s * 0.55), num(cy + s * 0.55))
    stroke2(doc, path(d), s * 0.34, color)


def icon_arrow(doc, cx, cy, s, color=WHITE):
    doc.fill(rounded_poly([(cx - s * 0.75, cy - s * 0.22), (cx + s * 0.05, cy - s * 0.22), (cx + s * 0.05, cy - s * 0.62),
                           (cx + s * 0.8, cy), (cx + s * 0.05, cy + s * 0.62), (cx + s * 0.05, cy + s * 0.22),
                           (cx - s * 0.75, cy + s * 0.22)], s * 0.1), color)


def icon_house(doc, cx, cy, s):
    doc.fill(rounded_poly([(cx - s * 0.62, cy - s * 0.05), (cx, cy - s * 0.7), (cx + s * 0.62, cy - s * 0.05),
                           (cx + s * 0.5, cy - s * 0.05), (cx + s * 0.5, cy + s * 0.68), (cx - s * 0.5, cy + s * 0.68),
                           (cx - s * 0.5, cy - s * 0.05)], s * 0.1), WHITE)
    doc.fill(rect(cx - s * 0.16, cy + s * 0.22, s * 0.32, s * 0.46, s * 0.1), SUN)


def icon_gear(doc, cx, cy, s):
    pts_ = []
    teeth = 8
    for i in range(teeth * 4):
        a = math.radians(i * 360 / (teeth * 4))
        r = s * (0.8 if (i % 4) in (0, 1) else 0.6)
        pts_.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    doc.fill(rounded_poly(pts_, s * 0.06), WHITE)
    doc.fill(circle(cx, cy, s * 0.26), STEEL)


def icon_note(doc, cx, cy, s, slash=False):
    for dx in (-0.42, 0.42):
        doc.line(path("M%s %s L%s %s" % (num(cx + (dx + 0.2) * s), num(cy + s * 0.45), num(cx + (dx + 0.2) * s),
                                         num(cy - s * 0.55))), OUT, s * 0.16 + 2 * OW)
    doc.fill(path("M%s %s L%s %s L%s %s L%s %s Z" % (num(cx - s * 0.22), num(cy - s * 0.72), num(cx + s * 0.62),
                                                   num(cy - s * 0.86), num(cx + s * 0.62), num(cy - s * 0.58),
                                                   num(cx - s * 0.22), num(cy - s * 0.44))), WHITE)
    for dx in (-0.42, 0.42):
        doc.line(path("M%s %s L%s %s" % (num(cx + (dx + 0.2) * s), num(cy + s * 0.45), num(cx + (dx + 0.2) * s),
                                         num(cy - s * 0.55))), WHITE, s * 0.16)
        doc.fill(ellipse(cx + dx * s, cy + s * 0.5, s * 0.26, s * 0.2, rot=-20), WHITE)
    if slash:
        stroke2(doc, path("M%s %s L%s %s" % (num(cx - s * 0.8), num(cy - s * 0.8), num(cx + s * 0.8), num(cy + s * 0.8))),
                s * 0.2, RED)


def icon_shield(doc, cx, cy, s):
    doc.fill(path("M{0} {1} C{2} {3} {4} {3} {5} {6} C{5} {7} {8} {9} {0} {10} C{11} {9} {12} {7} {12} {6} "
                  "C{13} {3} {14} {3} {0} {1} Z".format(
                      num(cx), num(cy - s * 0.8), num(cx + s * 0.3), num(cy - s * 0.62), num(cx + s * 0.6),
                      num(cx + s * 0.7), num(cy - s * 0.5), num(cy + s * 0.15), num(cx + s * 0.4), num(cy + s * 0.62),
                      num(cy + s * 0.85), num(cx - s * 0.4), num(cx - s * 0.7), num(cx - s * 0.6), num(cx - s * 0.3))),
             WHITE)
    icon_check(doc, cx, cy - s * 0.02, s * 0.42, GREEN)


def icon_star(doc, cx, cy, s, color=SUN):
    doc.fill(rounded_poly(star_points(cx, cy + s * 0.05, s * 0.85, s * 0.4), s * 0.08), color)


def icon_heart(doc, cx, cy, s, color=RED):
    doc.fill(heart_path(cx, cy, s * 0.62), color)


def icon_film(doc, cx, cy, s):
    doc.fill(rect(cx - s * 0.75, cy - s * 0.45, s * 1.05, s * 0.9, s * 0.18), WHITE)
    doc.fill(rounded_poly([(cx + s * 0.32, cy - s * 0.1), (cx + s * 0.82, cy - s * 0.42), (cx + s * 0.82, cy + s * 0.42),
                           (cx + s * 0.32, cy + s * 0.1)], s * 0.06), WHITE)
    doc.fill(rounded_poly([(cx - s * 0.4, cy - s * 0.24), (cx + s * 0.05, cy), (cx - s * 0.4, cy + s * 0.24)], s * 0.05),
             RED, OUT, 3)


def icon_lock(doc, cx, cy, s):
    doc.line(path("M%s %s L%s %s A%s %s 0 0 1 %s %s L%s %s" % (
        num(cx - s * 0.38), num(cy), num(cx - s * 0.38), num(cy - s * 0.3), num(s * 0.38), num(s * 0.38),
        num(cx + s * 0.38), num(cy - s * 0.3), num(cx + s * 0.38), num(cy))), OUT, s * 0.2 + 2 * OW)
    doc.line(path("M%s %s L%s %s A%s %s 0 0 1 %s %s L%s %s" % (
        num(cx - s * 0.38), num(cy), num(cx - s * 0.38), num(cy - s * 0.3), num(s * 0.38), num(s * 0.38),
        num(cx + s * 0.38), num(cy - s * 0.3), num(cx + s * 0.38), num(cy))), STEEL, s * 0.2)
    doc.shaded(rect(cx - s * 0.65, cy - s * 0.12, s * 1.3, s * 0.95, s * 0.2), SUN, SUN_DARK, dx=-4, dy=-6)
    doc.fill(circle(cx, cy + s * 0.28, s * 0.13), OUT, OUT, 0)
    doc.line(path("M%s %s L%s %s" % (num(cx), num(cy + s * 0.3), num(cx), num(cy + s * 0.55))), OUT, s * 0.1)


def icon_face_arrow(doc, cx, cy, s):
    doc.fill(circle(cx - s * 0.15, cy - s * 0.1, s * 0.78), SUN)
    face(doc, cx - s * 0.15, cy - s * 0.2, s / 50, "smile", blush=True)
    icon_arrow(doc, cx + s * 0.55, cy + s * 0.55, s * 0.55)


def icon_mouth(doc, cx, cy, s):
    m = path("M%s %s Q%s %s %s %s Q%s %s %s %s Z" % (
        num(cx - s * 0.75), num(cy - s * 0.15), num(cx), num(cy - s * 0.35), num(cx + s * 0.75), num(cy - s * 0.15),
        num(cx), num(cy + s * 0.95), num(cx - s * 0.75), num(cy - s * 0.15)))
    doc.fill(m, "#7A2B45")

    def inner():
        doc.flat(rect(cx - s * 0.6, cy - s * 0.4, s * 1.2, s * 0.28, s * 0.08), WHITE)
        doc.flat(ellipse(cx, cy + s * 0.6, s * 0.45, s * 0.3), "#FF7D95")
    doc.clipped(m, inner)
    doc.line(m)


def icon_door(doc, cx, cy, s):
    doc.fill(rect(cx - s * 0.5, cy - s * 0.8, s * 1.0, s * 1.6, s * 0.12), BROWN)
    doc.fill(rect(cx - s * 0.32, cy - s * 0.62, s * 0.64, s * 0.5, s * 0.08), lighter(BROWN, 0.3), OUT, 3)
    doc.fill(circle(cx + s * 0.28, cy + s * 0.1, s * 0.09), SUN, OUT, 3)


def icon_question(doc, cx, cy, s):
    stroke2(doc, path("M%s %s Q%s %s %s %s Q%s %s %s %s L%s %s" % (
        num(cx - s * 0.4), num(cy - s * 0.35), num(cx - s * 0.4), num(cy - s * 0.8), num(cx), num(cy - s * 0.8),
        num(cx + s * 0.45), num(cy - s * 0.8), num(cx + s * 0.4), num(cy - s * 0.35), num(cx), num(cy + s * 0.15))),
            s * 0.26)
    doc.fill(circle(cx, cy + s * 0.62, s * 0.18), WHITE)


def icon_cloud_off(doc, cx, cy, s):
    doc.fill(cloud(cx, cy, s * 0.45), WHITE)
    doc.group("translate(%s %s)" % (num(cx + s * 0.45), num(cy + s * 0.42)),
              lambda: (doc.fill(circle(0, 0, s * 0.32), RED), icon_cross(doc, 0, 0, s * 0.28)))


def icon_ok_text(doc, cx, cy, s):
    doc.text(cx, cy + s * 0.36, "OK", s * 1.05, WHITE, OUT, s * 0.22)


def icon_thumb(doc, cx, cy, s):
    doc.fill(rounded_poly([(cx - s * 0.25, cy - s * 0.1), (cx - s * 0.02, cy - s * 0.75), (cx + s * 0.2, cy - s * 0.7),
                           (cx + s * 0.14, cy - s * 0.2), (cx + s * 0.62, cy - s * 0.2), (cx + s * 0.62, cy + s * 0.65),
                           (cx - s * 0.25, cy + s * 0.65)], s * 0.16), WHITE)
    doc.fill(rect(cx - s * 0.7, cy - s * 0.15, s * 0.38, s * 0.85, s * 0.1), BLUE)


def icon_grid(doc, cx, cy, s):
    colors = [RED, SUN, GREEN, BLUE]
    k = 0
    for dy in (-1, 1):
        for dx in (-1, 1):
            doc.fill(rect(cx + dx * s * 0.36 - s * 0.3, cy + dy * s * 0.36 - s * 0.3, s * 0.6, s * 0.6, s * 0.16),
                     colors[k])
            k += 1


ICON_BG = GRAY_DARK  # neutral button colour used by a few tools


def slash(doc, cx, cy, s):
    """The red stroke across an icon that means "off"."""
    stroke2(doc, path("M%s %s L%s %s" % (num(cx - s * 0.8), num(cy - s * 0.8), num(cx + s * 0.8), num(cy + s * 0.8))),
            s * 0.2, RED)


def icon_speaker(doc, cx, cy, s, off=False):
    body = rounded_poly([(cx - s * 0.75, cy - s * 0.28), (cx - s * 0.35, cy - s * 0.28), (cx + s * 0.12, cy - s * 0.72),
                         (cx + s * 0.12, cy + s * 0.72), (cx - s * 0.35, cy + s * 0.28), (cx - s * 0.75, cy + s * 0.28)],
                        s * 0.08)
    doc.fill(body, WHITE)
    if not off:
        for r in (0.45, 0.75):
            stroke2(doc, path("M%s %s A%s %s 0 0 1 %s %s" % (
                num(cx + s * 0.3), num(cy - s * r * 0.8), num(s * r), num(s * r), num(cx + s * 0.3), num(cy + s * r * 0.8))),
                    s * 0.13)
    else:
        slash(doc, cx, cy, s)


def icon_film_off(doc, cx, cy, s):
    icon_film(doc, cx, cy, s)
    slash(doc, cx, cy, s)


def icon_plus_square(doc, cx, cy, s, color=BLUE):
    doc.fill(rect(cx - s * 0.7, cy - s * 0.7, s * 1.4, s * 1.4, s * 0.3), WHITE, OUT, OW)
    for d in ((1, 0), (0, 1)):
        doc.line(path("M%s %s L%s %s" % (num(cx - s * 0.4 * d[0]), num(cy - s * 0.4 * d[1]), num(cx + s * 0.4 * d[0]),
                                         num(cy + s * 0.4 * d[1]))), color, s * 0.2)


def icon_share(doc, cx, cy, s, color=BLUE):
    doc.line(path("M%s %s L%s %s L%s %s L%s %s" % (num(cx - s * 0.3), num(cy - s * 0.2), num(cx - s * 0.6),
                                                  num(cy - s * 0.2), num(cx - s * 0.6), num(cy + s * 0.8),
                                                  num(cx + s * 0.6), num(cy + s * 0.8))), color, s * 0.14)
    doc.line(path("M%s %s L%s %s L%s %s" % (num(cx + s * 0.6), num(cy + s * 0.8), num(cx + s * 0.6), num(cy - s * 0.2),
                                           num(cx + s * 0.3), num(cy - s * 0.2))), color, s * 0.14)
    doc.line(path("M%s %s L%s %s" % (num(cx), num(cy + s * 0.35), num(cx), num(cy - s * 0.85))), color, s * 0.14)
    doc.line(path("M%s %s L%s %s L%s %s" % (num(cx - s * 0.3), num(cy - s * 0.55), num(cx), num(cy - s * 0.85),
                                           num(cx + s * 0.3), num(cy - s * 0.55))), color, s * 0.14)


def icon_dots(doc, cx, cy, s, color=GRAY_DARK):
    for dy in (-0.5, 0, 0.5):
        doc.flat(circle(cx, cy + dy * s, s * 0.14), color)
