#!/usr/bin/env python3
"""Draws the program's images (splash, pane page icons, breakpoint markers) as PNG files.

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

def tool(x, y):
    # The stand-in picture of a plugin tool without an image of its own: a
    # blue rounded square with a light quill stroke.
    if (x in (0, 15)) and (y in (0, 15)):
        return (0, 0, 0, 0)
    if abs(x + y - 15) <= 1 and 3 <= x <= 12:
        return (240, 240, 236, 255)
    return mix((52, 98, 160), (92, 142, 196), y / 15.0) + (255,)


if __name__ == "__main__":
    write_png(os.path.join(HERE, "image", "splashscreen.png"), 480, 300, splash)
    write_png(os.path.join(HERE, "Quillmere.png"), 16, 16, tool)
    for name, (colour, shape) in ICONS.items():
        write_png(os.path.join(HERE, "image", "pane", name + ".png"), 16, 16, icon(colour, shape))
    for name, (colour, shape) in MARKERS.items():
        write_png(os.path.join(HERE, "image", "marker", name + ".png"), 12, 12, icon(colour, shape))
