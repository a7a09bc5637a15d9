#!/usr/bin/env python3
"""Two copies of the game started at the same moment on one data folder, again
and again: exactly one copy must save (its visits all counted in the store's
"NrOfEvents"), and the other must say that it saves nothing.

  tools/two_copies.py [--binary build/asan/chillyrolls] [--rounds 30] [--visits 2]

Half the rounds start on a new folder, half on a folder a player already has.
Prints one line per round that goes wrong, then the counts; exit 1 when any did.
"""
import argparse
import sqlite3
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SAYS = "another copy of the game is using"


def count(folder):
    store = folder / "prefs.sqlite"
    if not store.exists():
        return 0
    with sqlite3.connect(f"file:{store}?mode=ro", uri=True) as db:
        row = db.execute("SELECT value FROM prefs WHERE key = 'NrOfEvents'").fetchone()
        return row[0] if row else 0


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    default_binary = ROOT / "build" / "release" / "chillyrolls"
    if not default_binary.exists():
        default_binary = ROOT / "build" / "asan" / "chillyrolls"
    ap.add_argument("--binary", default=str(default_binary))
    ap.add_argument("--rounds", type=int, default=30)
    ap.add_argument("--visits", type=int, default=2)
    args = ap.parse_args()
    good = 0
    for r in range(args.rounds):
        with tempfile.TemporaryDirectory(prefix="chilly-two-") as tmp:
            folder = Path(tmp) / "data"
            cmd = [args.binary, "--headless", "--offline", "--autoplay", str(args.visits), "--data-dir", str(folder)]
            if r % 2 == 1:  # a player who has played before
                subprocess.run(cmd + ["--seed", "99"], capture_output=True, check=True)
            before = count(folder)
            copies = [subprocess.Popen(cmd + ["--seed", str(r * 2 + i)], stdout=subprocess.PIPE,
                                       stderr=subprocess.PIPE, text=True) for i in range(2)]
            results = [(p.wait(), p.stdout.read() + p.stderr.read()) for p in copies]
            refused = [SAYS in out for _, out in results]
            codes = [code for code, _ in results]
            gained = count(folder) - before
            ok = codes == [0, 0] and sum(refused) == 1 and gained == args.visits
            good += ok
            if not ok:
                print(f"round {r + 1}: exits {codes}, copies that said they save nothing: {sum(refused)}, "
                      f"visits counted {gained} of {args.visits} (the saving copy's)")
    print(f"rounds {args.rounds}: one copy saved and the other said it saves nothing, with every visit of the "
          f"saving copy counted: {good}; other: {args.rounds - good}")
    return 0 if good == args.rounds else 1


if __name__ == "__main__":
    sys.exit(main())
