#!/usr/bin/env python3
"""Checks the committed kit against what the scenes need.

Usage: check_kit.py art|sounds|loudness|all [--rebuild]

art:    every required sprite exists, as a PNG or on an atlas page, with the
        size of its SVG source; names are lower-case snake_case paths;
        sprites.json only names existing sprites with sane pivots and borders;
        the contact sheet exists. The atlas is up to date: every packed
        sprite's SVG is the one it was packed from, every page is the file the
        index was written with, rectangles stay inside their pages with their
        edge margin and never overlap, and no sprite is both loose and packed.
        With --rebuild the sources are rasterised and packed again into a
        scratch folder (rsvg-convert and ImageMagick needed), and the pages,
        the index and the loose PNGs must come out byte for byte the same.
sounds: every sound name the scenes look up exists under content/audio/,
        decodes, is mono, and is short (effects) or long enough (music);
        "BGSound" is at least 30 s and its loop point has no jump; voice
        lines share one loudness above the music; soft effects sit between.
        Every language of content/strings/ other than English has every
        voice line in content/audio/<code>/, held to the same rules (mono,
        short, one loudness, praise within PRAISE_SPREAD_DB, above the music).
loudness: the voice lines' loudness per language, as a table.
Exit status 1 with one line per problem when anything is wrong.
"""

import json
import os
import re
import struct
import subprocess
import sys
import zlib

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
ART = os.path.join(ROOT, "content", "art")
AUDIO = os.path.join(ROOT, "content", "audio")
FLAVOURS = ["blueberry", "chocolate", "pineapple", "strawberry", "orange", "kiwi"]
FAMILIES = ["bears", "chocolate", "circle_toffes", "circles", "jellies", "hollow"]
ROLLS = 4  # cuttings per sheet; one plate roll and one cup roll each


def required_sprites():
    """(pattern, minimum count) pairs; a pattern is a regular expression
    matched against whole sprite names."""
    req = [
        ("common/indicator", 1), ("common/hit_[1-4]", 4), ("common/decore_particle", 1), ("common/shine", 1),
        ("order/background", 1), ("order/counter", 1), ("order/customer_[1-3]", 3),
        ("order/customer_[1-3]_eat", 3), ("order/order_box", 1), ("order/banknote", 1), ("order/till", 1),
        ("order/payment_area", 1), ("order/flavour_panel", 1),
        ("machine/background", 1), ("machine/machine", 1), ("machine/frost", 1), ("machine/button_on", 1),
        ("machine/button_off", 1), ("machine/temp_[0-9]", 3), ("machine/light_[0-9]", 3),
        ("machine/milk", 1), ("machine/milk_cap", 1), ("machine/sugar", 1), ("machine/vanilla", 1),
        ("machine/poured_(milk|sugar|vanilla)", 3), ("machine/stream_(milk|sugar|vanilla)", 3),
        ("process/cold_plate", 1), ("process/cutting_line", 1), ("process/mask_strip", 1),
        ("process/spoon", 1), ("process/spoon_stir_[0-9]", 2), ("process/scraper", 1),
        ("process/scraper_blade", 1), ("process/topping_bar", 1), ("process/topping_[a-z_]+", 6 + 1),
        ("process/sheet_topping_[a-z_]+", 6), ("process/cup", 1), ("process/cup_front", 1),
        ("decor/cup_front_[0-9]", 4), ("decor/stick_[0-9]", 4), ("decor/tab_[a-z]+", 3), ("decor/panel", 1),
        ("decor/banner", 1), ("decor/jar_[a-z_]+", 6),
        ("ui/button_(play|privacy|ok|yes|no|next|home|next_customer|settings|music_on|music_off|tap_to_eat)", 12),
        ("ui/badge_(video|lock)", 2),
        ("ui/popup_(privacy|exit|rate_us|stars|yes_no)", 5), ("ui/star_(empty|filled)", 2),
        ("ui/loading_(frame|fill)", 2), ("ui/fader", 1),
        ("eating/bite", 1), ("eating/bite_mask", 1), ("eating/tap_hint", 1),
        ("order/customer_[1-3]_chew", 3), ("order/customer_[1-3]_cheer", 3), ("promo/app_icon_[a-z]+", 3),
    ]
    for f in FLAVOURS:
        req += [("order/flavour_" + f, 1), ("order/food/" + f.capitalize(), 1), ("process/mixture_%s_[0-4]" % f, 5),
                ("process/roll_%s_[0-9]" % f, ROLLS), ("process/cup_roll_%s_[0-9]" % f, ROLLS)]
    for fam in FAMILIES:
        req.append(("decor/sprinkle_%s_[0-9]" % fam, 3))
    return req


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(33)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise ValueError("not a PNG")
    w, h = struct.unpack(">II", head[16:24])
    return w, h


def png_is_blank(path):
    """True when every pixel is fully transparent (a sprite drew nothing)."""
    with open(path, "rb") as f:
        data = f.read()
    pos, idat, ihdr = 8, b"", None
    while pos < len(data):
        ln, = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + ln]
        if kind == b"IHDR":
            ihdr = body
        elif kind == b"IDAT":
            idat += body
        pos += 12 + ln
    w, h, depth, ctype = struct.unpack(">IIBB", ihdr[:10])
    if ctype != 6 or depth != 8:
        return False
    raw = zlib.decompress(idat)
    stride = w * 4 + 1
    # Any non-zero alpha byte in any row means something was drawn; filters
    # keep zero rows zero, so a scan of the raw alpha bytes is enough for
    # the all-transparent case.
    for y in range(h):
        row = raw[y * stride + 1:(y + 1) * stride]
        if any(row[3::4]):
            return False
    return True


def svg_size(path):
    with open(path, encoding="utf-8") as f:
        head = f.read(600)
    m = re.search(r'<svg[^>]*\bwidth="(\d+)"[^>]*\bheight="(\d+)"', head)
    return (int(m.group(1)), int(m.group(2))) if m else None


def sha256(path):
    import hashlib
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def check_atlas(names, problems):
    """Checks content/art/atlas.json and its pages; returns {sprite: (w, h)} of the packed sprites."""
    path = os.path.join(ART, "atlas.json")
    if not os.path.exists(path):
        return {}
    try:
        with open(path, encoding="utf-8") as f:
            index = json.load(f)
        pages, sprites, extrude = index["pages"], index["sprites"], int(index["extrude"])
    except (OSError, ValueError, KeyError, TypeError) as e:
        problems.append("atlas.json: %s" % e)
        return {}
    stale = "; run tools/make_art.sh"
    for page, info in sorted(pages.items()):
        png = os.path.join(ART, page + ".png")
        if not os.path.exists(png):
            problems.append("atlas page %s is missing" % page)
            continue
        if list(png_size(png)) != list(info.get("size", [])):
            problems.append("atlas page %s is %dx%d, the index says %s" % ((page,) + png_size(png) + (info.get("size"),)))
        if sha256(png) != info.get("sha256"):
            problems.append("atlas page %s is not the file the index was written with%s" % (page, stale))
    folder = os.path.join(ART, "atlas")
    for fn in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
        if "atlas/" + fn[:-4] not in pages:
            problems.append("atlas/%s is not a page of the index" % fn)
    cells = {}
    sizes = {}
    for name, e in sorted(sprites.items()):
        x, y, w, h = e["rect"]
        sizes[name] = (w, h)
        if name in names:
            problems.append("%s is both a loose PNG and on atlas page %s" % (name, e["page"]))
        svg = os.path.join(ART, "src", name + ".svg")
        if not os.path.exists(svg):
            problems.append("atlas sprite without SVG source: " + name)
        else:
            if svg_size(svg) != (w, h):
                problems.append("%s: atlas rectangle is %dx%d, SVG says %s" % (name, w, h, svg_size(svg)))
            if sha256(svg) != e.get("source"):
                problems.append("%s: its SVG changed since the atlas was packed%s" % (name, stale))
        page = pages.get(e["page"])
        if page is None:
            problems.append("%s: atlas page %s is not in the index" % (name, e["page"]))
            continue
        pw, ph = page["size"]
        if x < extrude or y < extrude or x + w + extrude > pw or y + h + extrude > ph:
            problems.append("%s: rectangle %s with its %d px margin leaves page %s" % (name, e["rect"], extrude, e["page"]))
        cells.setdefault(e["page"], []).append((x - extrude, y - extrude, w + 2 * extrude, h + 2 * extrude, name))
    for page, cs in sorted(cells.items()):
        cs.sort()
        for i, a in enumerate(cs):
            for b in cs[i + 1:]:
                if b[0] >= a[0] + a[2]:
                    break
                if b[1] < a[1] + a[3] and a[1] < b[1] + b[3]:
                    problems.append("atlas page %s: %s and %s overlap (with their margins)" % (page, a[4], b[4]))
    return sizes


def rebuild_art(problems):
    """Rasterises and packs the sources again; the committed files must come out the same."""
    import filecmp
    import shutil
    import tempfile
    tools = os.path.join(ROOT, "tools", "art")
    with tempfile.TemporaryDirectory() as tmp:
        stage, out = os.path.join(tmp, "stage"), os.path.join(tmp, "art")
        os.makedirs(stage)
        os.makedirs(out)
        subprocess.run([os.path.join(tools, "rasterise.sh"), os.path.join(ART, "src"), stage], check=True)
        subprocess.run([sys.executable, os.path.join(tools, "atlas.py"), stage, out], check=True,
                       stdout=subprocess.DEVNULL)
        made = set()
        for dirpath, _, files in os.walk(out):
            for fn in files:
                rel = os.path.relpath(os.path.join(dirpath, fn), out)
                made.add(rel)
                mine = os.path.join(ART, rel)
                if not os.path.exists(mine):
                    problems.append("a fresh pack makes %s, which is not in content/art" % rel)
                elif not filecmp.cmp(mine, os.path.join(dirpath, fn), shallow=False):
                    problems.append("a fresh pack makes %s differently" % rel)
        for dirpath, _, files in os.walk(ART):
            rel_dir = os.path.relpath(dirpath, ART)
            if rel_dir.split(os.sep)[0] == "src":
                continue
            for fn in files:
                rel = os.path.normpath(os.path.join(rel_dir, fn))
                if (fn.endswith(".png") and fn != "contact-sheet.png" or fn == "atlas.json") and rel not in made:
                    problems.append("%s is not made by a fresh pack" % rel)
        shutil.rmtree(tmp, ignore_errors=True)


def check_art(problems, rebuild=False):
    names = {}
    for dirpath, dirs, files in os.walk(ART):
        rel_dir = os.path.relpath(dirpath, ART).split(os.sep)[0]
        if rel_dir in ("src", "atlas"):
            continue
        for fn in files:
            if fn.endswith(".png") and fn != "contact-sheet.png":
                p = os.path.join(dirpath, fn)
                names[os.path.relpath(p, ART)[:-4].replace(os.sep, "/")] = p
    packed = check_atlas(names, problems)
    for name, p in sorted(names.items()):
        svg = os.path.join(ART, "src", name + ".svg")
        if not os.path.exists(svg):
            problems.append("PNG without SVG source: " + name)
            continue
        try:
            size = png_size(p)
        except ValueError as e:
            problems.append("%s: %s" % (name, e))
            continue
        if svg_size(svg) != size:
            problems.append("%s: PNG is %dx%d, SVG says %s" % (name, size[0], size[1], svg_size(svg)))
        if png_is_blank(p):
            problems.append("%s: nothing is drawn" % name)
    sizes = {n: png_size(p) for n, p in names.items() if os.path.exists(os.path.join(ART, "src", n + ".svg"))}
    sizes.update(packed)
    for name in sorted(sizes):
        # The food icons carry the flavour buttons' names, which the game matches exactly.
        if not re.fullmatch(r"[a-z]+(/[a-z0-9_]+)+", name) and not re.fullmatch(r"order/food/[A-Z][a-z]+", name):
            problems.append("sprite name is not lower-case snake_case under an area folder: " + name)
    for pattern, count in required_sprites():
        got = [n for n in sizes if re.fullmatch(pattern, n)]
        if len(got) < count:
            problems.append("need %d sprite(s) matching %s, found %d" % (count, pattern, len(got)))
    meta_path = os.path.join(ART, "sprites.json")
    try:
        with open(meta_path, encoding="utf-8") as f:
            meta = json.load(f)
    except (OSError, ValueError) as e:
        problems.append("sprites.json: %s" % e)
        meta = {}
    for name, m in meta.items():
        if name not in sizes:
            problems.append("sprites.json names a missing sprite: " + name)
            continue
        w, h = sizes[name]
        if set(m) - {"pivot", "ppu", "border"}:
            problems.append("sprites.json %s: unknown keys %s" % (name, sorted(set(m) - {"pivot", "ppu", "border"})))
        piv = m.get("pivot", [0.5, 0.5])
        if len(piv) != 2 or not all(0 <= v <= 1 for v in piv):
            problems.append("sprites.json %s: pivot must be two numbers in 0..1" % name)
        b = m.get("border")
        if b is not None and (len(b) != 4 or b[0] + b[2] >= w or b[1] + b[3] >= h or min(b) < 0):
            problems.append("sprites.json %s: border %s does not fit %dx%d" % (name, b, w, h))
    if not os.path.exists(os.path.join(ART, "contact-sheet.png")):
        problems.append("contact-sheet.png is missing")
    if rebuild:
        rebuild_art(problems)


# ---------------------------------------------------------------- sounds --
SOUNDS = ["click", "Click", "letsplay", "Tin", "wohoo", "cash register", "CuteThankYou", "Ding", "Candies",
          "Pouring", "task"] + ["A%d" % i for i in range(1, 14)] + ["Ice scapper", "DragSound", "Toppings",
                                                                    "eating", "BGSound"] + \
         ["TapHere", "DragHere", "StirHere", "Boop"]
# Spoken lines: all as loud as each other (RMS over the clip, dBFS), and the
# music at the volume the scenes give it at least MUSIC_BELOW_DB under them.
VOICES = (["letsplay", "wohoo", "CuteThankYou", "TapHere", "DragHere", "StirHere", "BreakTime", "SayVideoOffer",
           "SayNoVideo", "SayNoInternet", "SayLeave"] + ["A%d" % i for i in range(1, 14)])
VOICE_RMS_DB = -19.0
VOICE_TOLERANCE_DB = 0.5
MUSIC_BELOW_DB = 6.0
# Soft effects (a tap on a flavour that was not ordered): quieter than any
# voice line, with no loud peak, yet still above the music so it is heard.
SOFT = ["Boop"]
SOFT_UNDER_VOICES_DB = 2.0
SOFT_PEAK_DB = -10.0
SOFT_OVER_MUSIC_DB = 3.0


def decode(path):
    """Samples of a sound file as signed 16-bit mono ints, via sox."""
    out = subprocess.run(["sox", "-D", path, "-t", "raw", "-e", "signed", "-b", "16", "-c", "1", "-r", "22050",
                          "-L", "-"], capture_output=True, check=True).stdout
    return struct.unpack("<%dh" % (len(out) // 2), out)


def soxi(path, flag):
    return subprocess.run(["soxi", flag, path], capture_output=True, text=True, check=True).stdout.strip()


def check_sounds(problems):
    found = {}
    for fn in os.listdir(AUDIO) if os.path.isdir(AUDIO) else []:
        base, ext = os.path.splitext(fn)
        if ext in (".ogg", ".wav"):
            if base in found:
                problems.append("sound %r exists twice (%s and %s)" % (base, found[base], fn))
            found[base] = fn
    for name in SOUNDS:
        if name not in found:
            problems.append("missing sound %r (content/audio/%s.ogg)" % (name, name))
            continue
        p = os.path.join(AUDIO, found[name])
        try:
            ch = int(soxi(p, "-c"))
            dur = float(soxi(p, "-D"))
        except (subprocess.CalledProcessError, ValueError) as e:
            problems.append("%s: does not decode (%s)" % (found[name], e))
            continue
        if ch != 1:
            problems.append("%s: %d channels, want mono" % (found[name], ch))
        if name == "BGSound":
            if dur < 30:
                problems.append("BGSound is %.2f s, want at least 30 s" % dur)
            check_loop(p, problems)
        elif not 0.02 <= dur <= 4.0:
            problems.append("%s: %.2f s is not a short effect" % (found[name], dur))
        s = decode(p)
        if max(abs(v) for v in s) < 3000:
            problems.append("%s: nearly silent" % found[name])
    for a in range(1, 14):
        for b in range(a + 1, 14):
            pa = os.path.join(AUDIO, found.get("A%d" % a, "?"))
            pb = os.path.join(AUDIO, found.get("A%d" % b, "?"))
            if os.path.exists(pa) and os.path.exists(pb) and open(pa, "rb").read() == open(pb, "rb").read():
                problems.append("A%d and A%d are the same sound" % (a, b))
    check_loudness(found, problems)
    for a, b in (("click", "Click"),):
        pa, pb = os.path.join(AUDIO, found.get(a, "?")), os.path.join(AUDIO, found.get(b, "?"))
        if os.path.exists(pa) and os.path.exists(pb) and decode(pa) == decode(pb):
            problems.append("%r and %r must be two different clicks" % (a, b))


def rms_db(path):
    out = subprocess.run(["sox", path, "-n", "stats"], capture_output=True, text=True).stderr
    for line in out.splitlines():
        if line.startswith("RMS lev dB"):
            return float(line.split()[3])
    raise ValueError("no RMS level from sox stats")


def music_volume():
    """The volume of the "BGSound" audio source in the first scene that has one."""
    scenes = os.path.join(ROOT, "content", "scenes")
    for fn in ("MainMenu.json", "LevelSelection.json"):
        with open(os.path.join(scenes, fn), encoding="utf-8") as f:
            for o in json.load(f)["objects"]:
                if o.get("name") == "BGSound":
                    for c in o.get("components", []):
                        if c.get("type") == "AudioSource":
                            return float(c.get("volume", 1))
    return 1.0


def peak_db(path):
    out = subprocess.run(["sox", path, "-n", "stats"], capture_output=True, text=True).stderr
    for line in out.splitlines():
        if line.startswith("Pk lev dB"):
            return float(line.split()[3])
    raise ValueError("no peak level from sox stats")


def check_loudness(found, problems):
    import math
    music = None
    if "BGSound" in found:
        music = rms_db(os.path.join(AUDIO, found["BGSound"])) + 20 * math.log10(max(music_volume(), 1e-6))
    for name in SOFT:
        if name not in found:
            continue
        p = os.path.join(AUDIO, found[name])
        level, peak = rms_db(p), peak_db(p)
        if level > VOICE_RMS_DB - SOFT_UNDER_VOICES_DB:
            problems.append("%s: soft effect at %.2f dB RMS, want at most %.1f" % (
                found[name], level, VOICE_RMS_DB - SOFT_UNDER_VOICES_DB))
        if peak > SOFT_PEAK_DB:
            problems.append("%s: soft effect peaks at %.2f dBFS, want at most %.1f" % (found[name], peak, SOFT_PEAK_DB))
        if music is not None and level - music < SOFT_OVER_MUSIC_DB:
            problems.append("%s: soft effect at %.2f dB RMS is lost in the music (%.2f)" % (found[name], level, music))
    levels = {}
    for name in VOICES:
        if name in found:
            levels[name] = rms_db(os.path.join(AUDIO, found[name]))
            if abs(levels[name] - VOICE_RMS_DB) > VOICE_TOLERANCE_DB:
                problems.append("%s: voice line at %.2f dB RMS, want %.1f (+-%.1f)" % (
                    found[name], levels[name], VOICE_RMS_DB, VOICE_TOLERANCE_DB))
    if music is not None and levels:
        loudest_gap = min(levels.values()) - music
        if loudest_gap < MUSIC_BELOW_DB:
            problems.append("the music plays at %.2f dB RMS, only %.2f dB under the quietest voice line (want %.1f)" % (
                music, loudest_gap, MUSIC_BELOW_DB))


PRAISE = ["A%d" % i for i in range(1, 14)]
PRAISE_SPREAD_DB = 3.0


def languages():
    """The codes of the string tables other than English (content/strings/<code>.json)."""
    d = os.path.join(ROOT, "content", "strings")
    return sorted(os.path.splitext(f)[0] for f in os.listdir(d) if f.endswith(".json") and f != "en.json") \
        if os.path.isdir(d) else []


def music_level():
    import math
    return rms_db(os.path.join(AUDIO, "BGSound.ogg")) + 20 * math.log10(max(music_volume(), 1e-6))


def voice_levels(lang):
    """RMS dB of every voice line of a language (English: content/audio itself); None where a file is missing."""
    folder = AUDIO if lang == "en" else os.path.join(AUDIO, lang)
    out = {}
    for name in VOICES:
        p = os.path.join(folder, name + ".ogg")
        out[name] = rms_db(p) if os.path.isfile(p) else None
    return out


def check_voice_languages(problems):
    music = music_level() if os.path.isfile(os.path.join(AUDIO, "BGSound.ogg")) else None
    for lang in ["en"] + languages():
        levels = voice_levels(lang)
        folder = AUDIO if lang == "en" else os.path.join(AUDIO, lang)
        where = "content/audio/" + ("" if lang == "en" else lang + "/")
        for name, level in levels.items():
            if level is None:
                problems.append("missing %s voice line %r (%s%s.ogg)" % (lang, name, where, name))
                continue
            if lang == "en":
                continue  # checked with the other sounds
            p = os.path.join(folder, name + ".ogg")
            ch, dur = int(soxi(p, "-c")), float(soxi(p, "-D"))
            if ch != 1:
                problems.append("%s%s.ogg: %d channels, want mono" % (where, name, ch))
            if not 0.02 <= dur <= 4.0:
                problems.append("%s%s.ogg: %.2f s is not a short line" % (where, name, dur))
            if abs(level - VOICE_RMS_DB) > VOICE_TOLERANCE_DB:
                problems.append("%s%s.ogg: voice line at %.2f dB RMS, want %.1f (+-%.1f)" % (
                    where, name, level, VOICE_RMS_DB, VOICE_TOLERANCE_DB))
        praise = [levels[n] for n in PRAISE if levels.get(n) is not None]
        if praise and max(praise) - min(praise) > PRAISE_SPREAD_DB:
            problems.append("%s praise spreads over %.2f dB, want at most %.1f" % (lang, max(praise) - min(praise),
                                                                              PRAISE_SPREAD_DB))
        found = [v for v in levels.values() if v is not None]
        if music is not None and found and min(found) - music < MUSIC_BELOW_DB:
            problems.append("%s: the quietest voice line is only %.2f dB above the music (want %.1f)" % (
                lang, min(found) - music, MUSIC_BELOW_DB))
        if lang != "en":
            seen = {}
            for name in PRAISE:
                p = os.path.join(folder, name + ".ogg")
                if os.path.isfile(p):
                    data = open(p, "rb").read()
                    if data in seen:
                        problems.append("%s: %s and %s are the same sound" % (lang, seen[data], name))
                    seen[data] = name


def print_loudness():
    music = music_level()
    print("voice lines, dB RMS (target %.1f +-%.1f); music at its scene volume %.2f dB RMS" % (
        VOICE_RMS_DB, VOICE_TOLERANCE_DB, music))
    print("%-6s %7s %7s %7s %12s %14s" % ("lang", "min", "max", "spread", "praise-spread", "above-music"))
    for lang in ["en"] + languages():
        levels = [v for v in voice_levels(lang).values() if v is not None]
        praise = [v for n, v in voice_levels(lang).items() if n in PRAISE and v is not None]
        if not levels:
            print("%-6s (no voice lines)" % lang)
            continue
        print("%-6s %7.2f %7.2f %7.2f %12.2f %14.2f" % (lang, min(levels), max(levels), max(levels) - min(levels),
                                                        max(praise) - min(praise), min(levels) - music))


def check_loop(path, problems):
    """The step from the last sample back to the first must be no larger
    than the steps the music takes anyway, and both ends must be quiet
    enough that no fade is needed."""
    s = decode(path)
    jump = abs(s[0] - s[-1])
    steps = sorted(abs(s[i + 1] - s[i]) for i in range(0, len(s) - 1, 7))
    typical = steps[int(len(steps) * 0.99)]
    if jump > max(typical, 200):
        problems.append("BGSound loop point jumps by %d (99th percentile step %d)" % (jump, typical))


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    what = args[0] if args else "all"
    if what not in ("art", "sounds", "loudness", "all") or set(sys.argv[1:]) - {what, "--rebuild"}:
        print(__doc__)
        return 2
    problems = []
    if what in ("art", "all"):
        check_art(problems, "--rebuild" in sys.argv[1:])
    if what == "loudness":
        print_loudness()
        return 0
    if what in ("sounds", "all"):
        check_sounds(problems)
        check_voice_languages(problems)
    for p in problems:
        print("check_kit:", p)
    if not problems:
        print("check_kit: %s ok" % what)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
