#!/usr/bin/env python3
"""Checks that no source folder reaches a folder above it in the layers of
layers.txt: neither by including one of its headers nor by declaring one of
its classes ahead (which hides the same dependency from the include check).

A folder may use its own headers and those of any layer listed before it;
folders of one layer do not use each other. A folder beside the layers
("modules: platform") uses itself and the folders it lists only.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z]+)/')
FORWARD = re.compile(r"^\s*(?:class|struct)\s+(\w+)\s*;")
DEFINITION = re.compile(r"^(?:class|struct)\s+(\w+)\b(?!.*;\s*$)")
SOURCES = (".h", ".hpp", ".cpp")

# Declarations ahead that are known and owned by another change, each with
# why it still stands: (file, class).
KNOWN = set()


def read_layers(root):
    """The folders each folder may use, from layers.txt."""
    allowed = {}
    below = set()
    with open(os.path.join(root, "layers.txt"), encoding="utf-8") as layers:
        for line in layers:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            if ":" in line:
                folder, uses = line.split(":", 1)
                allowed[folder.strip()] = set(uses.split()) | {folder.strip()}
                continue
            for folder in line.split():
                allowed[folder] = below | {folder}
            below = below | set(line.split())
    return allowed


def sources_of(root, folder):
    for base, _, names in os.walk(os.path.join(root, folder)):
        for name in sorted(names):
            if name.endswith(SOURCES):
                yield os.path.join(base, name)


def lines_of(path):
    with open(path, encoding="utf-8", errors="replace") as source:
        yield from enumerate(source, 1)


def owners(root, folders):
    """The folder that defines each class, for classes defined once."""
    found = {}
    for folder in folders:
        for path in sources_of(root, folder):
            if not path.endswith((".h", ".hpp")):
                continue
            for _, line in lines_of(path):
                match = DEFINITION.match(line)
                if match:
                    found.setdefault(match.group(1), set()).add(folder)
    return {name: where.pop() for name, where in found.items() if len(where) == 1}


def faults(root):
    allowed = read_layers(root)
    owner = owners(root, allowed)
    found = []
    excused = set()
    for folder, uses in allowed.items():
        for path in sources_of(root, folder):
            relative = os.path.relpath(path, root)
            for number, line in lines_of(path):
                match = INCLUDE.match(line)
                if match and match.group(1) in allowed and match.group(1) not in uses:
                    found.append(f"{relative}:{number}: {folder}/ includes {match.group(1)}/")
                match = FORWARD.match(line)
                if not match:
                    continue
                target = owner.get(match.group(1))
                if not target or target in uses:
                    continue
                if (relative, match.group(1)) in KNOWN:
                    excused.add((relative, match.group(1)))
                else:
                    found.append(f"{relative}:{number}: {folder}/ declares {match.group(1)} of {target}/")
    # A known declaration that is gone would later excuse a new one.
    for relative, name in sorted(KNOWN - excused):
        found.append(f"{relative}: no longer declares {name}: drop it from KNOWN in {os.path.basename(__file__)}")
    return found


def report(problems):
    """Prints each problem; the exit status: 1 when there is one."""
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(report(faults(sys.argv[1] if len(sys.argv) > 1 else ".")))
