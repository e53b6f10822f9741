#!/usr/bin/python3
"""Measures, from the pixels of a screenshot of the main window, the WCAG contrast of the
credit line's words against the window and of both glyphs' strokes against their button face.

Usage: shot_contrast.py SHOT.png SCALE GLYPH-FOLDER light|dark

The last argument is the scheme the window must show, told by its background, so that a scheme
that was not applied cannot pass for one.

Thresholds: 4.5 : 1 for the credit line's words (WCAG 2, small text) and 3 : 1 for the glyph
pixels that border the face (WCAG 2.1's non-text contrast for graphics). At scale 2 the glyphs
must be the 32 x 32 pictures, pixel for pixel."""
import subprocess
import sys
from collections import Counter

CREDIT_CONTRAST = 4.5
GLYPH_CONTRAST = 3.0
# Window layout at its opening size: each button's left, top, width and height.
BUTTONS = {"encode": (416, 8, 97, 21), "copy": (416, 68, 97, 21)}
CREDIT_HEIGHT = 15


def read_image(path):
    data = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True,
                          capture_output=True).stdout
    fields, offset = [], 0
    while len(fields) < 4:  # magic, width, height, maximum, each followed by white space
        end = offset
        while data[end] not in b" \t\n\r":
            end += 1
        fields.append(data[offset:end])
        offset = end + 1
    width, height = int(fields[1]), int(fields[2])
    pixels = [tuple(data[offset + 3 * i: offset + 3 * i + 3]) for i in range(width * height)]
    return width, height, [pixels[y * width:(y + 1) * width] for y in range(height)]


def luminance(rgb):
    def linear(c):
        c /= 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)))
    return (lb + 0.05) / (la + 0.05)


def differs(a, b):
    return sum((x - y) ** 2 for x, y in zip(a, b)) > 24 ** 2


def is_link_blue(rgb):
    return rgb[2] - max(rgb[0], rgb[1]) > 40


def strongest(pixels, background):
    return max(pixels, key=lambda p: contrast(p, background)) if pixels else None


def credit_words(rows, scale):
    """Each word of the credit line: its columns, its strongest pixel of the text's colour and
    its strongest of the link's blue (None where it has none)."""
    strip = rows[-CREDIT_HEIGHT * scale:]
    background = Counter(p for row in strip for p in row).most_common(1)[0][0]
    columns = [[row[x] for row in strip if differs(row[x], background)]
               for x in range(len(strip[0]))]
    words, current, gap = [], [], 0
    for x, ink in enumerate(columns + [[]] * (4 * scale)):
        if ink:
            current.append((x, ink))
            gap = 0
        elif current:
            gap += 1
            if gap >= 3 * scale:  # wider than a letter's gap, narrower than a space
                words.append(current)
                current = []
    measured = []
    for word in words:
        ink = [p for _, column in word for p in column]
        measured.append((word[0][0], word[-1][0],
                         strongest([p for p in ink if not is_link_blue(p)], background),
                         strongest([p for p in ink if is_link_blue(p)], background)))
    return background, measured


def glyph_mask(path):
    width, height, rows = read_image(path)
    key = rows[height - 1][0]
    return width, [[p != key for p in row] for row in rows]


def find_glyph(rows, button, size, mask, scale):
    """The offset in the button at which the glyph's opaque pixels best match the ink there."""
    left, top, width, height = (v * scale for v in button)
    face = Counter(rows[top + height // 2][left + 4 * scale:left + width - 4 * scale])
    face = face.most_common(1)[0][0]
    best = None
    for y in range(top, top + height - size + 1):
        for x in range(left, left + width - size + 1):
            agree = sum(mask[j][i] == differs(rows[y + j][x + i], face)
                        for j in range(size) for i in range(size))
            if not best or agree > best[0]:
                best = (agree, x, y)
    return best


def glyph_strokes(rows, x, y, size, mask):
    """Contrast of each opaque pixel next to a transparent one against the face seen there."""
    ratios = []
    for j in range(size):
        for i in range(size):
            if not mask[j][i]:
                continue
            beside = [rows[y + j + dj][x + i + di] for di, dj in ((1, 0), (-1, 0), (0, 1), (0, -1))
                      if 0 <= i + di < size and 0 <= j + dj < size and not mask[j + dj][i + di]]
            if beside:
                face = tuple(sum(c) / len(beside) for c in zip(*beside))
                ratios.append(contrast(rows[y + j][x + i], face))
    return ratios


def main():
    shot, scale, glyphs, scheme = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
    _, _, rows = read_image(shot)
    failed = False

    background, words = credit_words(rows, scale)
    dark = contrast(background, (255, 255, 255)) > contrast(background, (0, 0, 0))
    if dark != (scheme == "dark"):
        print(f"the window's background #{bytes(background).hex()} is not {scheme}")
        failed = True
    for first, last, text, link in words:
        for what, ink in (("text", text), ("link", link)):
            if ink:
                ratio = contrast(ink, background)
                print(f"credit word at x {first}-{last}, {what}: #{bytes(ink).hex()} on "
                      f"#{bytes(background).hex()}, {ratio:.2f} : 1")
                failed |= ratio < CREDIT_CONTRAST
    links = [w for w in words if w[3]]
    if len(words) < 3 or len(links) != 1:
        print(f"credit line: {len(words)} words, {len(links)} with the link's blue; expected one")
        failed = True

    for name, button in BUTTONS.items():
        picture = f"{glyphs}/{name}.xpm" if scale == 1 else f"{glyphs}/{name}-32.xpm"
        size, mask = glyph_mask(picture)
        agree, x, y = find_glyph(rows, button, size, mask, scale)
        ratios = sorted(glyph_strokes(rows, x, y, size, mask))
        print(f"{name} glyph at {x},{y}: {agree} of {size * size} pixels match {picture}; "
              f"stroke contrast min {ratios[0]:.2f}, median {ratios[len(ratios) // 2]:.2f} : 1")
        failed |= ratios[0] < GLYPH_CONTRAST
        failed |= agree < size * size * 0.98
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
