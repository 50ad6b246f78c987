# SPDX-License-Identifier: GPL-3.0-or-later
"""Finds the program's icon in a screenshot of a panel: a square patch of the icon's blue (from
about (39, 91, 184) to (79, 139, 224)) with the orange dot in its lower right quarter. Prints
"X Y SIZE" of each one found (centre and size, in the picture's coordinates), the rightmost
first; nothing when there is none.

    convert shot.png -crop WxH+X+Y +repage -depth 8 ppm:- | python3 find_icon.py
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from ppm import read_ppm  # noqa: E402


def icon_blue(r, g, b):
    return b >= 150 and r <= 110 and 70 <= g <= 170 and b - r >= 90 and b - g >= 40


def orange(r, g, b):
    return r >= 190 and 110 <= g <= 200 and b <= 110


def main():
    width, height, pixels = read_ppm(sys.stdin.buffer.read())
    mask = bytearray(width * height)
    for i in range(width * height):
        r, g, b = pixels[3 * i], pixels[3 * i + 1], pixels[3 * i + 2]
        mask[i] = icon_blue(r, g, b)
    found = []
    seen = bytearray(width * height)
    for start in range(width * height):
        if not mask[start] or seen[start]:
            continue
        seen[start] = 1
        stack, count = [start], 0
        x0, y0, x1, y1 = width, height, -1, -1
        while stack:
            i = stack.pop()
            count += 1
            x, y = i % width, i // width
            x0, y0, x1, y1 = min(x0, x), min(y0, y), max(x1, x), max(y1, y)
            for n in (i - 1 if x else -1, i + 1 if x + 1 < width else -1, i - width, i + width):
                if 0 <= n < width * height and mask[n] and not seen[n]:
                    seen[n] = 1
                    stack.append(n)
        w, h = x1 - x0 + 1, y1 - y0 + 1
        # A square patch, most of it blue (the white letter and the dot cut into it).
        if w < 8 or h < 8 or not 0.7 <= w / h <= 1.4 or count < 0.4 * w * h:
            continue
        dot = any(
            orange(*pixels[3 * (y * width + x) : 3 * (y * width + x) + 3])
            for y in range(y0 + h // 2, y1 + 1)
            for x in range(x0 + w // 2, x1 + 1)
        )
        if dot:
            found.append(((x0 + x1) // 2, (y0 + y1) // 2, max(w, h)))
    for x, y, size in sorted(found, reverse=True):
        print(x, y, size)


main()
