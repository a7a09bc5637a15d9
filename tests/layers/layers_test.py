#!/usr/bin/env python3
"""The layer check on copies of this checkout's src/ with one forbidden line
added: each kind of hole is reported with its file, line and rule, and nothing
else is; the allowed spellings next to them pass."""

import os
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True
import check_layers  # noqa: E402

# (file under src/, the lines it holds, the line and rule the check must report; None: allowed)
CASES = [
    # a backend reached from game code, by either spelling
    ("order/Probe.cpp", ['#include "../platform/backends/sdl/SdlRenderer.h"'],
     (1, "src/order/ (game) may not include src/platform/backends/sdl/ (backend)")),
    ("order/Probe.cpp", ['#include <vector>', '#include "platform/backends/desktop/CurlHttpClient.h"'],
     (2, "src/order/ (game) may not include src/platform/backends/desktop/ (backend)")),
    # a library's header in game code, angle, quoted or probed
    ("order/Probe.cpp", ['#include <SDL2/SDL.h>'], (1, "may not include sdl headers")),
    ("process/Probe.h", ['#include <box2d/box2d.h>'], (1, "may not include box2d headers")),
    ("menus/Probe.cpp", ['#include <sqlite3.h>'], (1, "may not include sqlite headers")),
    ("promo/Probe.cpp", ['#include <curl/curl.h>'], (1, "may not include curl headers")),
    ("promo/Probe.cpp", ['#include <httplib.h>'], (1, "in no group of docs/layers.md")),
    ("shell/Probe.cpp", ['#include "SDL.h"'], (1, "may not include sdl headers")),
    ("shell/Probe.cpp", ['#if __has_include(<SDL2/SDL.h>)', '#endif'], (1, "may not include sdl headers")),
    ("order/Probe.cpp", ['#include <unistd.h>'], (1, "may not include posix headers")),
    # the engine reaching up into the game or the app
    ("platform/render/Probe.cpp", ['#include "shell/SceneFlow.h"'],
     (1, "src/platform/render/ (engine) may not include src/shell/ (game)")),
    ("platform/core/Probe.cpp", ['#include "../../app/Options.h"'],
     (1, "src/platform/core/ (engine) may not include src/app/ (app)")),
    ("platform/backends/sqlite/Probe.cpp", ['#include "../../../game/GameComponents.h"'],
     (1, "(backend) may not include src/game/ (game)")),
    # a folder including what its README does not allow
    ("promo/Probe.cpp", ['#include "order/LevelSelection.h"'],
     (1, "src/promo/ may not include src/order/LevelSelection.h: not in src/promo/README.md's May include")),
    ("shell/Probe.cpp", ['#include "process/SpoonMixing.h"'], (1, "not in src/shell/README.md's May include")),
    ("eating/Probe.cpp", ['#include "../menus/RateGame.h"'], (1, "not in src/eating/README.md's May include")),
    ("platform/clock/Probe.cpp", ['#include "platform/core/Engine.h"'],
     (1, "not in src/platform/clock/README.md's May include")),
    ("platform/backends/sqlite/Probe.cpp", ['#include "../sdl/Offscreen.h"'],
     (1, "not in src/platform/backends/sqlite/README.md's May include")),
    # a folder the table does not know
    ("newpart/Probe.cpp", ['#include <vector>'], (None, "its folder has no row in docs/layers.md")),
    # allowed: the standard library, JSON, the engine, a folder's own header, what the README names
    ("order/Probe.cpp", ['#include <vector>', '#include <nlohmann/json.hpp>', '#include "platform/core/Engine.h"',
                         '#include "LevelSelection.h"', '#include "../shell/SceneFlow.h"',
                         '#include "menus/RateGame.h"'], None),
    ("shell/Probe.cpp", ['#include "process/IceCreamMakingProcess.h"'], None),
    ("platform/physics/Probe.cpp", ['#include <box2d/box2d.h>', '#include "../core/Engine.h"'], None),
    ("app/Probe.cpp", ['#include <SDL2/SDL.h>', '#include "platform/backends/sdl/Offscreen.h"',
                       '#include "order/LevelSelection.h"'], None),
]


def copy_tree(tmp):
    shutil.copytree(os.path.join(ROOT, "src"), os.path.join(tmp, "src"))
    os.makedirs(os.path.join(tmp, "docs"))
    shutil.copy(os.path.join(ROOT, "docs", "layers.md"), os.path.join(tmp, "docs"))


def main():
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        copy_tree(tmp)
        base = check_layers.check(tmp)
        if base:
            failures.append("the copy of src/ is not clean: %s" % base[:3])
        for rel, lines, want in CASES:
            path = os.path.join(tmp, "src", rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write("\n".join(lines) + "\n")
            got = check_layers.check(tmp)
            os.remove(path)
            if want is None:
                if got:
                    failures.append("src/%s: allowed lines reported: %s" % (rel, got))
                continue
            line, rule = want
            where = "src/%s:%d: " % (rel, line) if line else "src/%s: " % rel
            if len(got) != 1 or not got[0].startswith(where) or rule not in got[0]:
                failures.append("src/%s: want one report at %s... %r, got %s" % (rel, where, rule, got))
    for f in failures:
        print("layers test:", f)
    print("layers test: %s" % ("FAILED" if failures else "ok (%d cases)" % len(CASES)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
