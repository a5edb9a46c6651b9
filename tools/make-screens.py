#!/usr/bin/env python3
"""Builds the reader's seven built-in text screens (issue/screens/*.bin).

Each screen is 80x25 cells of (character, attribute), row-major, code page 437.
The art is composed here from drawing calls and small pixel grids; the texts the
reader's code relies on are placed by `Fixed(...)`, and every one of them is read
back from the finished image before anything is written.

    python3 tools/make-screens.py            # writes issue/screens/*.bin
    python3 tools/make-screens.py --check    # only verifies the committed images
"""

import math
import os
import random
import sys

from generated_file import WriteOrCheck

HERE = os.path.dirname(os.path.abspath(__file__))
OUT_DIR = os.path.join(HERE, "..", "issue", "screens")

ROWS, COLS = 25, 80

# Colour names of the 16 text colours.
BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, GREY = range(8)
DGREY, LBLUE, LGREEN, LCYAN, LRED, LMAGENTA, YELLOW, WHITE = range(8, 16)

FULL, UPPER, LOWER, LEFT, RIGHT = 0xDB, 0xDF, 0xDC, 0xDD, 0xDE
LIGHT, MEDIUM, DARK = 0xB0, 0xB1, 0xB2

# ---------------------------------------------------------------- code page 437

_LOW_GLYPHS = (" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼")
CP437 = {}
for _b in range(256):
    _ch = bytes([_b]).decode("cp437")
    CP437.setdefault(_ch, _b)
for _b, _ch in enumerate(_LOW_GLYPHS):
    if _b:
        CP437[_ch] = _b
CP437["⌂"] = 0x7F


def Encode(text):
    """Unicode text to code page 437 bytes; every character must exist there."""
    out = []
    for ch in text:
        if ch not in CP437:
            raise ValueError("no code page 437 glyph for %r" % ch)
        out.append(CP437[ch])
    return out


def Attr(fg, bg=BLACK):
    return (bg << 4) | fg


# ---------------------------------------------------------------- the cell grid


class Screen:
    def __init__(self, name, brightBackgrounds=False):
        self.name = name
        self.brightBackgrounds = brightBackgrounds
        self.ch = [[0x20] * COLS for _ in range(ROWS)]
        self.at = [[0x07] * COLS for _ in range(ROWS)]
        self.fixed = []  # (row, column, bytes, attrs or None)

    def Cell(self, row, col, ch, attr):
        if 1 <= row <= ROWS and 1 <= col <= COLS:
            if attr >= 0x80 and not self.brightBackgrounds:
                raise ValueError("%s: bright background at %d,%d" % (self.name, row, col))
            self.ch[row - 1][col - 1] = ch
            self.at[row - 1][col - 1] = attr

    def Text(self, row, col, text, attr):
        for i, b in enumerate(Encode(text)):
            self.Cell(row, col + i, b, attr)

    def Fill(self, r1, c1, r2, c2, ch, attr):
        if isinstance(ch, str):
            ch = Encode(ch)[0]
        for r in range(r1, r2 + 1):
            for c in range(c1, c2 + 1):
                self.Cell(r, c, ch, attr)

    def SetAttr(self, r1, c1, r2, c2, attr):
        for r in range(r1, r2 + 1):
            for c in range(c1, c2 + 1):
                self.at[r - 1][c - 1] = attr

    def Background(self, row, col):
        """The colour a cell shows behind a half block drawn over it."""
        ch, attr = self.ch[row - 1][col - 1], self.at[row - 1][col - 1]
        if ch == FULL:
            return attr & 0x0F
        return attr >> 4

    def Box(self, r1, c1, r2, c2, attr, double=False):
        h, v, tl, tr, bl, br = ("═║╔╗╚╝" if double else "─│┌┐└┘")
        self.Text(r1, c1, tl + h * (c2 - c1 - 1) + tr, attr)
        self.Text(r2, c1, bl + h * (c2 - c1 - 1) + br, attr)
        for r in range(r1 + 1, r2):
            self.Text(r, c1, v, attr)
            self.Text(r, c2, v, attr)

    def Fixed(self, row, col, text, attrs):
        """A text the program relies on: written and remembered for the read-back check.
        `attrs` is one attribute for the whole text or a list, one per character."""
        data = Encode(text) if isinstance(text, str) else list(text)
        if isinstance(attrs, int):
            attrs = [attrs] * len(data)
        for i, b in enumerate(data):
            self.Cell(row, col + i, b, attrs[i])
        self.fixed.append((row, col, data, attrs))

    def Blank(self, row, c1, c2):
        """Cells that must stay blank (a space): remembered for the read-back check."""
        for c in range(c1, c2 + 1):
            self.Cell(row, c, 0x20, self.at[row - 1][c - 1])
        self.fixed.append((row, c1, [0x20] * (c2 - c1 + 1), None))

    def Verify(self):
        for row, col, data, attrs in self.fixed:
            for i, b in enumerate(data):
                r, c = row - 1, col - 1 + i
                if self.ch[r][c] != b or (attrs is not None and self.at[r][c] != attrs[i]):
                    raise AssertionError("%s: fixed cell %d,%d was overdrawn" % (self.name, row, col + i))
        for r in range(ROWS):
            for c in range(COLS):
                if self.at[r][c] >= 0x80 and not self.brightBackgrounds:
                    raise AssertionError("%s: bright background at %d,%d" % (self.name, r + 1, c + 1))

    def Bytes(self):
        out = bytearray()
        for r in range(ROWS):
            for c in range(COLS):
                out.append(self.ch[r][c])
                out.append(self.at[r][c])
        return bytes(out)


# ---------------------------------------------------------------- half-block pixels
# A canvas of 80x50 square-ish pixels: each text cell holds two of them, drawn with the
# upper or lower half block in the cell's two colours.


class Canvas:
    def __init__(self):
        self.px = [[None] * COLS for _ in range(ROWS * 2)]

    def Set(self, x, y, colour):
        if 0 <= x < COLS and 0 <= y < ROWS * 2:
            self.px[y][x] = colour

    def Get(self, x, y):
        if 0 <= x < COLS and 0 <= y < ROWS * 2:
            return self.px[y][x]
        return None

    def Rect(self, x1, y1, x2, y2, colour):
        for y in range(y1, y2 + 1):
            for x in range(x1, x2 + 1):
                self.Set(x, y, colour)

    def Disc(self, cx, cy, r, colour, ry=None):
        ry = ry or r
        for y in range(int(cy - ry) - 1, int(cy + ry) + 2):
            for x in range(int(cx - r) - 1, int(cx + r) + 2):
                if ((x - cx) / r) ** 2 + ((y - cy) / ry) ** 2 <= 1.0:
                    self.Set(x, y, colour)

    def Grid(self, x, y, rows, palette):
        """Pixel art from strings: each character is looked up in `palette`; '.' is clear."""
        for j, line in enumerate(rows):
            for i, ch in enumerate(line):
                if ch != "." and ch != " ":
                    self.Set(x + i, y + j, palette[ch])

    def Glyphs(self, x, y, text, font, colours, shadow=None, gap=1):
        """Block letters; `colours` gives one colour per pixel row of the font."""
        cx = x
        for letter in text:
            rows = font[letter]
            if shadow is not None:
                for j, line in enumerate(rows):
                    for i, ch in enumerate(line):
                        if ch == "#" and self.Get(cx + i + 1, y + j + 1) is None:
                            self.Set(cx + i + 1, y + j + 1, shadow)
            for j, line in enumerate(rows):
                for i, ch in enumerate(line):
                    if ch == "#":
                        self.Set(cx + i, y + j, colours[j % len(colours)])
            cx += len(rows[0]) + gap
        return cx

    def Paint(self, screen):
        for r in range(1, ROWS + 1):
            for c in range(1, COLS + 1):
                top, bottom = self.px[2 * r - 2][c - 1], self.px[2 * r - 1][c - 1]
                if top is None and bottom is None:
                    continue
                under = screen.Background(r, c)
                top = under if top is None else top
                bottom = under if bottom is None else bottom
                PaintHalves(screen, r, c, top, bottom)


def PaintHalves(screen, r, c, top, bottom):
    if top == bottom:
        if top < 8:
            screen.Cell(r, c, 0x20, top << 4)
        else:
            screen.Cell(r, c, FULL, top)
        return
    # Prefer a dark colour behind the half block so the cell needs no bright background.
    if bottom < 8:
        screen.Cell(r, c, UPPER, Attr(top, bottom))
    elif top < 8:
        screen.Cell(r, c, LOWER, Attr(bottom, top))
    else:
        screen.Cell(r, c, UPPER, Attr(top, bottom))  # both bright: needs blinking off


def LineWidth(text, font, gap=1):
    return sum(len(font[ch][0]) + gap for ch in text) - gap


# ---------------------------------------------------------------- the block-letter fonts

BIG = {
    "Q": [".####.", "##..##", "##..##", "##..##", "##.###", "##..##", ".####.", "....##"],
    "U": ["##..##", "##..##", "##..##", "##..##", "##..##", "##..##", ".####.", "......"],
    "A": [".####.", "##..##", "##..##", "######", "##..##", "##..##", "##..##", "......"],
    "N": ["##..##", "###.##", "######", "##.###", "##..##", "##..##", "##..##", "......"],
    "D": ["#####.", "##..##", "##..##", "##..##", "##..##", "##..##", "#####.", "......"],
    "R": ["#####.", "##..##", "##..##", "#####.", "##.##.", "##..##", "##..##", "......"],
    "E": ["######", "##....", "##....", "#####.", "##....", "##....", "######", "......"],
    "L": ["##....", "##....", "##....", "##....", "##....", "##....", "######", "......"],
    "#": ["..#.#.", ".#####", "..#.#.", ".#####", "..#.#.", "......", "......", "......"],
    "4": ["##..##", "##..##", "##..##", "######", "....##", "....##", "....##", "......"],
    " ": ["...", "...", "...", "...", "...", "...", "...", "..."],
}

# Four pixel rows: two text rows of half blocks.
SMALL = {
    "Q": ["###.", "#..#", "#.##", "####"],
    "U": ["#..#", "#..#", "#..#", "####"],
    "A": ["####", "#..#", "####", "#..#"],
    "N": ["#..#", "##.#", "#.##", "#..#"],
    "D": ["###.", "#..#", "#..#", "###."],
    "R": ["###.", "#..#", "###.", "#..#"],
    "E": ["####", "#...", "###.", "####"],
    "L": ["#...", "#...", "#...", "####"],
    "I": ["#", "#", "#", "#"],
    "S": ["####", "#...", "..##", "####"],
    "4": ["#..#", "#..#", "####", "...#"],
    "#": [".#.#", "####", ".#.#", "####"],
    " ": ["..", "..", "..", ".."],
}


def Stars(screen, rnd, count, r1, c1, r2, c2, keepOut=(), colours=(DGREY, GREY, WHITE, LCYAN), onBackground=BLACK):
    glyphs = "··∙∙∙*+°"
    for _ in range(count):
        r, c = rnd.randint(r1, r2), rnd.randint(c1, c2)
        if any(a <= r <= b and x <= c <= y for a, x, b, y in keepOut):
            continue
        if screen.ch[r - 1][c - 1] != 0x20 or screen.at[r - 1][c - 1] >> 4 != onBackground:
            continue
        screen.Text(r, c, rnd.choice(glyphs), Attr(rnd.choice(colours), screen.at[r - 1][c - 1] >> 4))


# ---------------------------------------------------------------- the screens

ARROWS = [0x18, 0x19]
ENTER = [0x11, 0xD9]


def ChooserScreen():
    s = Screen("ChooserScreen", brightBackgrounds=True)
    panel = Attr(WHITE, GREY)
    s.Fill(1, 1, 25, 34, " ", panel)

    # The sunken frame of the preview box (rows 2-8, columns 3-32).
    s.Fill(1, 3, 1, 32, LOWER, Attr(DGREY, GREY))
    s.Fill(9, 3, 9, 32, UPPER, Attr(WHITE, GREY))
    s.Fill(2, 2, 8, 2, RIGHT, Attr(DGREY, GREY))
    s.Fill(2, 33, 8, 33, LEFT, Attr(WHITE, GREY))
    s.Fill(2, 3, 8, 32, " ", 0x07)

    s.Fixed(10, 3, "Cobalt Hex".ljust(17), 0x7F)
    s.Blank(10, 20, 21)
    s.Text(10, 25, "◄ artist", Attr(DGREY, GREY))
    s.Fill(11, 3, 11, 32, "─", Attr(DGREY, GREY))

    hint = Encode("Use ") + ARROWS[:1] + Encode(" or ") + ARROWS[1:] + Encode(" and ") + ENTER + Encode(" to select")
    hintAttrs = [0x7F] * len(hint)
    for i in (4, 9, 15, 16):
        hintAttrs[i] = 0x7E
    s.Fixed(13, 3, hint, hintAttrs)
    fullView = "Hit V for a fullscreen view"
    s.Fixed(14, 3, fullView, [0x7E if ch == "V" else 0x7F for ch in fullView])
    s.Fixed(16, 3, "Available Interfaces:", 0x7F)
    s.Fixed(16, 25, "5", 0x7E)

    s.Fill(18, 3, 18, 32, "─", Attr(DGREY, GREY))
    s.Text(19, 3, "1-3", Attr(BLUE, GREY))
    s.Text(19, 8, "ANSI text screens", Attr(BLACK, GREY))
    s.Text(20, 3, "4-5", Attr(BLUE, GREY))
    s.Text(20, 8, "RIP vector scenes", Attr(BLACK, GREY))
    s.Text(22, 3, "Issue #4 ∙ Spring 1994", Attr(DGREY, GREY))
    s.Text(24, 30, "cbx", Attr(DGREY, GREY))
    s.Fill(1, 34, 25, 34, RIGHT, Attr(DGREY, GREY))

    # Right: night sky with the logo and the five interface cards.
    sky = Canvas()
    sky.Rect(34, 0, 79, 31, BLUE)
    sky.Rect(34, 32, 79, 49, BLACK)
    rnd = random.Random(4)
    x = 34
    while x < 80:  # a skyline on the horizon, windows lit here and there
        w, h = rnd.randint(3, 6), rnd.randint(2, 7)
        sky.Rect(x, 31 - h, x + w - 1, 31, BLACK)
        for wy in range(31 - h + 1, 31, 2):
            for wx in range(x + 1, x + w - 1, 2):
                if rnd.random() < 0.45:
                    sky.Set(wx, wy, rnd.choice((YELLOW, BROWN, YELLOW, LCYAN)))
        x += w + rnd.randint(0, 1)
    sky.Paint(s)
    rnd = random.Random(4)
    Stars(s, rnd, 60, 1, 35, 12, 80, colours=(LBLUE, LCYAN, WHITE, CYAN), onBackground=BLUE)

    logo = Canvas()
    x1 = 35 + (46 - LineWidth("QUAN", BIG)) // 2
    x2 = 35 + (46 - LineWidth("DRELLE", BIG)) // 2
    top = [WHITE, WHITE, LCYAN, LCYAN, CYAN, CYAN, LBLUE, LBLUE]
    logo.Glyphs(x1, 2, "QUAN", BIG, top, shadow=BLACK)
    logo.Glyphs(x2, 12, "DRELLE", BIG, top, shadow=BLACK)
    logo.Paint(s)
    s.Text(11, 64, "issue #4", Attr(YELLOW, BLUE))

    cards = [("1", "ANSI", 0xB0), ("2", "ANSI", 0xE0), ("3", "ANSI", 0xC0), ("4", "RIP", 0xD0), ("5", "RIP", 0xA0)]
    for i, (digit, kind, attr) in enumerate(cards):
        c = 37 + i * 9
        s.Fill(18, c, 22, c + 6, " ", attr)
        s.Text(19, c + 3, digit, (attr & 0xF0) | BLACK)
        s.Text(21, c + (7 - len(kind)) // 2, kind, (attr & 0xF0) | BLACK)
        s.Fill(23, c + 1, 23, c + 7, UPPER, Attr(DGREY, BLACK))
        s.Fill(19, c + 7, 22, c + 7, FULL, Attr(DGREY, BLACK))
    s.Text(25, 37, "choose a look for the menus", Attr(DGREY, BLACK))
    return s



def ReaderFrameScreen():
    # The article text is drawn in colour 2, whose DAC entry the viewer drifts: the frame
    # itself never uses colour 2, so it keeps its look while the text glows.
    s = Screen("ReaderFrameScreen")

    logo = Canvas()
    logo.Glyphs(3, 4, "QDR", BIG, [WHITE, WHITE, YELLOW, YELLOW, YELLOW, BROWN, BROWN, BROWN], shadow=BLUE)
    logo.Paint(s)
    s.Text(2, 24, "#4", Attr(LRED))
    s.Text(7, 3, "the article reader", Attr(DGREY))

    s.Box(2, 27, 6, 56, Attr(DGREY))
    s.Fixed(3, 29, "Title :", 0x0F)
    s.Fixed(4, 29, "Author:", 0x0F)
    s.Fixed(5, 29, "Length:", 0x0F)
    for row in (3, 4, 5):
        s.Blank(row, 36, 55)

    s.Box(3, 58, 7, 71, Attr(DGREY))
    s.Text(3, 60, " position ", Attr(GREY))
    s.Blank(4, 59, 70)
    s.Fixed(5, 59, bytes([UPPER] * 12), Attr(RED))
    s.Fixed(6, 59, "0%", Attr(RED))
    s.Text(4, 74, "░▒▓█", Attr(RED))
    s.Text(5, 74, "░▒▓█", Attr(BROWN))
    s.Text(6, 74, "░▒▓█", Attr(YELLOW))
    s.Text(7, 73, "cbx", Attr(DGREY))
    for row in range(8, 23):
        s.Blank(row, 1, 80)

    s.Fixed(23, 1, bytes([LOWER] * 80), Attr(GREY))
    s.Fill(24, 1, 24, 80, " ", 0x7F)
    s.Text(24, 2, "▓▒░", Attr(DGREY, GREY))
    s.Fixed(24, 13, "Quandrelle Magazine Issue #4", 0x7F)
    s.Fixed(24, 42, bytes([0xF9]), 0x7F)
    s.Fixed(24, 44, "Reader by Ferris Okoye".ljust(26), 0x7F)
    s.Fixed(24, 72, "F1/Help", 0x70)
    s.Fixed(25, 1, bytes([UPPER] * 80), Attr(GREY))
    return s


HELP_LINES = [
    (8, "Quandrelle Online Help:"),
    (10, "In both menus and reader:"),
    (12, "F1          - Help"),
    (13, "F2          - Change Menu Selection"),
    (14, "Up/Down     - Scroll Selections"),
    (15, "Left/Right  - Scroll Selections"),
    (16, "Enter       - Execute Selection"),
    (17, "ESC         - Exit Current Selection"),
    (19, "In reader only:"),
    (21, "PGup/PGdown - Jump through article"),
    (22, "Home/End    - Jump to Top/Bottom of article"),
    (23, "Enter       - Write article to file"),
    (24, "F3          - Colour drift on/off"),
]


def HelpScreen():
    s = Screen("HelpScreen")
    art = Canvas()
    art.Glyphs(6, 2, "QUANDRELLE", BIG, [WHITE, WHITE, LMAGENTA, LMAGENTA, MAGENTA, MAGENTA, MAGENTA, MAGENTA], shadow=BLUE)
    art.Paint(s)
    s.Fill(6, 1, 6, 80, "▀", Attr(BLUE))
    s.Text(6, 56, " online help ", Attr(LMAGENTA))
    s.Text(6, 76, "cbx", Attr(DGREY))
    lines = dict(HELP_LINES)
    for row in range(7, 26):
        text = lines.get(row, "")
        if text:
            s.Fixed(row, 1, text, 0x0F if row == HELP_LINES[0][0] else 0x07)
        s.Blank(row, len(text) + 1, 80)
    return s



TITLES = ["General", "Editorials", "Group News", "Interviews", "Artwork", "Exit"]

# The item popup of the text menus covers this area (columns 25-55, rows 5-19).
POPUP = (5, 25, 19, 55)


def Skyline(canvas, rnd, x1, x2, ground, low, high, body=BLACK, windows=(YELLOW, BROWN, YELLOW, LCYAN), lit=0.4):
    x = x1
    while x <= x2:
        w, h = rnd.randint(3, 7), rnd.randint(low, high)
        canvas.Rect(x, ground - h, min(x + w - 1, x2), ground, body)
        if h > 8 and rnd.random() < 0.4:  # an antenna on the taller blocks
            canvas.Rect(x + w // 2, ground - h - 3, x + w // 2, ground - h - 1, body)
            canvas.Set(x + w // 2, ground - h - 4, LRED)
        for wy in range(ground - h + 1, ground, 2):
            for wx in range(x + 1, min(x + w - 1, x2), 2):
                if rnd.random() < lit:
                    canvas.Set(wx, wy, rnd.choice(windows))
        x += w + rnd.randint(0, 1)


def MenuScreen1():
    s = Screen("MenuScreen1", brightBackgrounds=True)
    rnd = random.Random(11)
    art = Canvas()
    art.Rect(0, 8, 79, 49, BLACK)
    # The moon over the city, right of the popup.
    art.Disc(68, 19, 7.5, GREY)
    art.Disc(66, 17, 6, WHITE)
    for x, y in ((64, 15), (65, 15), (69, 20), (70, 20), (70, 21), (63, 20), (67, 23), (68, 23)):
        art.Set(x, y, GREY)
    for x, y in ((72, 24), (73, 23), (74, 21), (71, 25)):
        art.Set(x, y, DGREY)
    Skyline(art, rnd, 44, 79, 49, 4, 9, body=BLUE, windows=(BLACK,), lit=0.2)
    Skyline(art, rnd, 20, 79, 49, 2, 12, body=DGREY)
    art.Glyphs(6, 0, "QUANDRELLE", BIG, [WHITE, WHITE, LCYAN, LCYAN, CYAN, CYAN, BLUE, BLUE], shadow=DGREY)
    art.Paint(s)
    Stars(s, rnd, 70, 5, 20, 18, 80, keepOut=[POPUP, (5, 58, 16, 79)])
    s.Text(6, 2, "electronic magazine", Attr(CYAN))
    s.Text(7, 2, "of the ANSI scene", Attr(CYAN))
    s.Text(9, 2, "issue four", Attr(WHITE))
    s.Text(10, 2, "spring 1994", Attr(DGREY))

    s.Fill(13, 2, 24, 19, " ", 0x07)
    s.Box(13, 2, 24, 19, Attr(LBLUE), double=True)
    s.Fixed(14, 4, "QDR Issue No.4", Attr(LCYAN))
    # The divider joins the double frame (columns 2 and 19) in the frame's own colour.
    s.Text(15, 2, "╟" + "─" * 16 + "╢", Attr(LBLUE))
    for i, (col, title) in enumerate(zip((7, 6, 6, 6, 7, 9), TITLES)):
        s.Fixed(16 + i, col, title, 0x07)
    s.Text(23, 16, "cbx", Attr(DGREY))
    return s


def Dithered(canvas, x1, x2, y1, y2, bands):
    """A vertical gradient through `bands`, blended with a 2x2 ordered dither."""
    threshold = [[0.125, 0.625], [0.875, 0.375]]
    for y in range(y1, y2 + 1):
        t = (y - y1) / max(1, y2 - y1) * (len(bands) - 1)
        i = min(int(t), len(bands) - 2)
        f = t - i
        for x in range(x1, x2 + 1):
            canvas.Set(x, y, bands[i + 1] if f > threshold[y % 2][x % 2] else bands[i])


PALM = [
    "........aaaa..........",
    "....aaaaaaaaaaaa......",
    "..aaa....aaa...aaaa...",
    ".aa.....a.aa.a....aaa.",
    "aa.....aa..a..aa....aa",
    "a.....aa...a...aa....a",
    ".....aa....a....a.....",
    "....a......a.....a....",
    "...........a..........",
    "...........a..........",
    "............a.........",
    "............a.........",
    "............a.........",
    "............aa........",
    ".............a........",
    ".............a........",
    ".............a........",
    ".............aa.......",
    "..............a.......",
    "..............a.......",
    ".............aaa......",
    "...........aaaaaa.....",
]


def MenuScreen2():
    s = Screen("MenuScreen2", brightBackgrounds=True)
    rnd = random.Random(22)
    art = Canvas()
    horizon = 30
    Dithered(art, 0, 79, 2, horizon - 1, [BLACK, BLUE, MAGENTA, RED, LRED, YELLOW])
    art.Disc(40, horizon - 1, 9, YELLOW)
    art.Disc(40, horizon - 1, 6.5, WHITE)
    for y in range(horizon - 6, horizon, 2):  # the sun's bands, cut by the haze
        art.Rect(30, y, 50, y, LRED if y > horizon - 4 else RED)
    art.Rect(0, horizon, 79, 39, BLUE)
    for y in range(horizon, 40):  # the sun's path on the water
        depth = (y - horizon) / (40 - horizon)
        width = 8 + depth * 12
        for _ in range(3):
            x = int(40 + rnd.uniform(-width, width))
            art.Rect(x, y, x + rnd.randint(1, 3), y, YELLOW if depth < 0.4 else LRED if depth < 0.7 else RED)
        if y % 2:
            x = rnd.randint(0, 79)
            art.Rect(x, y, x + rnd.randint(2, 4), y, LBLUE)
    Dithered(art, 0, 79, 40, 49, [BLUE, BLACK, BLACK])
    art.Grid(2, horizon - 20, PALM, {"a": BLACK})
    art.Glyphs(6, 41, "QUANDRELLE", BIG, [WHITE, WHITE, YELLOW, YELLOW, LRED, LRED, RED, RED], shadow=MAGENTA)
    art.Paint(s)
    s.Fill(1, 1, 1, 80, " ", 0x07)
    s.Text(1, 8, "►", Attr(LRED))
    s.Fixed(1, 10, "ESC=EXIT", Attr(WHITE))
    s.Text(1, 20, "F1=HELP  F2=LOOK", Attr(DGREY))
    s.Text(1, 62, "quandrelle  #4", Attr(LMAGENTA))

    s.Fill(2, 62, 9, 78, " ", 0x07)
    s.Box(2, 62, 9, 78, Attr(MAGENTA))
    for i, (col, title) in enumerate(zip((66, 65, 65, 65, 66, 68), TITLES)):
        s.Fixed(3 + i, col, title, 0x07)
    s.Text(10, 63, "▀" * 16, Attr(BLACK, RED))
    Stars(s, rnd, 25, 2, 1, 6, 80, keepOut=[POPUP, (2, 62, 10, 78)], colours=(LBLUE, WHITE, GREY))
    s.Text(25, 77, "pxw", Attr(LBLUE))
    return s


PLANET_RING = 0


def MenuScreen3():
    s = Screen("MenuScreen3", brightBackgrounds=True)
    rnd = random.Random(33)
    art = Canvas()
    art.Rect(0, 0, 79, 45, BLACK)
    # A ringed planet, lower left: the back of the ring, the globe, the front of the ring.
    cx, cy, r = 14, 30, 10
    tilt = 0.22  # the ring plane leans: its far side rises to the left

    def OnRing(x, y):
        v = (y - cy) + (x - cx) * tilt
        d = ((x - cx) / 21.0) ** 2 + (v / 5.0) ** 2
        return 0.55 <= d <= 1.0, v

    for y in range(cy - 14, cy + 15):
        for x in range(0, 40):
            on, v = OnRing(x, y)
            if on and v < 0:
                art.Set(x, y, BROWN)
    for y in range(cy - r, cy + r + 1):
        for x in range(cx - r - 1, cx + r + 2):
            if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                light = ((x - cx + 4) ** 2 + (y - cy + 4) ** 2) ** 0.5
                band = (y - cy + 20) // 3 % 2
                if light < 5:
                    colour = LMAGENTA
                elif light < 10:
                    colour = MAGENTA if band else LMAGENTA
                elif light < 14:
                    colour = MAGENTA
                else:
                    colour = BLUE
                art.Set(x, y, colour)
    for y in range(cy - 14, cy + 15):
        for x in range(0, 40):
            on, v = OnRing(x, y)
            if on and v >= 0:
                art.Set(x, y, YELLOW if x < cx + 6 else BROWN)
    # A comet falling from the upper right, its tail fanning out behind it.
    hx, hy = 60, 28
    for k in range(1, 22):
        for spread in range(-(k // 5), k // 5 + 1):
            x, y = hx + k, hy - k * 0.9 + spread
            colour = WHITE if k < 3 else LCYAN if k < 8 else CYAN if k < 14 else BLUE
            if rnd.random() < 1.0 - k / 30:
                art.Set(int(x), int(y), colour)
    art.Grid(hx - 2, hy - 2, [".cc.", "cwwc", "cwwc", ".cc."], {"c": LCYAN, "w": WHITE})
    art.Glyphs(6, 0, "QUANDRELLE", BIG, [YELLOW, YELLOW, LRED, LRED, RED, RED, MAGENTA, MAGENTA], shadow=DGREY)
    art.Paint(s)
    Stars(s, rnd, 90, 5, 1, 23, 80, keepOut=[POPUP], colours=(DGREY, GREY, WHITE, LCYAN, YELLOW))
    s.Text(5, 58, "issue four ∙ spring 94", Attr(LRED))
    s.Text(23, 76, "vxt", Attr(DGREY))

    s.Fill(24, 1, 24, 80, LOWER, Attr(RED))
    s.Fill(25, 1, 25, 80, " ", 0x40)
    for i, (col, title) in enumerate(zip((7, 18, 32, 46, 60, 71), TITLES)):
        s.Fixed(25, col, title, 0x40)
    for col in (3, 15, 30, 44, 58, 69, 78):
        s.Text(25, col, "∙", Attr(YELLOW, RED))
    return s


def ExitScreen():
    s = Screen("ExitScreen")
    art = Canvas()
    art.Glyphs(6, 2, "QUANDRELLE", BIG, [WHITE, WHITE, YELLOW, YELLOW, LRED, LRED, RED, RED], shadow=BLUE)
    art.Paint(s)
    s.Text(7, 24, "magazine ∙ issue #4 ∙ spring 1994", Attr(GREY))

    s.Box(9, 10, 18, 71, Attr(BLUE), double=True)
    lines = [
        ("Thanks for reading Quandrelle Magazine Issue #4.", WHITE),
        ("", GREY),
        ("Issue #5 is due this summer. Articles, art and group news", GREY),
        ("go to the editor, Kestrel, at 1:555/12, or to our boards:", GREY),
        ("", GREY),
        ("Static Cathedral  (312) 555-0147   World HQ", LCYAN),
        ("Lantern Hill      (708) 555-0128   RIP HQ", LCYAN),
    ]
    # The board table is centred as one block, so its columns line up.
    table = max(len(text) for text, colour in lines if colour == LCYAN)
    for i, (text, colour) in enumerate(lines):
        width = table if colour == LCYAN else len(text)
        s.Text(10 + i, 41 - (width + 1) // 2, text, Attr(colour))
    s.Fill(20, 1, 20, 80, DARK, Attr(BLUE))
    s.Fill(21, 1, 21, 80, MEDIUM, Attr(BLUE))
    s.Fill(22, 1, 22, 80, LIGHT, Attr(BLUE))
    s.Text(21, 4, " cbx ", Attr(LBLUE))
    s.Text(21, 58, " reader by VizedeDuvuda ", Attr(LBLUE))
    for row in (23, 24, 25):
        s.Blank(row, 1, 80)
    return s


SCREENS = [ChooserScreen, ReaderFrameScreen, HelpScreen, MenuScreen1, MenuScreen2, MenuScreen3, ExitScreen]


def main():
    arguments = sys.argv[1:]
    if arguments in (["--help"], ["-h"]):
        print(__doc__.strip())
        return 0
    if arguments not in ([], ["--check"]):
        print("usage: %s [--check]" % os.path.basename(sys.argv[0]), file=sys.stderr)
        return 2
    check = arguments == ["--check"]
    for make in SCREENS:
        screen = make()
        screen.Verify()
        data = screen.Bytes()
        assert len(data) == 4000
        path = os.path.join(OUT_DIR, screen.name + ".bin")
        if not WriteOrCheck(path, data, check):
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
