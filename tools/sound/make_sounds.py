#!/usr/bin/env python3
"""Makes every sound of the game with sox (effects and music) and
espeak-ng (voice lines), written to content/audio/<name>.ogg, where <name>
is exactly the name of the sound object the scenes look up.

All sox calls run in repeatable mode (-R) without dither (-D), so the same
machine makes the same files byte for byte. Sounds are mono 22050 Hz Ogg
Vorbis (made at 44.1 kHz, resampled on the way out). The music ("BGSound")
is sequenced here note by note: every note is rendered into a slot of an
exact number of samples and ends at silence inside its slot, so the loop's
first and last samples are zero and the loop point needs no fade.

Usage: make_sounds.py [--lang CODE ...] [--only NAME ...]
  --lang: only these languages' voice lines (and no effects unless --only names them)
"""

import math
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
OUT = os.path.join(ROOT, "content", "audio")
RATE = 22050                            # what the game gets
WORK_RATE = 44100                       # what we synthesise at (sox's pluck needs 44.1 kHz or more)
SOX = ["sox", "-R", "-D", "-V1"]
GEN = ["-r", str(WORK_RATE), "-n"]      # a synth input at the work rate
WAV = ["-r", str(WORK_RATE), "-c", "1", "-b", "16"]
OGG_QUALITY = "3"


class Work:
    """A scratch directory and the sox helpers that write into it."""

    def __init__(self, tmp):
        self.tmp = tmp
        self.n = 0

    def name(self, tag="t"):
        self.n += 1
        return os.path.join(self.tmp, "%s%04d.wav" % (tag, self.n))

    def synth(self, effects, tag="s"):
        """A synthesised clip: effects is the argument list after the
        output file (synth ... and any further effects)."""
        out = self.name(tag)
        run(SOX + GEN + WAV + [out] + effects)
        return out

    def fx(self, src, effects, tag="f"):
        out = self.name(tag)
        run(SOX + [src] + WAV + [out] + effects)
        return out

    def mix(self, parts, tag="m"):
        """Mixes (clip, start seconds, volume) parts; clips start at their
        offsets and the result is as long as the longest."""
        if len(parts) == 1 and parts[0][1] == 0 and parts[0][2] == 1:
            return parts[0][0]
        args = []
        for clip, start, vol in parts:
            placed = self.fx(clip, ["pad", "%.5f" % start, "0"]) if start else clip
            args += ["-v", "%.4f" % vol, placed]
        out = self.name(tag)
        run(SOX + ["-m"] + args + WAV + [out])
        return out

    def concat(self, clips, tag="c"):
        out = self.name(tag)
        # Concatenate in chunks: a long list of inputs is fine for sox but
        # not for every shell limit, so build it up a few hundred at a time.
        step = 200
        acc = None
        for i in range(0, len(clips), step):
            part = clips[i:i + step]
            if acc:
                part = [acc] + part
            dst = self.name(tag) if i + step < len(clips) else out
            run(SOX + part + WAV + [dst])
            acc = dst
        return out


def run(cmd):
    r = subprocess.run(cmd, capture_output=True, text=True)
    if r.returncode != 0:
        sys.exit("make_sounds: command failed (%d): %s\n%s" % (r.returncode, " ".join(cmd), r.stderr))
    return r.stdout


def save(w, clip, name, effects=(), gain="-1"):
    """Normalises the clip to `gain` dBFS peak (None: leaves its level) and writes the OGG."""
    dst = os.path.join(OUT, name + ".ogg")
    os.makedirs(os.path.dirname(dst), exist_ok=True)
    tmp = dst + ".tmp.ogg"
    run(SOX + [clip, "-r", str(RATE), "-c", "1", "-C", OGG_QUALITY, tmp] + list(effects) +
        (["gain", "-n", gain] if gain is not None else []))
    os.replace(tmp, dst)
    print("audio: %s.ogg" % name)


def hz(note):
    """Frequency of a note name such as 'C5', 'F#4' or 'Bb3'."""
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = names[note[0]]
    rest = note[1:]
    if rest.startswith("#"):
        semis += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        semis -= 1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2 ** ((semis + (octave - 4) * 12) / 12)


def f(v):
    return "%.3f" % v


# ----------------------------------------------------------------- effects --
def click(w):
    # Menu click: a bright, very short tick.
    c = w.synth(["synth", "0.045", "sine", "2600:1500", "sine", "5200:3000", "remix", "1v0.8,2v0.2",
                 "fade", "p", "0.001", "0.045", "0.04", "highpass", "600"])
    save(w, c, "click", gain="-3")


def Click(w):
    # In-game click: a rounder wooden "tock", lower and a little longer.
    body = w.synth(["synth", "0.1", "pluck", "660", "sine", "420:260", "remix", "1v0.55,2v0.45",
                    "fade", "p", "0.001", "0.1", "0.09", "lowpass", "3500"])
    tick = w.synth(["synth", "0.012", "whitenoise", "fade", "p", "0.001", "0.012", "0.01", "highpass", "2000"])
    save(w, w.mix([(body, 0, 1), (tick, 0, 0.3)]), "Click", gain="-3")


def bell(w, notes, dur, weights=(0.6, 0.28, 0.12), ratio=(1, 2.76, 5.4)):
    """A struck bell: each note has three inharmonic partials that fade out."""
    parts = []
    for k, (note, start, vol) in enumerate(notes):
        base = hz(note) if isinstance(note, str) else note
        spec = ["synth", f(dur)]
        for r in ratio:
            spec += ["sine", f(base * r)]
        spec += ["remix", ",".join("%dv%.2f" % (i + 1, wt) for i, wt in enumerate(weights)),
                 "fade", "p", "0.002", f(dur), f(dur - 0.005)]
        parts.append((w.synth(spec), start, vol))
    return w.mix(parts)


def tin(w):
    # The order box pops up: a small, high "ting".
    b = bell(w, [("C7", 0, 1.0), ("G7", 0.06, 0.5)], 0.7)
    save(w, w.fx(b, ["pad", "0", "0.25", "reverb", "25", "50", "30"]), "Tin", gain="-3")


def ding(w):
    # The machine switches on: a clear two-note bell.
    b = bell(w, [("E6", 0, 1.0), ("B6", 0.14, 0.8)], 1.2)
    save(w, w.fx(b, ["pad", "0", "0.3", "reverb", "30", "50", "40"]), "Ding", gain="-3")


def cash_register(w):
    # Drawer "ka" then the "ching" bell and two coin taps.
    ka = w.synth(["synth", "0.09", "whitenoise", "sine", "260:120", "remix", "1v0.5,2v0.5", "lowpass", "2500",
                  "fade", "p", "0.001", "0.09", "0.08"])
    ching = bell(w, [("E7", 0, 1.0), ("G#7", 0, 0.7), ("B7", 0, 0.5)], 0.8)
    coin = w.synth(["synth", "0.12", "pluck", f(hz("C8")), "fade", "p", "0.001", "0.12", "0.1"])
    m = w.mix([(ka, 0, 0.9), (ching, 0.09, 0.8), (coin, 0.2, 0.35), (coin, 0.3, 0.3)])
    save(w, w.fx(m, ["pad", "0", "0.2", "reverb", "20", "50", "30"]), "cash register", gain="-2")


def grains(w, count, length, notes, seed, vol=0.5, dur=0.05):
    """Scattered tiny plucks: sugar grains or sprinkles landing."""
    parts = []
    s = seed
    for i in range(count):
        s = (1103515245 * s + 12345) & 0x7FFFFFFF
        t = (s / 0x7FFFFFFF) * (length - dur - 0.02)
        s = (1103515245 * s + 12345) & 0x7FFFFFFF
        note = notes[s % len(notes)]
        clip = w.synth(["synth", f(dur), "pluck", f(hz(note)), "fade", "p", "0.001", f(dur), f(dur * 0.9)])
        parts.append((clip, t, vol))
    return parts


def candies(w):
    # Sugar streaming into the pan: a fine rattle with grain clicks.
    rattle = w.synth(["synth", "2.3", "pinknoise", "tremolo", "27", "90", "highpass", "2500", "lowpass", "9000",
                      "fade", "h", "0.12", "2.3", "0.45"])
    parts = [(rattle, 0, 0.7)] + grains(w, 26, 2.1, ["C7", "E7", "G7", "A7", "D7"], 11, 0.25, 0.03)
    save(w, w.mix(parts), "Candies", gain="-4")


def pouring(w):
    # Milk or vanilla pouring: a soft gurgling stream with bubbles.
    stream = w.synth(["synth", "2.6", "brownnoise", "lowpass", "1100", "tremolo", "6", "45", "flanger", "0", "3",
                      "fade", "h", "0.15", "2.6", "0.5"])
    bubbles = []
    s = 5
    for i in range(14):
        s = (1103515245 * s + 12345) & 0x7FFFFFFF
        t = 0.1 + (s / 0x7FFFFFFF) * 2.1
        lo = 380 + (s % 5) * 60
        clip = w.synth(["synth", "0.07", "sine", "%d:%d" % (lo, lo * 2), "fade", "p", "0.005", "0.07", "0.05"])
        bubbles.append((clip, t, 0.22))
    save(w, w.mix([(stream, 0, 1.0)] + bubbles), "Pouring", gain="-4")


def task(w):
    # A step is done: a quick rising arpeggio with a sparkle on top.
    parts = []
    for i, note in enumerate(("C6", "E6", "G6", "C7")):
        d = 0.5 if i == 3 else 0.25
        clip = w.synth(["synth", f(d), "pluck", f(hz(note)), "sine", f(hz(note) * 2), "remix", "1v0.8,2v0.2",
                        "fade", "p", "0.002", f(d), f(d * 0.9)])
        parts.append((clip, i * 0.075, 0.8))
    sp = bell(w, [("E8", 0, 1.0)], 0.35)
    parts.append((sp, 0.3, 0.25))
    save(w, w.fx(w.mix(parts), ["pad", "0", "0.15", "reverb", "20", "50", "25"]), "task", gain="-3")


def ice_scraper(w):
    # The spoon and the scraper on the frozen plate: a scratchy loop. Its
    # length holds a whole number of tremolo periods so it can repeat.
    scrape = w.synth(["synth", "1.6", "whitenoise", "sinc", "1800-6500", "tremolo", "10", "70",
                      "overdrive", "4"])
    save(w, scrape, "Ice scapper", gain="-6")


def drag(w):
    # A piece is picked up: a soft upward "bloop".
    b = w.synth(["synth", "0.16", "sine", "320:900", "sine", "640:1800", "remix", "1v0.85,2v0.15",
                 "fade", "p", "0.006", "0.16", "0.12"])
    save(w, b, "DragSound", gain="-4")


def toppings(w):
    # Sprinkles raining into the cup: bright pings over a light rustle.
    rustle = w.synth(["synth", "1.2", "pinknoise", "highpass", "5000", "tremolo", "31", "80",
                      "fade", "h", "0.05", "1.2", "0.5"])
    parts = [(rustle, 0, 0.4)] + grains(w, 16, 1.1, ["G6", "A6", "C7", "D7", "E7", "G7"], 23, 0.45, 0.09)
    save(w, w.fx(w.mix(parts), ["pad", "0", "0.1", "reverb", "15", "50", "20"]), "Toppings", gain="-3")


def eating(w):
    # A bite: two crunches and a soft low munch.
    crunch = w.synth(["synth", "0.075", "whitenoise", "bandpass", "2200", "1500", "tremolo", "70", "95",
                      "fade", "p", "0.001", "0.075", "0.065"])
    munch = w.synth(["synth", "0.12", "sine", "190:110", "fade", "p", "0.004", "0.12", "0.1"])
    save(w, w.mix([(crunch, 0, 1.0), (crunch, 0.12, 0.8), (munch, 0.02, 0.6)]), "eating", gain="-3")


def boop(w):
    # A tap on a flavour the customer did not ask for: a soft, low "boo-boop"
    # falling a little, round and quiet, so it says "not this one" without
    # sounding like a mistake.
    parts = []
    for start, a, b in ((0, 392, 370), (0.15, 330, 294)):
        note = w.synth(["synth", "0.14", "sine", "%d:%d" % (a, b), "sine", "%d:%d" % (a * 2, b * 2),
                        "remix", "1v0.9,2v0.1", "fade", "q", "0.02", "0.14", "0.09", "lowpass", "1200"])
        parts.append((note, start, 1.0 if start == 0 else 0.85))
    save(w, w.fx(w.mix(parts), ["pad", "0", "0.08", "reverb", "15", "60", "20"]), "Boop", gain="-14")


# ------------------------------------------------------------------ voices --
# espeak-ng's voice for each language the game speaks (the string tables'
# codes, content/strings/<code>.json). English goes to content/audio/<name>.ogg,
# every other language to content/audio/<code>/<name>.ogg.
LANGUAGES = {"en": "en-us", "es": "es", "fr": "fr", "de": "de", "pt-BR": "pt-br", "it": "it", "uk": "uk"}

# Every voice line, one row each: its sound name, the speaker (espeak-ng
# variant and pitch), its speed, and its words in every language. A new line
# is one more row here; tools/check_kit.py sounds checks every language has it.
VOICES = [
    ("letsplay", "f3", 80, 1.0, {
        "en": "Let's play!", "es": "¡A jugar!", "fr": "On joue !", "de": "Los geht's!",
        "pt-BR": "Vamos brincar!", "it": "Giochiamo!", "uk": "Граймо!"}),
    ("wohoo", "f4", 90, 1.1, {
        "en": "Woo hoo!", "es": "¡Yuju!", "fr": "Youpi !", "de": "Juhu!",
        "pt-BR": "Iupi!", "it": "Urrà!", "uk": "Юху!"}),
    ("CuteThankYou", "f5", 95, 1.0, {
        "en": "Thank you!", "es": "¡Gracias!", "fr": "Merci !", "de": "Danke!",
        "pt-BR": "Obrigado!", "it": "Grazie!", "uk": "Дякую!"}),
    # Spoken cues of the helping hand, when a step waits for the child.
    ("TapHere", "f3", 82, 0.95, {
        "en": "Tap here!", "es": "¡Toca aquí!", "fr": "Touche ici !", "de": "Tipp hier!",
        "pt-BR": "Toque aqui!", "it": "Tocca qui!", "uk": "Торкнися тут!"}),
    ("DragHere", "f3", 82, 0.95, {
        "en": "Move it over here!", "es": "¡Llévalo aquí!", "fr": "Amène-le ici !", "de": "Schieb es hierher!",
        "pt-BR": "Leve até aqui!", "it": "Portalo qui!", "uk": "Перетягни сюди!"}),
    ("StirHere", "f3", 82, 0.95, {
        "en": "Stir it round and round!", "es": "¡Remueve y da vueltas!", "fr": "Tourne, tourne encore !",
        "de": "Immer rundherum rühren!", "pt-BR": "Mexa, mexa sem parar!", "it": "Gira, gira e rigira!",
        "uk": "Мішай по колу!"}),
    # The play-time reminder's rest picture.
    ("BreakTime", "f2", 70, 0.9, {
        "en": "Time for a little rest!", "es": "¡Hora de descansar un poco!", "fr": "C'est l'heure d'une petite pause !",
        "de": "Zeit für eine kleine Pause!", "pt-BR": "Hora de descansar um pouquinho!", "it": "È ora di una pausa!",
        "uk": "Час трохи відпочити!"}),
    # The popups a child can meet read themselves out (the words are for grown-ups).
    ("SayVideoOffer", "f3", 80, 0.95, {
        "en": "Watch a little video to open it?", "es": "¿Ves un vídeo cortito para abrirlo?",
        "fr": "On regarde une petite vidéo pour l'ouvrir ?", "de": "Ein kleines Video ansehen, um es zu öffnen?",
        "pt-BR": "Quer ver um videozinho para abrir?", "it": "Guardi un piccolo video per aprirlo?",
        "uk": "Переглянеш коротке відео, щоб відкрити?"}),
    ("SayNoVideo", "f3", 80, 0.95, {
        "en": "No video right now. Try again later!", "es": "Ahora no hay vídeo. ¡Prueba más tarde!",
        "fr": "Pas de vidéo pour l'instant. Réessaie plus tard !", "de": "Kein Video da. Versuch es später!",
        "pt-BR": "Sem vídeo agora. Tente mais tarde!", "it": "Niente video adesso. Riprova più tardi!",
        "uk": "Зараз немає відео. Спробуй пізніше!"}),
    ("SayNoInternet", "f3", 80, 0.95, {
        "en": "No internet right now. Try again later!", "es": "Ahora no hay internet. ¡Prueba más tarde!",
        "fr": "Pas d'internet pour l'instant. Réessaie plus tard !",
        "de": "Kein Internet. Versuch es später!", "pt-BR": "Sem internet agora. Tente mais tarde!",
        "it": "Niente internet adesso. Riprova più tardi!", "uk": "Зараз немає інтернету. Спробуй пізніше!"}),
    ("SayLeave", "f3", 80, 0.95, {
        "en": "Do you want to stop playing?", "es": "¿Quieres dejar de jugar?", "fr": "Tu veux arrêter de jouer ?",
        "de": "Möchtest du aufhören zu spielen?", "pt-BR": "Você quer parar de brincar?",
        "it": "Vuoi smettere di giocare?", "uk": "Хочеш припинити гру?"}),
    # The praise, A1 to A13: thirteen different cheers in every language.
    ("A1", "f3", 72, 1.0, {
        "en": "Great job!", "es": "¡Buen trabajo!", "fr": "Bon travail !", "de": "Gut gemacht!",
        "pt-BR": "Bom trabalho!", "it": "Ottimo lavoro!", "uk": "Чудова робота!"}),
    ("A2", "f4", 80, 1.0, {
        "en": "Awesome!", "es": "¡Genial!", "fr": "Génial !", "de": "Toll!",
        "pt-BR": "Demais!", "it": "Grande!", "uk": "Класно!"}),
    ("A3", "f2", 70, 1.0, {
        "en": "Well done!", "es": "¡Muy bien!", "fr": "Bravo !", "de": "Prima!",
        "pt-BR": "Muito bem!", "it": "Ben fatto!", "uk": "Молодець!"}),
    ("A4", "f5", 85, 1.0, {
        "en": "Yummy!", "es": "¡Qué rico!", "fr": "Miam !", "de": "Lecker!",
        "pt-BR": "Que delícia!", "it": "Che buono!", "uk": "Смакота!"}),
    ("A5", "m3", 78, 1.0, {
        "en": "Super!", "es": "¡Súper!", "fr": "Super !", "de": "Super!",
        "pt-BR": "Super!", "it": "Super!", "uk": "Супер!"}),
    ("A6", "f1", 74, 1.0, {
        "en": "Fantastic!", "es": "¡Fantástico!", "fr": "Fantastique !", "de": "Fantastisch!",
        "pt-BR": "Fantástico!", "it": "Fantastico!", "uk": "Фантастика!"}),
    ("A7", "f4", 90, 1.0, {
        "en": "Wow!", "es": "¡Guau!", "fr": "Waouh !", "de": "Wow!",
        "pt-BR": "Uau!", "it": "Wow!", "uk": "Ого!"}),
    ("A8", "f3", 66, 1.0, {
        "en": "Perfect!", "es": "¡Perfecto!", "fr": "Parfait !", "de": "Perfekt!",
        "pt-BR": "Perfeito!", "it": "Perfetto!", "uk": "Ідеально!"}),
    ("A9", "f2", 82, 1.0, {
        "en": "Amazing!", "es": "¡Increíble!", "fr": "Incroyable !", "de": "Klasse!",
        "pt-BR": "Incrível!", "it": "Incredibile!", "uk": "Неймовірно!"}),
    ("A10", "m3", 70, 1.0, {
        "en": "Good work!", "es": "¡Bien hecho!", "fr": "Bien joué !", "de": "Gute Arbeit!",
        "pt-BR": "Mandou bem!", "it": "Bravo!", "uk": "Гарна робота!"}),
    ("A11", "f5", 76, 1.0, {
        "en": "You did it!", "es": "¡Lo lograste!", "fr": "Tu as réussi !", "de": "Geschafft!",
        "pt-BR": "Você conseguiu!", "it": "Ce l'hai fatta!", "uk": "У тебе вийшло!"}),
    ("A12", "f1", 84, 1.0, {
        "en": "Brilliant!", "es": "¡Brillante!", "fr": "Excellent !", "de": "Spitze!",
        "pt-BR": "Brilhante!", "it": "Magnifico!", "uk": "Блискуче!"}),
    ("A13", "f4", 88, 1.0, {
        "en": "Hooray!", "es": "¡Hurra!", "fr": "Hourra !", "de": "Hurra!",
        "pt-BR": "Viva!", "it": "Evviva!", "uk": "Ура!"}),
]


# Every voice line has this loudness (RMS over the whole clip, dBFS); the
# music plays at least 6 dB below it (its volume in the scenes), and ducks
# further while a line sounds. tools/check_kit.py checks both.
VOICE_RMS_DB = -19.0


def rms_db(clip):
    out = subprocess.run(SOX + [clip, "-n", "stats"], capture_output=True, text=True).stderr
    for line in out.splitlines():
        if line.startswith("RMS lev dB"):
            return float(line.split()[3])
    sys.exit("make_sounds: no RMS level for " + clip)


def voice(w, name, text, variant, pitch, speed=1.0, lang="en"):
    """A cheerful, child-like line: espeak-ng, pitched up a little, with a
    touch of room, a light compression, then brought to VOICE_RMS_DB."""
    raw = w.name("v")
    run(["espeak-ng", "-v", LANGUAGES[lang] + "+" + variant, "-p", str(pitch), "-s", "150", "-a", "160", "-w", raw, text])
    clip = w.fx(raw, ["highpass", "110", "pitch", "220", "tempo", "-s", f(speed), "pad", "0.02", "0.12",
                      "reverb", "12", "50", "20", "compand", "0.002,0.15", "6:-70,-70,-36,-20,-20,-12,0,-6",
                      "-2", "-90", "0.004", "gain", "-n", "-1"])
    level = rms_db(clip)
    # A line with one loud syllable (a short exclamation in some languages) is
    # pressed a little harder until it reaches the voices' loudness below -1 dBFS.
    for _ in range(12):
        if level >= VOICE_RMS_DB - 0.05:
            break
        # sox's limiter keeps the raised peaks under full scale; one dB comes off again.
        clip = w.fx(clip, ["gain", "-l", "%.2f" % (VOICE_RMS_DB - level + 2.0), "gain", "-1"])
        level = rms_db(clip)
    if level < VOICE_RMS_DB - 0.05:
        sys.exit("make_sounds: %s is %.2f dB RMS at -1 dBFS peak, below the voices' %.1f" % (name, level, VOICE_RMS_DB))
    save(w, w.fx(clip, ["gain", "%.2f" % (VOICE_RMS_DB - level)]), name if lang == "en" else lang + "/" + name,
         gain=None)


# ------------------------------------------------------------------- music --
BPM_SAMPLES = WORK_RATE // 2       # one beat = 22050 samples (120 beats a minute)
EIGHTH = [BPM_SAMPLES // 2, BPM_SAMPLES - BPM_SAMPLES // 2]  # two eighths make one exact beat

# Melody, one bar of eight eighth notes per string; "-" holds, "." rests.
MELODY = [
    "E5 - G5 - E5 C5 D5 E5", "D5 - B4 - G4 - . G4", "C5 - E5 - A5 - G5 E5", "F5 - E5 D5 C5 - . .",
    "E5 - G5 - C6 - B5 A5", "G5 - D5 - B4 - D5 G5", "A5 - G5 E5 C5 - E5 A5", "G5 - F5 - E5 - D5 -",
    "C6 - G5 - E5 - G5 -", "B5 - G5 - D5 - G5 -", "A5 B5 C6 - A5 - E5 -", "F5 G5 A5 - C6 - A5 -",
    "E5 - G5 - E5 C5 D5 E5", "D5 - B4 - G4 - B4 D5", "C5 - E5 - A5 - G5 -", "F5 - A5 - G5 - D5 -",
]
# Chords per half bar (two beats each).
CHORDS = {
    "C": ["C", "E", "G"], "G": ["G", "B", "D"], "Am": ["A", "C", "E"], "F": ["F", "A", "C"],
}
PROGRESSION = [("C", "C"), ("G", "G"), ("Am", "Am"), ("F", "F")] * 3 + [("C", "C"), ("G", "G"), ("Am", "Am"),
                                                                       ("F", "G")]
PROGRESSION[7] = ("F", "G")   # the end of the first half turns back toward C


def slot_lengths(count):
    return [EIGHTH[i % 2] for i in range(count)]


def note_clip(w, cache, kind, freq, samples, vol):
    """One note rendered into exactly `samples` samples, silent at its end."""
    key = (kind, tuple(round(x, 2) for x in freq) if isinstance(freq, tuple) else round(freq, 2), samples, vol)
    if key in cache:
        return cache[key]
    n = "%ds" % samples
    # sox's fade ends the audio at its stop position, so each note is cut
    # at `stop` and padded with silence back to its slot's exact length.
    stop = {"kick": 5200, "snare": 4400, "hat": 1400}.get(kind, samples - 80)
    stop = max(1, min(stop, samples - 80))
    tail = int(stop * 0.9)
    if kind == "lead":      # marimba-like: fundamental, octave and a soft 4th partial
        fx_ = ["synth", n, "sine", f(freq), "sine", f(freq * 2), "sine", f(freq * 4), "remix", "1v0.7,2v0.22,3v0.08"]
    elif kind == "bass":
        fx_ = ["synth", n, "triangle", f(freq), "sine", f(freq * 2), "remix", "1v0.8,2v0.2", "lowpass", "900"]
        tail = int(stop * 0.7)
    elif kind == "chord":   # freq is a tuple of the three chord notes
        fx_ = ["synth", n] + sum((["pluck", f(x)] for x in freq), []) + ["remix", "1v0.34,2v0.33,3v0.33"]
        tail = int(stop * 0.8)
    elif kind == "kick":
        fx_ = ["synth", n, "sine", "160:45"]
    elif kind == "snare":
        fx_ = ["synth", n, "whitenoise", "sine", "220:160", "remix", "1v0.7,2v0.3", "bandpass", "1800", "2000"]
    elif kind == "hat":
        fx_ = ["synth", n, "whitenoise", "highpass", "7000"]
    elif kind == "rest":
        fx_ = ["synth", n, "sine", "100", "vol", "0"]
    else:
        raise ValueError(kind)
    if kind != "rest":
        fx_ += ["fade", "p", "0.002" if kind != "bass" else "0.006", "%ds" % stop, "%ds" % tail,
                "pad", "0", "%ds" % (samples - stop)]
    clip = w.synth(fx_ + ["vol", f(vol)], "n")
    cache[key] = clip
    return clip


def music(w):
    cache = {}
    bars = len(MELODY)
    eighths = bars * 8
    lengths = slot_lengths(eighths)

    # Lead: tokens become notes lasting over their holds.
    lead = []
    tokens = " ".join(MELODY).split()
    i = 0
    while i < len(tokens):
        j = i + 1
        while j < len(tokens) and tokens[j] == "-":
            j += 1
        samples = sum(lengths[i:j])
        if tokens[i] == ".":
            lead.append(note_clip(w, cache, "rest", 0, samples, 0))
        else:
            lead.append(note_clip(w, cache, "lead", hz(tokens[i]), samples, 0.9))
        i = j

    # Bass: one note per beat: root, fifth, root, third of the half-bar chord.
    bass = []
    chords = []
    for b in range(bars):
        for half in range(2):
            name = PROGRESSION[b][half]
            notes = CHORDS[name]
            root = hz(notes[0] + "2") if notes[0] in ("A", "G", "F") else hz(notes[0] + "3")
            third = root * (2 ** ((4 if name != "Am" else 3) / 12))
            fifth = root * 1.5
            for k, fr in enumerate((root, fifth)):
                bass.append(note_clip(w, cache, "bass", fr if half == 0 or k == 0 else third, BPM_SAMPLES, 0.9))
            # Chord stabs on the off-beats of the half bar: rest, stab, rest, stab.
            tri = tuple(hz(n + "4") for n in notes)
            for k in range(4):
                ln = lengths[(b * 8 + half * 4 + k)]
                chords.append(note_clip(w, cache, "chord", tri, ln, 0.55) if k % 2 else
                              note_clip(w, cache, "rest", 0, ln, 0))

    # Drums: kick on 1 and 3, snare on 2 and 4, hats on every eighth.
    kick, snare, hats = [], [], []
    for e in range(eighths):
        ln = lengths[e]
        pos = e % 8
        kick.append(note_clip(w, cache, "kick", 0, ln, 0.9) if pos in (0, 4) else note_clip(w, cache, "rest", 0, ln, 0))
        snare.append(note_clip(w, cache, "snare", 0, ln, 0.5) if pos in (2, 6) else note_clip(w, cache, "rest", 0, ln, 0))
        hats.append(note_clip(w, cache, "hat", 0, ln, 0.35 if pos % 2 else 0.22))

    voices = [(w.concat(lead, "L"), 0, 0.95), (w.concat(bass, "B"), 0, 0.8), (w.concat(chords, "C"), 0, 0.5),
              (w.concat(kick, "K"), 0, 0.7), (w.concat(snare, "S"), 0, 0.45), (w.concat(hats, "H"), 0, 0.3)]
    song = w.mix(voices)
    total = sum(lengths)
    got = int(run(["soxi", "-s", song]).strip())
    if got != total or total * RATE % WORK_RATE:
        sys.exit("make_sounds: music is %d samples, want %d (a whole number at %d Hz)" % (got, total, RATE))
    save(w, song, "BGSound", gain="-3")


EFFECTS = {
    "click": click, "Click": Click, "Tin": tin, "Ding": ding, "cash register": cash_register,
    "Candies": candies, "Pouring": pouring, "task": task, "Ice scapper": ice_scraper, "DragSound": drag,
    "Toppings": toppings, "eating": eating, "Boop": boop, "BGSound": music,
}


def main():
    args = sys.argv[1:]
    only, langs = set(), set()
    if "--only" in args:
        only = set(args[args.index("--only") + 1:])
        args = args[:args.index("--only")]
    while args and args[0] == "--lang" and len(args) > 1:
        langs.add(args[1])
        args = args[2:]
    if args or langs - set(LANGUAGES):
        sys.exit("usage: make_sounds.py [--lang CODE ...] [--only NAME ...] (languages: %s)" % " ".join(LANGUAGES))
    for tool in ("sox", "soxi", "espeak-ng"):
        if not shutil.which(tool):
            sys.exit("make_sounds: %s is missing (run tools/ensure_tools.sh)" % tool)
    tmp = tempfile.mkdtemp(prefix="chilly-sounds-")
    try:
        w = Work(tmp)
        for name, fn in EFFECTS.items():
            if (not only and not langs) or name in only:
                fn(w)
        for name, variant, pitch, speed, words in VOICES:
            if only and name not in only:
                continue
            for lang in LANGUAGES:
                if not langs or lang in langs:
                    voice(w, name, words[lang], variant, pitch, speed, lang)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
