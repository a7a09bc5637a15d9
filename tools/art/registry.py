"""The list of sprites the kit makes. Each area module registers its sprites
here with their pixel size and optional engine metadata (pivot, border)."""

SPRITES = {}


def register(name, w, h, draw, pivot=None, border=None, ppu=None):
    """name: sprite name (path under content/art without .png);
    w, h: canvas size in px (100 px per world unit, UI at 1080x1920);
    draw: function(doc) that paints the sprite;
    pivot/border/ppu: only when they differ from the engine's defaults.
    A pivot is (x, y) as fractions of the width and height measured from
    the bottom-left corner (x right, y up, like world units); a border is
    (left, bottom, right, top) in pixels."""
    if name in SPRITES:
        raise ValueError("sprite registered twice: " + name)
    meta = {}
    if pivot is not None:
        meta["pivot"] = list(pivot)
    if ppu is not None:
        meta["ppu"] = ppu
    if border is not None:
        meta["border"] = list(border)
    SPRITES[name] = dict(w=w, h=h, draw=draw, meta=meta)


def sprite(name, w, h, **meta):
    """Decorator form of register for one-off sprites."""
    def deco(fn):
        register(name, w, h, fn, **meta)
        return fn
    return deco
