#!/usr/bin/env python3
"""Turns a terminal screen captured with `tmux capture-pane -e -p` into a PNG.

    docs/ansi_to_png.py CAPTURE.ans OUT.png [COLUMNS ROWS]

The capture is read as a grid of cells (character, foreground, background),
following the SGR colour sequences tmux writes; colours are shown in the
VGA text-mode palette, the one the program's DOS colours come from. Block
and line-drawing characters are drawn as geometry so that boxes join up
from cell to cell; every other character is drawn with DejaVu Sans Mono.
The picture is written by ImageMagick's `convert` from a drawing (MVG) made
here.

Needs python3, ImageMagick and fonts-dejavu-core. Only the README's
screenshot uses it; no test depends on it.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"
CELL_WIDTH = 12
CELL_HEIGHT = 24
POINT_SIZE = 20
BASELINE = 19  # pixels from the top of a cell
LINE = 2  # thickness of a drawn line, pixels
DOUBLE_GAP = 3  # distance of each line of a double line from the middle

# The VGA palette in ANSI order (0 black, 1 red, 2 green, 3 brown, ...).
PALETTE = [
    "#000000", "#AA0000", "#00AA00", "#AA5500", "#0000AA", "#AA00AA", "#00AAAA", "#AAAAAA",
    "#555555", "#FF5555", "#55FF55", "#FFFF55", "#5555FF", "#FF55FF", "#55FFFF", "#FFFFFF",
]
DEFAULT_FG = 7
DEFAULT_BG = 0


def xterm_colour(index):
    """The colour of an index of the 256-colour table."""
    if index < 16:
        return PALETTE[index]
    if index < 232:
        index -= 16
        levels = [0, 95, 135, 175, 215, 255]
        r, g, b = levels[index // 36], levels[(index // 6) % 6], levels[index % 6]
        return "#%02X%02X%02X" % (r, g, b)
    grey = 8 + 10 * (index - 232)
    return "#%02X%02X%02X" % (grey, grey, grey)


class Pen:
    """The drawing state that the SGR sequences change."""

    def __init__(self):
        self.reset()

    def reset(self):
        self.fg = DEFAULT_FG  # a palette index or a "#RRGGBB" text
        self.bg = DEFAULT_BG
        self.bold = False
        self.reverse = False

    def apply(self, parameters):
        values = [int(p) if p else 0 for p in parameters.split(";")] if parameters else [0]
        i = 0
        while i < len(values):
            v = values[i]
            if v == 0:
                self.reset()
            elif v == 1:
                self.bold = True
            elif v == 22:
                self.bold = False
            elif v == 7:
                self.reverse = True
            elif v == 27:
                self.reverse = False
            elif 30 <= v <= 37:
                self.fg = v - 30
            elif v == 39:
                self.fg = DEFAULT_FG
            elif 40 <= v <= 47:
                self.bg = v - 40
            elif v == 49:
                self.bg = DEFAULT_BG
            elif 90 <= v <= 97:
                self.fg = v - 90 + 8
            elif 100 <= v <= 107:
                self.bg = v - 100 + 8
            elif v in (38, 48) and i + 1 < len(values):
                if values[i + 1] == 5 and i + 2 < len(values):
                    colour = values[i + 2]
                    i += 2
                elif values[i + 1] == 2 and i + 4 < len(values):
                    colour = "#%02X%02X%02X" % tuple(values[i + 2:i + 5])
                    i += 4
                else:
                    colour = None
                    i += 1
                if colour is not None:
                    if v == 38:
                        self.fg = colour
                    else:
                        self.bg = colour
            # blink, underline and the rest do not show in a still picture
            i += 1

    def colours(self):
        fg, bg = self.fg, self.bg
        if self.bold and isinstance(fg, int) and fg < 8:
            fg += 8  # the terminal's bright foreground for bold
        if self.reverse:
            fg, bg = bg, fg
        return as_colour(fg), as_colour(bg)


def as_colour(value):
    return xterm_colour(value) if isinstance(value, int) else value


SEQUENCE = re.compile(r"\x1b\[([0-9;]*)([A-Za-z])|\x1b[()][0-9A-Za-z]|\x1b.")


def parse(text, columns, rows):
    """The cells of the capture: rows of (character, fg, bg)."""
    pen = Pen()
    blank = lambda: [(" ", PALETTE[DEFAULT_FG], PALETTE[DEFAULT_BG])] * columns
    grid = [blank() for _ in range(rows)]
    for row, line in enumerate(text.split("\n")[:rows]):
        column = 0
        position = 0
        cells = list(grid[row])
        while position < len(line):
            match = SEQUENCE.match(line, position)
            if match:
                if match.group(2) == "m":
                    pen.apply(match.group(1))
                position = match.end()
                continue
            character = line[position]
            position += 1
            if character == "\r" or character < " ":
                continue
            if column < columns:
                fg, bg = pen.colours()
                cells[column] = (character, fg, bg)
            column += 1
        # tmux leaves out the blank cells at the end of a line that have the
        # default colours; they stay as made above.
        grid[row] = cells
    return grid


# Line-drawing characters: (up, down, left, right), 1 single, 2 double.
BOX = {
    "─": (0, 0, 1, 1), "│": (1, 1, 0, 0), "┌": (0, 1, 0, 1), "┐": (0, 1, 1, 0),
    "└": (1, 0, 0, 1), "┘": (1, 0, 1, 0), "├": (1, 1, 0, 1), "┤": (1, 1, 1, 0),
    "┬": (0, 1, 1, 1), "┴": (1, 0, 1, 1), "┼": (1, 1, 1, 1),
    "═": (0, 0, 2, 2), "║": (2, 2, 0, 0), "╔": (0, 2, 0, 2), "╗": (0, 2, 2, 0),
    "╚": (2, 0, 0, 2), "╝": (2, 0, 2, 0),
}
# The shades as the dot patterns of a text-mode screen, on a grid of
# SHADE_DOT pixels counted from the top left of the picture so that the
# pattern runs on from cell to cell: which dots of a shade are lit.
SHADE_DOT = 2
SHADES = {
    "░": lambda bx, by: (bx + 2 * by) % 4 == 0,
    "▒": lambda bx, by: (bx + by) % 2 == 0,
    "▓": lambda bx, by: (bx + 2 * by) % 4 != 0,
}


def shade_dots(character, x, y):
    lit = SHADES[character]
    shapes = []
    for py in range(y, y + CELL_HEIGHT, SHADE_DOT):
        for px in range(x, x + CELL_WIDTH, SHADE_DOT):
            if lit(px // SHADE_DOT, py // SHADE_DOT):
                shapes.append(rectangle(px, py, px + SHADE_DOT, py + SHADE_DOT))
    return shapes


def rectangle(x0, y0, x1, y1):
    return "rectangle %d,%d %d,%d" % (x0, y0, x1 - 1, y1 - 1)


def box_lines(character, x, y):
    """Filled rectangles that draw a line-drawing character in its cell."""
    up, down, left, right = BOX[character]
    cx, cy = x + CELL_WIDTH // 2, y + CELL_HEIGHT // 2
    h = LINE // 2
    x1, y1 = x + CELL_WIDTH, y + CELL_HEIGHT
    shapes = []
    if 2 not in (up, down, left, right):
        if up:
            shapes.append(rectangle(cx - h, y, cx + h, cy + h))
        if down:
            shapes.append(rectangle(cx - h, cy - h, cx + h, y1))
        if left:
            shapes.append(rectangle(x, cy - h, cx + h, cy + h))
        if right:
            shapes.append(rectangle(cx - h, cy - h, x1, cy + h))
        return shapes
    g = DOUBLE_GAP
    if (up, down, left, right) == (0, 0, 2, 2):
        return [rectangle(x, cy - g - h, x1, cy - g + h), rectangle(x, cy + g - h, x1, cy + g + h)]
    if (up, down, left, right) == (2, 2, 0, 0):
        return [rectangle(cx - g - h, y, cx - g + h, y1), rectangle(cx + g - h, y, cx + g + h, y1)]
    # A double corner: an outer and an inner bend. sx, sy point from the
    # middle towards the two edges that the lines run to.
    sx = 1 if right else -1
    sy = 1 if down else -1
    shapes = []
    for offset in (-g, g):  # the line on the far side of the bend, then the near one
        ox = cx - sx * offset
        oy = cy - sy * offset
        edge_x = x1 if sx > 0 else x
        edge_y = y1 if sy > 0 else y
        shapes.append(rectangle(min(ox - h, edge_x), oy - h, max(ox + h, edge_x), oy + h))
        shapes.append(rectangle(ox - h, min(oy - h, edge_y), ox + h, max(oy + h, edge_y)))
    return shapes


def mvg_text(character):
    return character.replace("\\", "\\\\").replace("'", "\\'")


def drawing(grid):
    columns, rows = len(grid[0]), len(grid)
    width, height = columns * CELL_WIDTH, rows * CELL_HEIGHT
    out = ["viewbox 0 0 %d %d" % (width, height), "stroke none",
           "fill '#000000'", rectangle(0, 0, width, height),
           "font '%s'" % FONT, "font-size %d" % POINT_SIZE, "text-antialias 1"]
    for r, cells in enumerate(grid):
        for c, (character, fg, bg) in enumerate(cells):
            x, y = c * CELL_WIDTH, r * CELL_HEIGHT
            if bg != "#000000":
                out += ["fill '%s'" % bg, rectangle(x, y, x + CELL_WIDTH, y + CELL_HEIGHT)]
            if character == " " or character == "\u00a0":
                continue
            out.append("fill '%s'" % fg)
            if character == "█":
                out.append(rectangle(x, y, x + CELL_WIDTH, y + CELL_HEIGHT))
            elif character in SHADES:
                out += shade_dots(character, x, y)
            elif character in BOX:
                out += box_lines(character, x, y)
            else:
                out.append("text %d,%d '%s'" % (x, y + BASELINE, mvg_text(character)))
    return width, height, "\n".join(out) + "\n"


def main(argv):
    if len(argv) not in (3, 5):
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    columns, rows = (int(argv[3]), int(argv[4])) if len(argv) == 5 else (80, 25)
    with open(argv[1], encoding="utf-8", errors="replace") as capture:
        grid = parse(capture.read(), columns, rows)
    convert = shutil.which("convert")
    if convert is None or not os.path.exists(FONT):
        print("ansi_to_png.py: needs ImageMagick (convert) and %s" % FONT, file=sys.stderr)
        return 1
    width, height, mvg = drawing(grid)
    with tempfile.TemporaryDirectory() as scratch:
        path = os.path.join(scratch, "screen.mvg")
        with open(path, "w", encoding="utf-8") as out:
            out.write(mvg)
        subprocess.run([convert, "-size", "%dx%d" % (width, height), "mvg:" + path,
                        "-strip", "-depth", "8", argv[2]], check=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
