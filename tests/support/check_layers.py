#!/usr/bin/env python3
"""Checks that no source folder includes a header of a folder above it
(the layers HACKING.md draws).

The layers, lowest first; a folder may include its own headers and those of
any folder listed before it. Folders on one line share a layer and do not
include each other.
"""
import os
import re
import sys

LAYERS = [
    ["platform"],
    ["base"],
    ["pluginhost"],
    ["editor"],
    ["pluginui"],
    ["panes"],
    ["workspace", "rundebug", "settings"],
    ["scripting"],
    ["app"],
]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z]+)/')


def rank_of():
    ranks = {}
    for rank, folders in enumerate(LAYERS):
        for folder in folders:
            ranks[folder] = rank
    return ranks


def faults(root):
    ranks = rank_of()
    found = []
    for folder, rank in ranks.items():
        for base, _, names in os.walk(os.path.join(root, folder)):
            for name in sorted(names):
                if not name.endswith((".h", ".hpp", ".cpp")):
                    continue
                path = os.path.join(base, name)
                with open(path, encoding="utf-8", errors="replace") as source:
                    for number, line in enumerate(source, 1):
                        match = INCLUDE.match(line)
                        if not match or match.group(1) not in ranks:
                            continue
                        target = match.group(1)
                        if target != folder and ranks[target] >= rank:
                            found.append(f"{os.path.relpath(path, root)}:{number}: {folder}/ includes {target}/")
    return found


if __name__ == "__main__":
    problems = faults(sys.argv[1] if len(sys.argv) > 1 else ".")
    for problem in problems:
        print(problem)
    sys.exit(1 if problems else 0)
