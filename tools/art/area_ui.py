"""ui/: buttons, popups, stars, the loading bar and the fader texture.
Drawn at the UI reference scale (1080x1920 canvas, 1 unit = 1 px)."""

from kit import (OUT, OW, WHITE, CREAM, PINK, PINK_DARK, MINT, MINT_DARK, SKY, SKY_DARK, SUN, SUN_DARK, ORANGE, STEEL,
                 RED, GREEN, GREEN_DARK, BLUE, PURPLE, PURPLE_DARK, GRAY, GRAY_DARK, BROWN, FLAVOURS, num,
                 circle, ellipse, rect, path, rounded_poly, star_points, cloud, sparkle, darker, lighter, face)
from registry import register
import widgets as w

# Round icon buttons: name, canvas size, colour, icon.
ROUND = [
    ("ui/button_play", 300, GREEN, w.icon_play),
    ("ui/button_privacy", 200, BLUE, w.icon_shield),
    ("ui/button_ok", 200, GREEN, w.icon_ok_text),
    ("ui/button_yes", 200, GREEN, w.icon_check),
    ("ui/button_no", 200, RED, w.icon_cross),
    ("ui/button_next", 200, ORANGE, w.icon_arrow),
    ("ui/button_home", 200, SKY_DARK, w.icon_house),
    ("ui/button_next_customer", 200, PINK, w.icon_face_arrow),
    ("ui/button_settings", 170, PURPLE, w.icon_gear),
    ("ui/button_music_on", 150, MINT_DARK, lambda d, x, y, s: w.icon_note(d, x, y, s)),
    ("ui/button_music_off", 150, GRAY_DARK, lambda d, x, y, s: w.icon_note(d, x, y, s, slash=True)),
    ("ui/button_rate", 150, SUN_DARK, lambda d, x, y, s: w.icon_star(d, x, y, s, WHITE)),
    ("ui/button_more", 150, BLUE, w.icon_grid),
    ("ui/button_video", 180, PURPLE_DARK, w.icon_film),
    ("ui/button_close", 120, RED, w.icon_cross),
    # The grown-ups' corner: its lock, and the on/off faces of its switches.
    ("ui/button_grown_ups", 150, PURPLE_DARK, lambda d, x, y, s: w.icon_lock(d, x, y + s * 0.1, s * 1.25)),
    ("ui/button_sound_on", 170, SKY_DARK, w.icon_speaker),
    ("ui/button_sound_off", 170, GRAY_DARK, lambda d, x, y, s: w.icon_speaker(d, x, y, s, off=True)),
    ("ui/button_voice_on", 170, PINK_DARK, w.icon_mouth),
    ("ui/button_voice_off", 170, GRAY_DARK, lambda d, x, y, s: (w.icon_mouth(d, x, y, s), w.slash(d, x, y, s))),
    ("ui/button_video_off", 180, GRAY_DARK, w.icon_film_off),
]


def _round(size, color, icon):
    def draw(doc):
        r = size / 2 - 8
        cx = size / 2
        cy = size / 2 - 4
        w.round_button(doc, cx, cy, r, color)
        icon(doc, cx, cy - r * 0.03, r * 0.58)
    return draw


for _name, _size, _color, _icon in ROUND:
    register(_name, _size, _size + 10, _round(_size, _color, _icon))


def _badge(icon, color):
    def draw(doc):
        w.round_button(doc, 48, 46, 40, color)
        icon(doc, 48, 45, 24)
    return draw


register("ui/badge_video", 96, 96, _badge(w.icon_film, PURPLE_DARK))
register("ui/badge_lock", 96, 96, lambda d: w.icon_lock(d, 48, 44, 48))


def _tap_to_eat(doc):
    w.pill_button(doc, 8, 6, 364, 150, PINK)
    # A cup of rolls and an open happy mouth: "feed me".
    cup = rounded_poly([(62, 76), (162, 76), (150, 136), (74, 136)], 8)
    for i, x in enumerate((84, 112, 140)):
        f = FLAVOURS[["strawberry", "blueberry", "kiwi"][i]]
        y = 58 if i != 1 else 50
        doc.fill(circle(x, y, 22), f["base"], OUT, 4)
        doc.line(path("M%s %s m-10 0 a10 10 0 1 1 10 10 a6 6 0 1 1 -6 -6" % (num(x), num(y))), f["shade"], 4)
    doc.shaded(cup, SKY, SKY_DARK, dx=-4, dy=-5, sw=4)
    doc.fill(rect(56, 70, 112, 14, 7), lighter(SKY, 0.4), OUT, 4)
    w.icon_mouth(doc, 270, 72, 62)


register("ui/button_tap_to_eat", 380, 170, _tap_to_eat)

# Plain buttons for labelled choices (the label is UI text); sliceable.
for _name, _color in (("ui/button_green", GREEN), ("ui/button_orange", ORANGE), ("ui/button_gray", GRAY_DARK),
                      ("ui/button_pink", PINK)):
    register(_name, 320, 140, (lambda c: lambda d: w.pill_button(d, 8, 6, 304, 128, c))(_color),
             border=(56, 56, 56, 56))


# ---------------------------------------------------------------- popups --
def _popup(width, height, border, icon, badge_color):
    def draw(doc):
        w.panel(doc, 10, 80, width - 20, height - 90, border)
        w.round_button(doc, width / 2, 86, 76, badge_color)
        icon(doc, width / 2, 84, 46)
        for x in (70, width - 70):
            sparkle(doc, x, 150, 16, WHITE, 0.8)
    return draw


POPUPS = [
    ("ui/popup_privacy", 900, 1200, SKY, w.icon_shield, BLUE),
    ("ui/popup_exit", 860, 700, ORANGE, w.icon_door, SUN_DARK),
    ("ui/popup_rate_us", 860, 820, PINK, w.icon_heart, PINK_DARK),
    ("ui/popup_stars", 900, 860, PURPLE, lambda d, x, y, s: w.icon_star(d, x, y, s, SUN), PURPLE_DARK),
    ("ui/popup_yes_no", 860, 700, MINT, w.icon_question, MINT_DARK),
    ("ui/popup_video_offer", 860, 700, PURPLE, w.icon_film, PURPLE_DARK),
    ("ui/popup_video_missing", 860, 700, GRAY, w.icon_film, GRAY_DARK),
    ("ui/popup_no_internet", 860, 700, SKY, w.icon_cloud_off, SKY_DARK),
]
# The grown-up check: the privacy popup's family, tall enough for its number pad.
POPUPS.append(("ui/popup_grown_up", 900, 1420, SKY, lambda d, x, y, s: w.icon_lock(d, x, y, s), BLUE))
for _name, _w, _h, _border, _icon, _badge_c in POPUPS:
    register(_name, _w, _h, _popup(_w, _h, _border, _icon, _badge_c))

# A plain panel for any other box, sliceable.
register("ui/popup_panel", 400, 400, lambda d: w.panel(d, 8, 8, 384, 384, PINK), border=(90, 90, 90, 90))


def _star(filled):
    def draw(doc):
        shape = rounded_poly(star_points(65, 70, 60, 28), 9)
        if filled:
            doc.shaded(shape, SUN, SUN_DARK, dx=-6, dy=-8)
            sparkle(doc, 44, 50, 10, WHITE, 0.9)
        else:
            doc.fill(shape, "#E6E0F0", GRAY_DARK, OW)
            doc.line(rounded_poly(star_points(65, 72, 40, 19), 6), "#D2CADF", 6)
    return draw


register("ui/star_empty", 130, 130, _star(False))
register("ui/star_filled", 130, 130, _star(True))


# ---------------------------------------------------------------- loading --
def _loading_frame(doc):
    doc.fill(rect(6, 10, 748, 96, 46), darker(PURPLE, 0.35))
    doc.flat(rect(18, 18, 724, 74, 37), "#4B3A66")
    doc.line(rect(6, 10, 748, 96, 46), OUT, OW)
    doc.flat(rect(40, 16, 680, 8, 4), WHITE, opacity=0.3)


def _loading_fill(doc):
    # Pink bar with candy stripes; drawn filled by the UI image.
    bar = rect(4, 4, 732, 72, 36)

    def stripes():
        doc.flat(bar, PINK)
        for x in range(-60, 760, 56):
            doc.flat(path("M%d 0 L%d 0 L%d 80 L%d 80 Z" % (x, x + 26, x + 6, x - 20)), lighter(PINK, 0.35))
        doc.flat(rect(4, 54, 732, 22, 11), PINK_DARK, opacity=0.5)
    doc.clipped(bar, stripes)
    doc.flat(rect(30, 14, 680, 10, 5), WHITE, opacity=0.5)
    doc.line(bar, OUT, 4)


register("ui/loading_frame", 760, 116, _loading_frame, border=(54, 54, 54, 54))
register("ui/loading_fill", 740, 80, _loading_fill, border=(36, 36, 36, 36))


def _loading_background(doc):
    # Sky with soft hills; a big cup of rolls in the middle top.
    # One sky colour from the top down: a band of another blue read as a seam.
    doc.flat(rect(0, 0, 1024, 1536), "#BDE8FF")
    for i, (x, y, s) in enumerate(((160, 230, 70), (820, 160, 55), (620, 420, 45), (260, 560, 40))):
        doc.fill(cloud(x, y, s), WHITE, "#D6EEFF", 4)
    doc.flat(path("M0 1100 Q260 960 520 1060 Q780 1160 1024 1020 L1024 1536 L0 1536 Z"), "#9BE08A")
    doc.flat(path("M0 1220 Q300 1120 600 1210 Q840 1280 1024 1200 L1024 1536 L0 1536 Z"), "#7CCB6B")
    for i in range(14):
        x = 40 + i * 72
        y = 1290 + (i % 3) * 60
        doc.flat(circle(x, y, 10), [PINK, SUN, WHITE][i % 3])
        doc.flat(circle(x, y, 4), SUN_DARK)
    # Cup of rolls.
    cx, cy = 512, 700
    for i, (fl, dx) in enumerate((("strawberry", -90), ("blueberry", 0), ("kiwi", 90))):
        f = FLAVOURS[fl]
        doc.shaded(circle(cx + dx, cy - 70 - (20 if i == 1 else 0), 78), f["base"], f["shade"])
        doc.line(path("M%s %s m-40 0 a40 40 0 1 1 40 40 a28 28 0 1 1 -28 -28 a16 16 0 1 1 16 16"
                      % (num(cx + dx), num(cy - 70 - (20 if i == 1 else 0)))), f["shade"], 7)
    cup = rounded_poly([(cx - 200, cy - 30), (cx + 200, cy - 30), (cx + 160, cy + 260), (cx - 160, cy + 260)], 26)
    doc.shaded(cup, PINK, PINK_DARK, dx=-10, dy=-12)
    doc.fill(rect(cx - 215, cy - 50, 430, 50, 25), lighter(PINK, 0.4))
    doc.clipped(cup, lambda: doc.flat(rect(cx - 220, cy + 200, 440, 34), lighter(PINK, 0.35)))
    face(doc, cx, cy + 100, 2.2, "grin")


register("ui/loading_background", 1024, 1536, _loading_background)


def _loading_label(doc):
    doc.text(260, 92, "Loading", 96, SUN, OUT, 16)
    for i in range(3):
        doc.fill(circle(452 + i * 26, 82, 9), SUN, OUT, 4)


register("ui/loading_label", 520, 130, _loading_label)


def _ad_badge(doc):
    doc.shaded(rect(6, 6, 128, 68, 24), SUN, SUN_DARK, dx=-4, dy=-6)
    doc.text(70, 58, "AD", 48, WHITE, OUT, 9)


register("ui/loading_ad_badge", 140, 80, _ad_badge)


def _runner(doc):
    # Little cone mascot that rides along the bar.
    cone = rounded_poly([(30, 70), (100, 70), (65, 158)], 10)
    doc.shaded(cone, "#F2C27A", "#D89A48", dx=-4, dy=-5)
    doc.line(path("M44 92 L84 92 M52 114 L78 114"), "#C98A3C", 4)
    doc.shaded(circle(65, 56, 42), PINK, PINK_DARK)
    doc.fill(circle(65, 16, 10), RED, OUT, 4)
    face(doc, 65, 54, 0.8, "grin")


register("ui/loading_runner", 130, 170, _runner, pivot=(0.5, 0.07))  # the cone's tip

# The fader is a tiny solid texture drawn stretched over the screen.
register("ui/fader", 16, 16, lambda d: d.flat(rect(0, 0, 16, 16), "#2A1D38"))


# ------------------------------------------------------------ number pad --
def _pad_key(width, height, face, rim_shade):
    def draw(doc):
        r = 34
        doc.fill(rect(8, 14, width - 16, height - 22, r), darker(face, rim_shade))
        doc.flat(rect(12, 8, width - 24, height - 30, r * 0.9), face)
        doc.flat(rect(36, 18, width - 72, 16, 8), WHITE, opacity=0.55)
        doc.line(rect(8, 14, width - 16, height - 22, r), OUT, OW)
    return draw


# A key of the grown-up check's pad (its digit is UI text) and the box the answer shows in.
register("ui/key_pad", 200, 170, _pad_key(200, 170, CREAM, 0.22))
register("ui/key_entry", 360, 150, _pad_key(360, 150, WHITE, 0.18))


# The play-time reminder's rest: a calm night over the stall, the moon and the
# mascot asleep on a cloud. No button of the game's own on it; the grown-ups'
# lock sits on it from the scene.
def _break_picture(doc):
    night, night_dark = "#5B5EA6", "#474A8C"
    doc.flat(rect(0, 0, 1024, 1536), night)
    doc.flat(rect(0, 1100, 1024, 436), night_dark)
    doc.fill(path("M0 1160 Q260 1080 520 1150 Q780 1220 1024 1120 L1024 1536 L0 1536 Z"), "#6FA36B", darker("#6FA36B", 0.3), 4)
    for (x, y, r) in ((140, 180, 16), (300, 320, 10), (520, 140, 13), (860, 420, 11), (930, 180, 15), (90, 560, 9),
                      (700, 620, 10), (420, 520, 8)):
        doc.fill(rounded_poly(star_points(x, y, r * 1.6, r * 0.7), 3), SUN, OUT, 3)
    # The moon: a crescent with a sleepy face.
    moon = path("M760 170 A170 170 0 1 0 900 420 A140 140 0 1 1 760 170 Z")
    doc.shaded(moon, SUN, SUN_DARK)
    # A cloud bed and the mascot (a scoop on a cone) asleep on it.
    doc.shaded(cloud(512, 930, 200), CREAM, "#E6D9F2")
    doc.shaded(rounded_poly([(430, 820), (594, 820), (512, 1010)], 18), "#E9B27A", "#C4834B")
    doc.shaded(circle(512, 760, 120), PINK, PINK_DARK)
    face(doc, 512, 770, 3.0, "smile", shut=True)
    for i, (x, y) in enumerate(((650, 600), (700, 540), (760, 470))):
        doc.text(x, y, "z", 54 + i * 14, WHITE, OUT, 8)


register("ui/break_picture", 1024, 1536, _break_picture)


# How to put the web game on the home screen: a phone with the browser's
# share (or menu) mark, an arrow, and the add-to-home mark. Pictures only.
def _howto(share):
    def draw(doc):
        doc.shaded(rect(60, 20, 360, 620, 60), "#D5E0EA", "#93A7BA")
        doc.flat(rect(90, 80, 300, 480, 24), WHITE)
        doc.flat(rect(90, 480, 300, 80, 0), "#ECE6F2")
        if share:
            w.icon_share(doc, 240, 520, 34)
        else:
            doc.flat(rect(90, 80, 300, 70, 0), "#ECE6F2")
            w.icon_dots(doc, 360, 115, 40)
        if share:  # from the share mark at the bottom up to the add mark
            w.stroke2(doc, path("M240 420 Q240 300 240 260"), 16, SUN)
            doc.fill(rounded_poly([(210, 270), (240, 220), (270, 270)], 6), SUN)
            w.icon_plus_square(doc, 240, 170, 60)
        else:  # from the menu's dots at the top down to the add mark
            w.stroke2(doc, path("M350 160 Q350 260 300 300"), 16, SUN)
            doc.fill(rounded_poly([(300, 270), (270, 320), (325, 325)], 6), SUN)
            w.icon_plus_square(doc, 220, 370, 60)
    return draw


register("ui/howto_share", 480, 660, _howto(True))
register("ui/howto_menu", 480, 660, _howto(False))


# ------------------------------------------------------ popup pictures --
# What a popup says, as a picture a child can read (the words stay for the
# grown-ups): drawn big in the middle of the panel, above its buttons.
def _tv(doc, cx, cy, s, screen=SKY, face_kind=None):
    """A small television: rounded body, screen, two feet."""
    for sx in (-1, 1):
        doc.line(path("M%s %s L%s %s" % (num(cx + sx * s * 0.35), num(cy + s * 0.55), num(cx + sx * s * 0.5),
                                          num(cy + s * 0.78))), OUT, s * 0.09)
    doc.shaded(rect(cx - s * 0.9, cy - s * 0.62, s * 1.8, s * 1.2, s * 0.22), PURPLE, PURPLE_DARK, dx=-4, dy=-6)
    doc.fill(rect(cx - s * 0.72, cy - s * 0.46, s * 1.44, s * 0.88, s * 0.14), screen, OUT, 4)
    if face_kind == "play":
        doc.fill(rounded_poly([(cx - s * 0.22, cy - s * 0.28), (cx + s * 0.34, cy - s * 0.02),
                               (cx - s * 0.22, cy + s * 0.24)], s * 0.06), RED, OUT, 4)
    elif face_kind == "sleep":
        for sx in (-1, 1):  # closed eyes and a small "o" mouth: the video is asleep
            doc.line(path("M%s %s Q%s %s %s %s" % (num(cx + sx * s * 0.3 - s * 0.12), num(cy - s * 0.1),
                                                    num(cx + sx * s * 0.3), num(cy), num(cx + sx * s * 0.3 + s * 0.12),
                                                    num(cy - s * 0.1))), OUT, 5)
        doc.fill(circle(cx, cy + s * 0.18, s * 0.06), OUT)


def _arrow_right(doc, cx, cy, s, color=ORANGE):
    doc.fill(rounded_poly([(cx - s * 0.5, cy - s * 0.16), (cx + s * 0.05, cy - s * 0.16), (cx + s * 0.05, cy - s * 0.4),
                           (cx + s * 0.55, cy), (cx + s * 0.05, cy + s * 0.4), (cx + s * 0.05, cy + s * 0.16),
                           (cx - s * 0.5, cy + s * 0.16)], s * 0.06), color)


def _open_lock(doc, cx, cy, s):
    shackle = "M%s %s L%s %s A%s %s 0 0 1 %s %s L%s %s" % (
        num(cx + s * 0.38), num(cy - s * 0.05), num(cx + s * 0.38), num(cy - s * 0.55), num(s * 0.38), num(s * 0.38),
        num(cx + s * 1.14), num(cy - s * 0.55), num(cx + s * 1.14), num(cy - s * 0.4))
    doc.line(path(shackle), OUT, s * 0.2 + 2 * OW)
    doc.line(path(shackle), STEEL, s * 0.2)
    doc.shaded(rect(cx - s * 0.65, cy - s * 0.12, s * 1.3, s * 0.95, s * 0.2), SUN, SUN_DARK, dx=-4, dy=-6)
    doc.fill(circle(cx, cy + s * 0.28, s * 0.13), OUT, OUT, 0)
    sparkle(doc, cx - s * 0.8, cy - s * 0.6, s * 0.22, SUN, 1)


def _hourglass(doc, cx, cy, s):
    glass = path("M%s %s L%s %s L%s %s L%s %s L%s %s L%s %s Z" % (
        num(cx - s * 0.4), num(cy - s * 0.7), num(cx + s * 0.4), num(cy - s * 0.7), num(cx + s * 0.06), num(cy),
        num(cx + s * 0.4), num(cy + s * 0.7), num(cx - s * 0.4), num(cy + s * 0.7), num(cx - s * 0.06), num(cy)))
    doc.fill(glass, WHITE, OUT, 4)
    doc.flat(path("M%s %s L%s %s L%s %s Z" % (num(cx - s * 0.26), num(cy + s * 0.62), num(cx + s * 0.26),
                                             num(cy + s * 0.62), num(cx), num(cy + s * 0.3))), SUN)
    for y in (-0.78, 0.78):
        doc.fill(rect(cx - s * 0.52, cy + y * s - s * 0.09, s * 1.04, s * 0.18, s * 0.08), BROWN)


def _picture_video_unlock(doc):
    _tv(doc, 100, 112, 88, SKY, "play")
    _arrow_right(doc, 218, 112, 70)
    _open_lock(doc, 300, 124, 78)


def _picture_no_video(doc):
    _tv(doc, 140, 112, 88, "#C9D3DD", "sleep")
    _hourglass(doc, 300, 112, 90)


def _picture_no_internet(doc):
    doc.fill(cloud(140, 116, 58), WHITE)
    doc.group("translate(200 150)", lambda: (doc.fill(circle(0, 0, 34), RED), w.icon_cross(doc, 0, 0, 30)))
    _hourglass(doc, 310, 112, 90)


def _picture_exit(doc):
    # An open door and an arrow out of it: leaving.
    doc.fill(rect(70, 20, 150, 196, 16), "#5A3D6B")
    doc.fill(rounded_poly([(70, 20), (150, 42), (150, 200), (70, 216)], 8), BROWN)
    doc.fill(circle(136, 124, 9), SUN, OUT, 3)
    _arrow_right(doc, 300, 118, 120)


PICTURES = [
    ("ui/picture_video_unlock", _picture_video_unlock),
    ("ui/picture_no_video", _picture_no_video),
    ("ui/picture_no_internet", _picture_no_internet),
    ("ui/picture_exit", _picture_exit),
]
for _name, _draw in PICTURES:
    register(_name, 420, 230, _draw)
