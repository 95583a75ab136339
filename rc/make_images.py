#!/usr/bin/env python3
"""Draws the program's images (splash, pane page icons, tree node, tool and symbol kind icons,
breakpoint markers and the settings dialog's page pictures) as PNG files.

Run once after changing a picture; the PNG files it writes are committed.
Needs nothing beyond the Python standard library.
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a)."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(data)


def mix(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(3))


def splash(x, y):
    # A calm blue band over a light page, with a quill stroke on the left.
    w, h = 480, 300
    top, bottom = (34, 74, 128), (92, 142, 196)
    if y < 96:
        r, g, b = mix(top, bottom, y / 96.0)
        if abs((x - 40) - (96 - y) * 0.9) < 3 and 16 < y < 86:
            r, g, b = (240, 240, 236)
    else:
        r, g, b = mix((250, 250, 247), (232, 234, 238), (y - 96) / float(h - 96))
        if y in (96, 97):
            r, g, b = (210, 170, 60)
    return (r, g, b, 255)


def icon(colour, shape):
    def pixel(x, y):
        inside = shape(x, y)
        if not inside:
            return (0, 0, 0, 0)
        return colour + (255,)
    return pixel


ICONS = {
    "plugins": ((60, 120, 200), lambda x, y: 2 <= x <= 13 and 2 <= y <= 13 and not (5 <= x <= 10 and 5 <= y <= 10)),
    "build": ((200, 120, 40), lambda x, y: (6 <= x <= 9 and 4 <= y <= 14) or (2 <= x <= 13 and 1 <= y <= 4)),
    "searchresult": ((60, 150, 80), lambda x, y: 9 <= (x - 6) ** 2 + (y - 6) ** 2 <= 25 or (9 <= x <= 14 and x - 1 <= y <= x + 1)),
    "context": ((130, 80, 170), lambda x, y: 2 <= x <= 13 and y in (3, 4, 7, 8, 11, 12) and not (y > 10 and x > 9)),
    # The Debug pane's pages.
    "breakpoint": ((200, 40, 40), lambda x, y: (x - 7.5) ** 2 + (y - 7.5) ** 2 <= 36),
    "callstack": ((60, 120, 200), lambda x, y: 2 <= x <= 13 and y in (2, 3, 6, 7, 10, 11) and x >= 2 + y // 4),
    "variable": ((60, 150, 80), lambda x, y: (abs(x - y) <= 1 or abs(x + y - 15) <= 1) and 3 <= y <= 12),
    "thread": ((200, 120, 40), lambda x, y: (x in (4, 5, 10, 11) and 2 <= y <= 13) or (y in (7, 8) and 2 <= x <= 13)),
    "debugrun": ((130, 80, 170), lambda x, y: 3 <= x <= 12 and abs(y - 7.5) <= (x - 3) * 0.6 + 0.5),
}

# The breakpoint markers (12x12): a red disc, and a grey ring for a disabled one.
MARKERS = {
    "breakpoint": ((200, 40, 40), lambda x, y: (x - 5.5) ** 2 + (y - 5.5) ** 2 <= 25),
    "invalid_breakpoint": ((150, 150, 150), lambda x, y: 9 <= (x - 5.5) ** 2 + (y - 5.5) ** 2 <= 25),
}

# The Workspace pane's pages.
WORKSPACE_ICONS = {
    "workspace": ((70, 110, 170), lambda x, y: (1 <= x <= 14 and 3 <= y <= 13) and not (3 <= x <= 12 and 6 <= y <= 11)),
    "symbol": ((170, 90, 40), lambda x, y: abs(x - 7.5) + abs(y - 7.5) <= 6.5 and not abs(x - 7.5) + abs(y - 7.5) <= 3),
    "snippet": ((60, 140, 120), lambda x, y: (2 <= x <= 13 and y in (3, 4)) or (2 <= x <= 9 and y in (7, 8)) or (2 <= x <= 11 and y in (11, 12))),
    "property": ((110, 110, 110), lambda x, y: 2 <= x <= 13 and 2 <= y <= 13 and (y % 4 in (2, 3) or x in (2, 6, 13))),
    "relation": ((150, 60, 140), lambda x, y: (x - 4) ** 2 + (y - 4) ** 2 <= 6 or (x - 11) ** 2 + (y - 11) ** 2 <= 6 or abs(x - y) <= 1),
}

# The solution page's two view tools (their folder is spelled "Pane").
SOLUTION_TOOLS = {
    "application_side_tree": ((60, 100, 160), lambda x, y: x in (3, 4) and 2 <= y <= 13 or (y in (5, 9, 13) and 4 <= x <= 13)),
    "application_side_list": ((60, 100, 160), lambda x, y: 2 <= x <= 13 and y in (3, 4, 7, 8, 11, 12)),
}

# The project tree's node pictures.
TREE_ICONS = {
    "newproject": ((200, 150, 50), lambda x, y: 2 <= x <= 13 and 3 <= y <= 13 and not (4 <= x <= 11 and 6 <= y <= 11)),
    "folder": ((220, 180, 70), lambda x, y: (2 <= x <= 13 and 5 <= y <= 13) or (2 <= x <= 6 and 3 <= y <= 4)),
    "filenew": ((90, 120, 170), lambda x, y: 3 <= x <= 12 and 1 <= y <= 14 and not (x >= 9 and y <= 4 and x - 9 > y - 1)),
}


def tool(x, y):
    # The stand-in picture of a plugin tool without an image of its own: a
    # blue rounded square with a light quill stroke.
    if (x in (0, 15)) and (y in (0, 15)):
        return (0, 0, 0, 0)
    if abs(x + y - 15) <= 1 and 3 <= x <= 12:
        return (240, 240, 236, 255)
    return mix((52, 98, 160), (92, 142, 196), y / 15.0) + (255,)


# The settings dialog's pages: 80x80 pictures on a rounded tile, each with a
# dimmed twin ("-off") shown for the pages that are not selected.
def rounded(x, y, x0, y0, x1, y1, r):
    if not (x0 <= x <= x1 and y0 <= y <= y1):
        return False
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(x, y, cx, cy, r0, r1):
    d = (x - cx) ** 2 + (y - cy) ** 2
    return r0 * r0 <= d <= r1 * r1


def general(x, y):
    import math
    angle = math.atan2(y - 40, x - 40)
    teeth = math.cos(angle * 8) > 0.3 and ring(x, y, 40, 40, 20, 27)
    return (ring(x, y, 40, 40, 9, 21) or teeth) and (220, 224, 232)


def folding(x, y):
    if rounded(x, y, 14, 14, 34, 34, 2) and not rounded(x, y, 17, 17, 31, 31, 1):
        return (235, 235, 240)
    if 18 <= x <= 30 and 23 <= y <= 25:
        return (235, 235, 240)
    if 23 <= x <= 25 and 34 <= y <= 66:
        return (190, 200, 215)
    if 40 <= x <= 66 and y in (23, 24, 35, 36, 47, 48, 59, 60) and not (y > 40 and x > 60):
        return (250, 250, 250)
    return None


def margin(x, y):
    if 12 <= x <= 26 and 10 <= y <= 70:
        if y % 12 in (4, 5, 6) and 16 <= x <= 22:
            return (60, 80, 110)
        return (225, 228, 235)
    if 44 <= x <= 46 and 20 <= y <= 60:
        return (255, 255, 255)
    if 34 <= x <= 68 and y % 12 in (4, 5) and not (40 <= x <= 50 and 18 <= y <= 62):
        return (200, 210, 225)
    return None


def syntax_highlight(x, y):
    rows = ((16, (240, 170, 60), 12, 40), (28, (120, 210, 120), 20, 62), (40, (250, 250, 250), 20, 50),
            (52, (120, 180, 250), 12, 58), (64, (250, 120, 120), 20, 44))
    for top, colour, left, right in rows:
        if top <= y <= top + 5 and left <= x <= right:
            return colour
    return None


def symbolparser(x, y):
    import math
    def brace(x, y, cx, flip):
        dx = (x - cx) * flip
        curve = 4 * math.sin(math.pi * (y - 14) / 52.0)
        point = 5 if abs(y - 40) <= 3 else 0
        return 14 <= y <= 66 and abs(dx + curve - point) <= 2
    if brace(x, y, 24, 1) or brace(x, y, 56, -1):
        return (240, 240, 245)
    if ring(x, y, 40, 40, 0, 5):
        return (250, 200, 80)
    return None


def kb_shortcut(x, y):
    keys = ((12, 22, 36, 46), (44, 22, 68, 46), (12, 50, 68, 62))
    for x0, y0, x1, y1 in keys:
        if rounded(x, y, x0, y0, x1, y1, 4):
            inner = rounded(x, y, x0 + 3, y0 + 3, x1 - 3, y1 - 3, 2)
            return (250, 250, 250) if not inner else (205, 212, 225)
    return None


PAGES = {
    "general": ((70, 110, 170), general),
    "folding": ((60, 140, 110), folding),
    "margin": ((120, 90, 160), margin),
    "syntax-highlight": ((50, 60, 80), syntax_highlight),
    "symbolparser": ((160, 100, 60), symbolparser),
    "kb-shortcut": ((80, 100, 130), kb_shortcut),
}


def page_image(tile, picture, dimmed):
    def pixel(x, y):
        if not rounded(x, y, 2, 2, 77, 77, 12):
            return (0, 0, 0, 0)
        colour = picture(x, y) or mix(tile, (255, 255, 255), 0.15 * (1 - y / 80.0))
        if dimmed:
            grey = int(0.3 * colour[0] + 0.59 * colour[1] + 0.11 * colour[2])
            return mix((grey, grey, grey), (236, 236, 236), 0.45) + (255,)
        return tuple(colour) + (255,)
    return pixel


# Symbol kinds of the symbol view, by image index: a shape per kind and a
# colour per access (public green, private red, protected amber).
PUBLIC, PRIVATE, PROTECTED = (46, 140, 70), (190, 60, 50), (200, 140, 30)


def diamond(x, y):
    return abs(x - 7.5) + abs(y - 7.5) <= 6


def disc(x, y):
    return (x - 7.5) ** 2 + (y - 7.5) ** 2 <= 30


def small_square(x, y):
    return 3 <= x <= 12 and 4 <= y <= 11


def with_key(shape, key):
    """The shape with a small dark marker in its lower right corner."""
    def inside(x, y):
        return shape(x, y) or key(x, y)
    return inside


def braces(x, y):
    return (x in (3, 12) and 2 <= y <= 13) or (y in (2, 13) and (3 <= x <= 5 or 10 <= x <= 12)) or (
        y in (7, 8) and x in (2, 13))


def stack(x, y):
    return 2 <= x <= 13 and y in (2, 3, 6, 7, 10, 11)


def hash_sign(x, y):
    return (x in (5, 6, 10, 11) and 2 <= y <= 13) or (y in (5, 6, 10, 11) and 2 <= x <= 13)


def class_box(x, y):
    return (2 <= x <= 13 and 2 <= y <= 13) and not (5 <= x <= 13 and 5 <= y <= 10)


def tee(x, y):
    return (2 <= x <= 13 and 2 <= y <= 4) or (6 <= x <= 9 and 2 <= y <= 13)


SYMBOL_KINDS = {
    "method_public": (PUBLIC, diamond),
    "method_private": (PRIVATE, diamond),
    "method_protected": (PROTECTED, diamond),
    "class": ((70, 110, 190), class_box),
    "namespace": ((120, 90, 160), braces),
    "enum": ((170, 120, 40), stack),
    "typedef": ((60, 140, 150), tee),
    "preproc": ((110, 110, 110), hash_sign),
    "var_private": (PRIVATE, small_square),
    "var_protected": (PROTECTED, small_square),
    "var_public": (PUBLIC, small_square),
}

# Tools of the symbol and relation views.
DARK = (50, 60, 80)


def line_numbers(x, y):
    # Three numbered rows: a short mark and a line.
    return y in (3, 4, 8, 9, 13) and (2 <= x <= 3 or 6 <= x <= 13) and y != 13 or (y == 13 and 6 <= x <= 13)


def alphabetic(x, y):
    # An "A" over a down arrow.
    a = (y <= 8 and abs(x - 5) * 2 <= y and abs(x - 5) * 2 >= y - 3) or (y == 6 and 3 <= x <= 7)
    arrow = (x == 12 and 2 <= y <= 12) or (y >= 10 and abs(x - 12) <= 13 - y)
    return a or arrow


def type_order(x, y):
    # Three shapes of different kinds in a column.
    return (2 <= x <= 6 and 1 <= y <= 4) or (abs(x - 4) + abs(y - 8) <= 2) or ((x - 4) ** 2 + (y - 13) ** 2 <= 3) \
        or (8 <= x <= 14 and y in (2, 8, 13))


def node(cx, cy):
    return lambda x, y: abs(x - cx) <= 2 and abs(y - cy) <= 2


def caller(x, y):
    # Two callers above pointing down to one function.
    return node(3, 3)(x, y) or node(12, 3)(x, y) or node(7, 12)(x, y) or (x == 7 and 5 <= y <= 9) or (
        y == 6 and 3 <= x <= 12)


def callee(x, y):
    # One function pointing down to two callees.
    return node(7, 3)(x, y) or node(3, 12)(x, y) or node(12, 12)(x, y) or (x == 7 and 5 <= y <= 9) or (
        y == 9 and 3 <= x <= 12)


def c_symbol(x, y):
    # A "C" beside a dot.
    ring = 16 <= (x - 6) ** 2 + (y - 7.5) ** 2 <= 30 and not (x > 7 and 5 <= y <= 10)
    return ring or ((x - 12.5) ** 2 + (y - 7.5) ** 2 <= 3)


def global_definition(x, y):
    # A globe: a circle with a meridian and an equator.
    r = (x - 7.5) ** 2 + (y - 7.5) ** 2
    return 30 <= r <= 42 or (r <= 36 and (x in (7, 8) or y in (7, 8)))


TOOLS = {
    "linenumber": (DARK, line_numbers),
    "alphabetic": (DARK, alphabetic),
    "type": ((70, 110, 190), type_order),
    "relation_caller": ((46, 110, 160), caller),
    "relation_call": ((46, 140, 90), callee),
    "relation_csymbol": ((150, 80, 40), c_symbol),
    "relation_globaldefinition": ((60, 120, 170), global_definition),
}


if __name__ == "__main__":
    write_png(os.path.join(HERE, "image", "splashscreen.png"), 480, 300, splash)
    write_png(os.path.join(HERE, "Quillmere.png"), 16, 16, tool)
    for name, (colour, shape) in ICONS.items():
        write_png(os.path.join(HERE, "image", "pane", name + ".png"), 16, 16, icon(colour, shape))
    for name, (colour, shape) in MARKERS.items():
        write_png(os.path.join(HERE, "image", "marker", name + ".png"), 12, 12, icon(colour, shape))
    for name, (tile, picture) in PAGES.items():
        for suffix, dimmed in (("", False), ("-off", True)):
            write_png(os.path.join(HERE, "image", "config", name + suffix + ".png"), 80, 80,
                      page_image(tile, picture, dimmed))
    for name, (colour, shape) in SYMBOL_KINDS.items():
        write_png(os.path.join(HERE, "image", "codecompletion", name + ".png"), 16, 16, icon(colour, shape))
    for name, (colour, shape) in TOOLS.items():
        write_png(os.path.join(HERE, "image", "Pane", name + ".png"), 16, 16, icon(colour, shape))
    for name, (colour, shape) in WORKSPACE_ICONS.items():
        write_png(os.path.join(HERE, "image", "pane", name + ".png"), 16, 16, icon(colour, shape))
    for name, (colour, shape) in SOLUTION_TOOLS.items():
        write_png(os.path.join(HERE, "image", "Pane", name + ".png"), 16, 16, icon(colour, shape))
    for name, (colour, shape) in TREE_ICONS.items():
        write_png(os.path.join(HERE, "image", "16x16", name + ".png"), 16, 16, icon(colour, shape))
