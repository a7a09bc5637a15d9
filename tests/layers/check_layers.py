#!/usr/bin/env python3
"""Checks every #include under src/ against the layer table (docs/layers.md) and
each folder's README ("May include:").

Usage: check_layers.py [ROOT]   (default: this checkout)

A quoted name is looked up next to the including file, then under src/, as the
compiler does; a name found in neither, and every angle name, is a library's
header: a name without a dot is the C++ standard library (allowed everywhere),
any other must belong to a group the folder's row allows. A header under src/
belongs to the most specific folder with a row in the table. Prints one line
per forbidden include (file:line, the line, the rule it breaks) and exits 1.
"""

import fnmatch
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
IF_HAS = re.compile(r'^\s*#\s*(?:el)?if\s.*__has_include\s*\(\s*([<"])([^>"]+)[>"]')
TICKED = re.compile(r"`([^`]+)`")


class Table:
    def __init__(self, root):
        self.path = os.path.join(root, "docs", "layers.md")
        with open(self.path, encoding="utf-8") as f:
            text = f.read()
        self.layers = {}   # layer: set of layers it may include
        self.folders = {}  # "platform/core/": (layer, set of library groups)
        self.groups = {}   # group: [patterns]
        section = None
        for line in text.splitlines():
            if line.startswith("## "):
                section = line[3:].strip().lower()
                continue
            cells = [c.strip() for c in line.strip().strip("|").split("|")] if line.startswith("|") else []
            if len(cells) < 2 or set(cells[0]) <= set("-: "):
                continue
            a, b, c = (cells + [""])[:3]
            if section == "layers" and a != "layer":
                self.layers[a] = {x.strip() for x in b.split(",") if x.strip()}
            elif section == "folders" and a != "folder":
                self.folders[a.strip("`")] = (b, set(c.split()))
            elif section == "library groups" and a != "group":
                self.groups[a] = TICKED.findall(b)
        if not self.layers or not self.folders or not self.groups:
            raise SystemExit("%s: the layers, folders or library groups table is missing" % self.path)

    def folder_of(self, rel):
        """The row (a folder under src/, with a slash) that holds src/REL, or None."""
        best = None
        for folder in self.folders:
            if rel.startswith(folder) and (best is None or len(folder) > len(best)):
                best = folder
        return best

    def group_of(self, name):
        for group, patterns in self.groups.items():
            if any(fnmatch.fnmatchcase(name, p) for p in patterns):
                return group
        return None


def may_include(root, folder):
    """The backticked paths of the folder's README "May include:" paragraph;
    None when it says "anything"; raises ValueError when there is none."""
    readme = os.path.join(root, "src", folder, "README.md")
    try:
        with open(readme, encoding="utf-8") as f:
            text = f.read()
    except OSError:
        raise ValueError("src/%sREADME.md is missing (every folder says what it may include)" % folder)
    m = re.search(r"^May include:(.*?)(?:\n\s*\n|\Z)", text, re.S | re.M)
    if not m:
        raise ValueError("src/%sREADME.md has no \"May include:\" paragraph" % folder)
    if m.group(1).strip().startswith("anything"):
        return None
    paths = listed(m.group(1))
    for p in paths:
        if not os.path.exists(os.path.join(root, "src", p)):
            raise ValueError("src/%sREADME.md: May include names `%s`, which is not under src/" % (folder, p))
    return paths


def listed(text):
    """The backticked names holding a "/" up to the first full stop, leaving out
    those inside parentheses (the reasons, which may name other folders)."""
    names, depth, ticked, word = [], 0, False, ""
    for i, ch in enumerate(text):
        if ticked:
            if ch == "`":
                ticked = False
                if depth == 0 and "/" in word:
                    names.append(word)
            else:
                word += ch
        elif ch == "`":
            ticked, word = True, ""
        elif ch == "(":
            depth += 1
        elif ch == ")":
            depth = max(0, depth - 1)
        elif ch == "." and depth == 0 and text[i + 1:i + 2] in ("", " ", "\n"):
            break
    return names


def allowed_by_readme(paths, target):
    for p in paths:
        if p.endswith("/"):
            if target.startswith(p) and not (p == "platform/" and target.startswith("platform/backends/")):
                return True
        elif target == p:
            return True
    return False


def check(root):
    table = Table(root)
    src = os.path.join(root, "src")
    problems = []
    readmes = {}
    for dirpath, dirs, files in os.walk(src):
        dirs.sort()
        for name in sorted(files):
            if name.endswith((".md", ".js")):
                continue
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, src).replace(os.sep, "/")
            folder = table.folder_of(rel)
            if folder is None:
                problems.append("src/%s: its folder has no row in docs/layers.md" % rel)
                continue
            layer, libraries = table.folders[folder]
            if folder not in readmes:
                try:
                    readmes[folder] = may_include(root, folder)
                except ValueError as e:
                    readmes[folder] = None if layer == "app" else []
                    problems.append(str(e))
            with open(path, encoding="utf-8", errors="replace") as f:
                lines = f.read().splitlines()
            for number, line in enumerate(lines, 1):
                m = INCLUDE.match(line) or IF_HAS.match(line)
                if not m:
                    continue
                why = rule(root, table, readmes[folder], folder, layer, libraries, dirpath, m.group(1), m.group(2))
                if why:
                    problems.append("src/%s:%d: %s: %s" % (rel, number, line.strip(), why))
    return problems


def rule(root, table, readme, folder, layer, libraries, here, kind, name):
    """Why this include is forbidden, or None."""
    target = None
    if kind == '"':
        for base in (here, os.path.join(root, "src")):
            candidate = os.path.normpath(os.path.join(base, name))
            if os.path.isfile(candidate):
                target = os.path.relpath(candidate, os.path.join(root, "src")).replace(os.sep, "/")
                break
    if target is None:
        if "." not in name:
            return None  # the C++ standard library
        group = table.group_of(name)
        if group is None:
            return "a library header that is in no group of docs/layers.md"
        if "*" in libraries or group in libraries:
            return None
        return "src/%s (%s) may not include %s headers (docs/layers.md allows it: %s)" % (
            folder, layer, group, " ".join(sorted(libraries)) or "none")
    if target.startswith(".."):
        return "reaches outside src/"
    other = table.folder_of(target)
    if other is None:
        return "src/%s is in no folder of docs/layers.md" % target
    if other == folder:
        return None
    other_layer = table.folders[other][0]
    if other_layer not in table.layers.get(layer, ()):
        return "src/%s (%s) may not include src/%s (%s): the %s layer includes only %s" % (
            folder, layer, other, other_layer, layer, ", ".join(sorted(table.layers.get(layer, ()))))
    if readme is not None and not allowed_by_readme(readme, target):
        return "src/%s may not include src/%s: not in src/%sREADME.md's May include" % (folder, target, folder)
    return None


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    problems = check(root)
    for p in problems:
        print(p)
    print("layers: %s" % ("%d forbidden" % len(problems) if problems else "ok"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
