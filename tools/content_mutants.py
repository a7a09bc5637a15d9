#!/usr/bin/env python3
"""Content mutants: copies of content/ with one component field removed, given a
value of another kind, or renamed, each started as `chillyrolls --headless
--autoplay 1`. Every mutant must either refuse to start (exit 3) with a message
naming the field, or play the whole visit (exit 0); anything else is listed.

  tools/content_mutants.py [--binary build/asan/chillyrolls] [--count 300]
                           [--seed 1] [--jobs 4] [--keep DIR]

Prints one line per mutant that is neither, then the counts. Exit 1 when any
mutant is neither. The mutants are drawn at random (seeded) from every field
of every component of scenes/*.json and resources/*.json.
"""
import argparse
import concurrent.futures
import copy
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


def sites(content):
    """(file, path to the component, field) for every field of every component."""
    out = []
    for folder in ("scenes", "resources"):
        for f in sorted((content / folder).glob("*.json")):
            if f.name == "build.json":
                continue
            doc = json.loads(f.read_text())

            def walk(obj, path):
                for ci, comp in enumerate(obj.get("components", [])):
                    for key in comp:
                        if key not in ("type", "enabled"):
                            out.append((f"{folder}/{f.name}", path + [("components", ci)], key))
                for chi, child in enumerate(obj.get("children", [])):
                    walk(child, path + [("children", chi)])

            for oi, obj in enumerate(doc.get("objects", [])):
                walk(obj, [("objects", oi)])
    return out


def is_reference(content, site):
    """Whether the field's value names objects (an object path of its file or a resource)."""
    doc = json.loads((content / site[0]).read_text())
    node = doc
    for key, index in site[1]:
        node = node[key][index]
    value = node[site[2]]
    roots = {o.get("name") for o in doc.get("objects", [])}
    items = value if isinstance(value, list) else [value]
    return bool(items) and all(isinstance(v, str) and (v.startswith("@") or v.split("/")[0] in roots) for v in items)


def other_kind(value, rng):
    """A value of another JSON kind than `value`."""
    choices = [7, -3.5, "x", True, None, [], {}, [1, 2, 3], "Nothing/There"]
    kind = type(value)
    pool = [c for c in choices if type(c) is not kind and not (isinstance(value, (int, float)) and isinstance(c, (int, float)) and not isinstance(c, bool))]
    return copy.deepcopy(rng.choice(pool))


def mutate(doc, site, how, rng):
    node = doc
    for key, index in site[1]:
        node = node[key][index]
    field = site[2]
    if how == "removed":
        del node[field]
        return "removed"
    if how == "retyped":
        new = other_kind(node[field], rng)
        node[field] = new
        return f"retyped to {json.dumps(new)}"
    renamed = field + "s" if rng.random() < 0.5 else field[:1].swapcase() + field[1:]
    node[renamed] = node.pop(field)
    return f"renamed to {renamed}"


def describe(doc, site):
    node, names = doc, []
    for key, index in site[1]:
        node = node[key][index]
        if key != "components":
            names.append(node.get("name", "?"))
        else:
            names.append(f"[{node.get('type', '?')}]")
    return f"{site[0]}: {'/'.join(n for n in names if not n.startswith('['))} {names[-1]}.{site[2]}"


def make_copy(content, into):
    for top in ("scenes", "resources", "animations"):
        if (content / top).exists():
            shutil.copytree(content / top, into / top)
    if (content / "settings.json").exists():
        shutil.copy(content / "settings.json", into / "settings.json")
    for top in os.listdir(content):
        if top not in ("scenes", "resources", "animations", "settings.json"):
            os.symlink(content / top, into / top)


def run_one(args, content, n, site, how, seed):
    rng = random.Random(seed)
    with tempfile.TemporaryDirectory(prefix="chilly-mutant-") as tmp:
        tmp = Path(tmp)
        copy_dir = tmp / "content"
        copy_dir.mkdir()
        make_copy(content, copy_dir)
        f = copy_dir / site[0]
        doc = json.loads(f.read_text())
        where = describe(doc, site)
        what = mutate(doc, site, how, rng)
        f.write_text(json.dumps(doc))
        cmd = [args.binary, "--headless", "--autoplay", "1", "--seed", "1", "--offline", "--content", str(copy_dir)]
        try:
            p = subprocess.run(cmd, capture_output=True, text=True, timeout=args.timeout)
            code, out = p.returncode, p.stdout + p.stderr
        except subprocess.TimeoutExpired as e:
            out = e.stdout or ""
            code, out = "timeout", out.decode(errors="replace") if isinstance(out, bytes) else out
        if code == 3 and "field '" in out:
            verdict = "refused"
        elif code == 0:
            verdict = "played"
        else:
            verdict = "other"
        tail = [l for l in out.splitlines() if l.startswith("chillyrolls:") or "ERROR" in l or "runtime error" in l]
        if args.keep and verdict == "other":
            keep = Path(args.keep) / f"mutant-{n}"
            shutil.copytree(copy_dir, keep, symlinks=True)
        last = tail[-1] if tail else (out.strip().splitlines() or [""])[-1]
        return n, where, what, verdict, code, last


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    default_binary = ROOT / "build" / "release" / "chillyrolls"
    if not default_binary.exists():
        default_binary = ROOT / "build" / "asan" / "chillyrolls"
    ap.add_argument("--binary", default=str(default_binary))
    ap.add_argument("--content", default=str(ROOT / "content"))
    ap.add_argument("--count", type=int, default=300)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--timeout", type=int, default=600)
    ap.add_argument("--keep", help="copy the content of each mutant that is neither into this folder")
    ap.add_argument("--every-reference", action="store_true",
                    help="instead of --count random mutants: remove each reference field in turn")
    args = ap.parse_args()
    content = Path(args.content).resolve()
    all_sites = sites(content)
    rng = random.Random(args.seed)
    plan = []
    if args.every_reference:
        refs = [site for site in all_sites if is_reference(content, site)]
        plan = [(n, site, "removed", n) for n, site in enumerate(refs)]
        args.count = len(plan)
    for n in range(0 if args.every_reference else args.count):
        plan.append((n, rng.choice(all_sites), rng.choice(["removed", "retyped", "renamed"]), rng.randrange(1 << 30)))
    counts = {"refused": 0, "played": 0, "other": 0}
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = {pool.submit(run_one, args, content, *p): p for p in plan}
        for fut in concurrent.futures.as_completed(futures):
            try:
                n, where, what, verdict, code, last = fut.result()
            except Exception as e:  # a mutant the script itself could not make
                p = futures[fut]
                n, where, what, verdict, code, last = p[0], f"{p[1][0]} {p[1][2]}", p[2], "other", "-", repr(e)
            counts[verdict] += 1
            if verdict == "other":
                print(f"mutant {n}: {where} {what}: exit {code}: {last}", flush=True)
    print(f"mutants {args.count}: refused with a named field {counts['refused']}, played a whole visit "
          f"{counts['played']}, other {counts['other']} ({len(all_sites)} fields to draw from)")
    return 1 if counts["other"] else 0


if __name__ == "__main__":
    sys.exit(main())
