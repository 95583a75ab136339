#!/usr/bin/env python3
"""Checks that one place knows how a test asks the program for what no user
wants (platform/TestsOnly.h: a work held, a listing held back, boxes logged):

- the names of its variables are spelt there only: the program, the modules,
  the tests and the benchmarks take them from there;
- the program reads its environment nowhere else, but for the variables a
  user sets (KNOWN);
- the status line knows nothing of a test: it reads no variable, writes for
  no test and needs no frame.
"""
import os
import re
import sys

sys.dont_write_bytecode = True
from check_layers import read_layers, report  # noqa: E402

PLACE = "platform/TestsOnly.h"
PREFIX = "QUILLMERE_TESTS_ONLY_"
SPELLING = re.compile(r'"(' + PREFIX + r'\w*)"')
READS = re.compile(r"\b(?:getenv|secure_getenv|wxGetEnv|environ)\b")
SOURCES = (".h", ".hpp", ".cpp", ".lua", ".py", ".txt", ".cmake", ".sh", ".xml")
SKIPPED = (".git", "build")

# The program's reads of its environment that are the user's to set, each
# with why: (file).
KNOWN = {
    "base/AppPaths.cpp",  # XDG_CONFIG_HOME, XDG_DATA_HOME and HOME
    "rundebug/CommandLine.cpp",  # PATH, where the commands of a build are found
    "rundebug/DebuggingManager.cpp",  # the debugger's port, a user's choice
    "app/ScopedGlProbeOff.cpp",  # GDK_GL, left as the user set it
    "platform/TestsOnly.cpp",  # the one place
}

# What the status line must not hold.
STATUS_LINE = ("app/StatusLine.h", "app/StatusLine.cpp")
NOT_IN_STATUS_LINE = ("TestHold", "TestsOnly", "getenv", "app/MainFrm.h", "CloseButtonOf", PREFIX)


def text_of(path):
    with open(path, encoding="utf-8", errors="replace") as source:
        return source.read()


def files_under(root):
    for base, folders, names in os.walk(root):
        folders[:] = sorted(f for f in folders if not f.startswith(SKIPPED))
        for name in sorted(names):
            if name.endswith(SOURCES):
                yield os.path.relpath(os.path.join(base, name), root)


def faults(root):
    found = []
    place = os.path.join(root, PLACE)
    names = SPELLING.findall(text_of(place)) if os.path.exists(place) else []
    if not names:
        found.append(f"{PLACE}: names no variable beginning {PREFIX}")
    program = set(read_layers(root))
    for relative in files_under(root):
        if relative == PLACE or os.path.basename(relative) == os.path.basename(__file__):
            continue
        text = text_of(os.path.join(root, relative))
        if PREFIX in text:
            found.append(f"{relative}: spells a variable of {PLACE}: take it from there")
        folder = relative.split(os.sep, 1)[0]
        if folder in program and relative.endswith((".h", ".hpp", ".cpp")) and relative not in KNOWN:
            for number, line in enumerate(text.splitlines(), 1):
                if READS.search(line):
                    found.append(f"{relative}:{number}: reads the environment: a test's ask goes through {PLACE}")
    for relative in STATUS_LINE:
        text = text_of(os.path.join(root, relative))
        for trace in NOT_IN_STATUS_LINE:
            if trace in text:
                found.append(f"{relative}: holds {trace}: the status line knows nothing of a test")
    return found


if __name__ == "__main__":
    sys.exit(report(faults(sys.argv[1] if len(sys.argv) > 1 else ".")))
