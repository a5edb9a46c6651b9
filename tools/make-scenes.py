#!/usr/bin/env python3
"""Writes the issue's three RIPscrip scenes (issue/scenes/qdr4.rip, qdr5.rip, qdr6.rip).

The pictures are drawn here with small drawing calls; `Rip` turns each call into the
scene command the reader interprets, with two-digit base-36 numbers, and lays the
commands out in `!|` lines with CR LF line ends.

    python3 tools/make-scenes.py            # writes issue/scenes/*.rip
    python3 tools/make-scenes.py --check    # only compares with the committed scenes
"""

import math
import os
import random
import re
import sys

from generated_file import WriteOrCheck

HERE = os.path.dirname(os.path.abspath(__file__))
OUT_DIR = os.path.join(HERE, "..", "issue", "scenes")

BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, GREY = range(8)
DGREY, LBLUE, LGREEN, LCYAN, LRED, LMAGENTA, YELLOW, WHITE = range(8, 16)

# Fonts of the font-style command.
DEFAULT, TRIPLEX, SMALL, SANS, GOTHIC = range(5)
# Fill patterns of the library.
EMPTY, SOLID, LINES, LTSLASH, SLASH, BKSLASH, LTBKSLASH, HATCH, XHATCH, INTERLEAVE, WIDEDOT, CLOSEDOT = range(12)

DIGITS = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"

SCREEN = (0, 0, 639, 349)

# Text measured as the graphics library measures it: the glyph edges of the stroked fonts
# (read from the library's font data), scaled by the library's factors for each font and
# size; tests/issue/scenes_test.cpp measures the scenes with the library itself as well.
FONT_TABLES = {TRIPLEX: "TriplexGlyphs", SMALL: "SmallGlyphs", SANS: "SansSerifGlyphs",
               GOTHIC: "GothicGlyphs"}
ACROSS = {TRIPLEX: 0.88, SMALL: 0.32, SANS: 0.90, GOTHIC: 0.88}
HEIGHT = {TRIPLEX: 31, SMALL: 9, SANS: 32, GOTHIC: 32}  # the cell's top to the baseline
# Sizes as ratios of the design size 4, applied to each glyph's advance and truncated.
SIZE_RATIO = [(1, 1), (3, 5), (2, 3), (3, 4), (1, 1), (4, 3), (5, 3), (2, 1), (5, 2), (3, 1), (4, 1)]


def GlyphAdvances():
    path = os.path.join(HERE, "..", "src", "machine", "graphics", "stroked_fonts.cpp")
    with open(path, encoding="utf-8") as f:
        source = f.read()
    advances = {}
    for font, table in FONT_TABLES.items():
        body = source[source.index(table + "[] = {"):]
        body = body[:body.index("};")]
        edges = re.findall(r"\{(-?\d+), (-?\d+), \d+, \d+\}", body)
        advances[font] = [int(right) - int(left) for left, right in edges]
    return advances


ADVANCES = GlyphAdvances()


def TextSize(font, size, text):
    """Width and height in pixels of `text` drawn in the font at the size."""
    if font == DEFAULT:
        cell = 8 * max(size, 1)
        return cell * len(text), cell
    num, den = SIZE_RATIO[size]
    width = sum(int(math.floor(ADVANCES[font][ord(ch) - 32] * ACROSS[font] + 0.5)) * num // den
                for ch in text if 32 <= ord(ch) <= 126)
    return width, HEIGHT[font] * num // den


def Mega(value):
    value = int(round(value))
    if not 0 <= value <= 1295:
        raise ValueError("number %d does not fit two base-36 digits" % value)
    return DIGITS[value // 36] + DIGITS[value % 36]


def EscapeText(text):
    for ch in text:
        if not (32 <= ord(ch) < 127):
            raise ValueError("scene text must be plain ASCII: %r" % text)
    return text.replace("\\", "\\\\").replace("|", "\\|").replace("!", "\\!")


class Rip:
    def __init__(self):
        self.lines = []
        self.current = ""
        self.font, self.size = DEFAULT, 1
        self.cp = (0, 0)

    def Emit(self, command, endsLine=False):
        if self.current and len(self.current) + len(command) > 76:
            self.Flush()
        self.current += "|" + command
        if endsLine:
            self.Flush()

    def Flush(self):
        if self.current:
            self.lines.append("!" + self.current)
            self.current = ""

    def Num(self, *values):
        return "".join(Mega(v) for v in values)

    # Drawing state.
    def Colour(self, c):
        self.Emit("c" + self.Num(c))

    def Palette(self, values):
        assert len(values) == 16
        self.Emit("Q" + self.Num(*values))

    def OnePalette(self, c, value):
        self.Emit("a" + self.Num(c, value))

    def WriteMode(self, mode):
        self.Emit("W" + self.Num(mode))

    def LineStyle(self, style, pattern=0, thick=1):
        high, low = divmod(pattern & 0xFFFF, 255)  # the reader rebuilds it as high * 255 + low
        self.Emit("=" + self.Num(style, low, high, thick))

    def FillStyle(self, pattern, c):
        self.Emit("S" + self.Num(pattern, c))

    def FillPattern(self, rows, c):
        assert len(rows) == 8
        self.Emit("s" + self.Num(*rows, c))

    def FontStyle(self, font, direction, size):
        assert direction == 0, "only horizontal text is measured"
        self.font, self.size = font, size
        self.Emit("Y" + self.Num(font, direction, size, 0))

    # Text.
    def Move(self, x, y):
        self.cp = (x, y)
        self.Emit("m" + self.Num(x, y))

    def Text(self, text, frame=None):
        self.Fits(self.cp[0], self.cp[1], text, frame)
        self.Emit("T" + EscapeText(text), endsLine=True)

    def Fits(self, x, y, text, frame):
        """Refuses text that runs off the screen, or across the lines of the frame (x0, y0,
        x1, y1) it stands in."""
        w, h = TextSize(self.font, self.size, text)
        x0, y0, x1, y1 = frame or SCREEN
        inside = x >= x0 and y >= y0 and x + w - 1 <= x1 and y + h - 1 <= y1
        if frame:
            inside = inside and x > x0 and y > y0 and x + w - 1 < x1 and y + h - 1 < y1
        if not inside:
            raise SystemExit("make-scenes: the text %r at (%d, %d) is %dx%d pixels and does not fit "
                             "inside %s" % (text, x, y, w, h, frame or "the screen"))
        self.cp = (x + w, y)

    def TextXY(self, x, y, text, frame=None):
        self.Fits(x, y, text, frame)
        self.Emit("@" + self.Num(x, y) + EscapeText(text), endsLine=True)

    # Shapes.
    def Pixel(self, x, y):
        self.Emit("X" + self.Num(x, y))

    def Line(self, x0, y0, x1, y1):
        self.Emit("L" + self.Num(x0, y0, x1, y1))

    def Rectangle(self, x0, y0, x1, y1):
        self.Emit("R" + self.Num(x0, y0, x1, y1))

    def Bar(self, x0, y0, x1, y1):
        self.Emit("B" + self.Num(x0, y0, x1, y1))

    def Circle(self, x, y, r):
        self.Emit("C" + self.Num(x, y, r))

    def Arc(self, x, y, a0, a1, r):
        self.Emit("A" + self.Num(x, y, a0, a1, r))

    def PieSlice(self, x, y, a0, a1, r):
        self.Emit("I" + self.Num(x, y, a0, a1, r))

    def Oval(self, x, y, a0, a1, rx, ry):
        self.Emit("O" + self.Num(x, y, a0, a1, rx, ry))

    def OvalArc(self, x, y, a0, a1, rx, ry):
        self.Emit("V" + self.Num(x, y, a0, a1, rx, ry))

    def OvalPie(self, x, y, a0, a1, rx, ry):
        self.Emit("i" + self.Num(x, y, a0, a1, rx, ry))

    def FilledOval(self, x, y, rx, ry):
        self.Emit("o" + self.Num(x, y, rx, ry))

    def Polygon(self, points):
        self.Emit("P" + self.Num(len(points), *[v for p in points for v in p]))

    def FillPolygon(self, points):
        self.Emit("p" + self.Num(len(points), *[v for p in points for v in p]))

    def PolyLine(self, points):
        self.Emit("l" + self.Num(len(points), *[v for p in points for v in p]))

    def Bezier(self, p1, p2, p3, p4, count):
        self.Emit("Z" + self.Num(*p1, *p2, *p3, *p4, count))

    def Fill(self, x, y, border):
        self.Emit("F" + self.Num(x, y, border))

    def Copy(self, x0, y0, x1, y1):
        self.Emit("1C" + self.Num(x0, y0, x1, y1) + "0")

    def Paste(self, x, y, mode=0):
        self.Emit("1P" + self.Num(x, y, mode) + "0")

    def End(self):
        self.Flush()
        self.lines.append("!|#|#|#")
        return ("\r\n".join(self.lines) + "\r\n").encode("ascii")

    # Helpers built from the commands above.
    def SolidBar(self, x0, y0, x1, y1, c):
        self.FillStyle(SOLID, c)
        self.Bar(x0, y0, x1, y1)

    def Dither(self, x0, x1, y, c, pattern):
        """A dotted line over what is there: the clear bits of a line pattern draw nothing."""
        self.LineStyle(4, pattern, 1)
        self.Colour(c)
        self.Line(x0, y, x1, y)
        self.LineStyle(0, 0, 1)

    def Blend(self, x0, x1, y0, y1, c):
        """Fades colour c in over rows y0..y1 with ever denser dotted lines."""
        patterns = [0x8080, 0x8888, 0xAAAA, 0xEEEE, 0xFEFE]
        n = y1 - y0 + 1
        for k in range(n):
            p = patterns[min(len(patterns) - 1, k * len(patterns) // n)]
            if k % 2:
                p = ((p << 2) | (p >> 14)) & 0xFFFF  # shift odd rows for a checkered look
            self.Dither(x0, x1, y0 + k, c, p)

    def ShadowText(self, x, y, text, font, size, face, shadow, depth=2, bold=1):
        self.FontStyle(font, 0, size)
        self.Colour(shadow)
        for d in range(1, depth + 1):
            self.TextXY(x + d, y + d, text)
        self.Colour(face)
        for b in range(bold):
            self.TextXY(x + b, y, text)


def Stars(rip, rnd, count, x0, y0, x1, y1, colours=(WHITE, GREY, DGREY, LCYAN), avoid=()):
    for _ in range(count):
        x, y = rnd.randint(x0, x1), rnd.randint(y0, y1)
        if any(a <= x <= c and b <= y <= d for a, b, c, d in avoid):
            continue
        rip.Colour(rnd.choice(colours))
        rip.Pixel(x, y)


# ---------------------------------------------------------------- qdr4: the opening picture


def OpeningScene():
    rip = Rip()
    rnd = random.Random(4)
    # A sunset palette: 1-6 run from night blue down to the glow at the horizon.
    rip.Palette([0, 8, 1, 33, 5, 36, 52, 7, 56, 57, 58, 59, 60, 61, 62, 63])
    sky = [(0, 40, 1), (40, 85, 2), (85, 130, 3), (130, 170, 4), (170, 205, 5), (205, 236, 6)]
    for y0, y1, c in sky:
        rip.SolidBar(0, y0, 639, y1, c)
    for (_, y1, c), (_, _, nxt) in zip(sky, sky[1:]):
        rip.Blend(0, 639, y1 - 12, y1, nxt)
    Stars(rip, rnd, 140, 0, 0, 639, 110, avoid=[(38, 38, 86, 82)])

    # The moon: a circle, a flood fill, and an oval of sky over it leave a crescent.
    rip.Colour(WHITE)
    rip.Circle(62, 60, 18)
    rip.FillStyle(SOLID, WHITE)
    rip.Fill(62, 60, WHITE)
    rip.FillStyle(SOLID, 2)
    rip.Colour(2)
    rip.FilledOval(71, 54, 18, 15)
    rip.Colour(GREY)
    rip.Arc(62, 60, 110, 250, 24)

    # The sun sinking behind the city, cut into bands.
    rip.Colour(YELLOW)
    rip.FillStyle(SOLID, YELLOW)
    rip.PieSlice(470, 236, 0, 180, 80)
    for k, y in enumerate(range(196, 236, 8)):
        rip.SolidBar(380, y, 560, y + 1 + k // 2, 6)

    # The skyline: towers with lit windows, one drawn and copied across with the clipboard.
    ground = 262
    rip.SolidBar(20, 168, 52, ground, DGREY)
    rip.FillPattern([0x00, 0x66, 0x66, 0x00, 0x00, 0x66, 0x66, 0x00], YELLOW)
    rip.Bar(24, 176, 48, ground - 6)
    rip.Copy(20, 160, 52, ground)
    for x in (190, 300, 560):
        rip.Paste(x, 160)
    x = 0
    while x < 640:
        w, h = rnd.randint(24, 46), rnd.randint(22, 70)
        if not (20 <= x <= 52 or x in range(186, 232) or x in range(296, 342) or x in range(556, 600)):
            rip.SolidBar(x, ground - h, min(639, x + w), ground, BLACK)
            rip.FillPattern([0x00, 0x44, 0x00, 0x00, 0x11, 0x00, 0x00, 0x00], rnd.choice((YELLOW, 6, LCYAN)))
            rip.Bar(x + 3, ground - h + 4, min(639, x + w) - 3, ground - 4)
        x += w + rnd.randint(6, 20)
    # A spire and an angled roof, as filled polygons.
    rip.Colour(BLACK)
    rip.FillStyle(SOLID, BLACK)
    rip.FillPolygon([(120, ground), (120, 150), (132, 128), (136, 60), (140, 128), (152, 150), (152, ground)])
    rip.FillPolygon([(420, ground), (420, 190), (450, 166), (480, 190), (480, ground)])
    rip.Colour(LRED)
    rip.Pixel(136, 58)
    rip.Circle(136, 56, 2)

    # The bridge: two towers and the cables as Bezier curves.
    rip.Colour(DGREY)
    for tx in (250, 370):
        rip.SolidBar(tx - 3, 150, tx + 3, ground + 10, DGREY)
    rip.Colour(GREY)
    rip.Bezier((160, 210), (210, 150), (220, 150), (250, 150), 24)
    rip.Bezier((250, 150), (290, 215), (330, 215), (370, 150), 30)
    rip.Bezier((370, 150), (400, 150), (420, 160), (470, 212), 24)
    for k in range(21):
        x = 254 + k * 5
        t = (x - 250) / 120
        y = int(150 + 65 * 4 * t * (1 - t) * 0.75)
        rip.Line(x, y, x, 234)
    rip.SolidBar(150, 234, 480, 238, DGREY)

    # The river with the city's lights on it.
    rip.SolidBar(0, ground + 1, 639, 349, 1)
    rip.Blend(0, 639, ground + 1, ground + 14, 2)
    rip.SolidBar(0, ground + 15, 639, 349, 2)
    for _ in range(70):
        y = rnd.randint(ground + 3, 340)
        x = int(470 + rnd.gauss(0, 30 + (y - ground)))
        if 0 <= x < 620:
            rip.Dither(x, x + rnd.randint(6, 24), y, rnd.choice((YELLOW, 6, 5)), 0xEEEE)
    rip.SolidBar(0, ground, 639, ground, DGREY)

    # The name of the magazine over the sky.
    rip.ShadowText(150, 2, "QUANDRELLE", TRIPLEX, 6, WHITE, 3, depth=3, bold=2)
    rip.ShadowText(196, 76, "Magazine", SANS, 3, LCYAN, 2)
    rip.ShadowText(400, 70, "Issue #4", GOTHIC, 4, YELLOW, 5)
    rip.FontStyle(SMALL, 0, 4)
    rip.Colour(GREY)
    rip.TextXY(8, 330, "spring 1994")
    rip.TextXY(480, 330, "scene by Lumen", frame=(0, 0, 639, 349))  # inside the grey border
    rip.FontStyle(DEFAULT, 0, 1)
    rip.Colour(WHITE)
    rip.Move(236, 336)
    rip.Text("press a key to go on", frame=(0, 0, 639, 349))

    rip.Colour(DGREY)
    rip.Rectangle(0, 0, 639, 349)
    return rip.End()


# ---------------------------------------------------------------- qdr5: interface 4


def Interface4Scene():
    rip = Rip()
    rnd = random.Random(5)
    # Colours 0, 7, 8 and 15 stay as they are: the menu draws with them.
    rip.OnePalette(1, 8)    # deep navy
    rip.OnePalette(5, 33)   # violet
    rip.OnePalette(13, 39)  # pale lilac

    # Heading band.
    rip.SolidBar(0, 0, 639, 80, 1)
    rip.FillStyle(INTERLEAVE, 5)
    rip.Bar(0, 0, 639, 6)
    rip.Blend(0, 639, 60, 80, BLACK)
    rip.ShadowText(12, 4, "QUANDRELLE", TRIPLEX, 5, WHITE, 5, depth=3, bold=2)
    rip.ShadowText(428, 12, "Issue #4", GOTHIC, 4, YELLOW, BROWN)
    rip.FontStyle(SMALL, 0, 4)
    rip.Colour(LCYAN)
    rip.TextXY(432, 58, "the RIP interface")

    # The emblem on the left: a colour wheel inside rings, with Bezier petals around it.
    cx, cy = 140, 215
    wheel = [LBLUE, LCYAN, LGREEN, YELLOW, LRED, LMAGENTA, 5, BLUE]
    for k in range(4):  # hatched rays behind the wheel, between the petals
        rip.Colour(13)
        rip.FillStyle(LTSLASH if k % 2 else LTBKSLASH, 13)
        rip.OvalPie(cx, cy, k * 90 + 39, k * 90 + 51, 104, 84)
    for k, c in enumerate(wheel):
        rip.Colour(c)
        rip.FillStyle(SOLID, c)
        rip.PieSlice(cx, cy, k * 45, (k + 1) * 45, 46)
    rip.Colour(BLACK)
    rip.FillStyle(SOLID, BLACK)
    rip.FilledOval(cx, cy, 24, 17)
    rip.Colour(WHITE)
    rip.FillStyle(SOLID, WHITE)
    rip.FilledOval(cx, cy, 9, 7)
    rip.Colour(GREY)
    rip.Circle(cx, cy, 52)
    rip.Colour(DGREY)
    rip.Circle(cx, cy, 58)
    for k in range(8):
        a = math.radians(k * 45 + 22.5)
        b = math.radians(k * 45 + 22.5 + 16)
        c = math.radians(k * 45 + 22.5 - 16)
        tip = (cx + 118 * math.cos(a), cy - 96 * math.sin(a))
        p1 = (cx + 62 * math.cos(a), cy - 45 * math.sin(a))
        rip.Colour(LMAGENTA if k % 2 else LCYAN)
        rip.Bezier(p1, (cx + 120 * math.cos(b), cy - 90 * math.sin(b)), (cx + 104 * math.cos(b), cy - 84 * math.sin(b)), tip, 60)
        rip.Bezier(p1, (cx + 120 * math.cos(c), cy - 90 * math.sin(c)), (cx + 104 * math.cos(c), cy - 84 * math.sin(c)), tip, 60)
    rip.Colour(5)
    rip.Oval(cx, cy, 0, 360, 126, 22)
    rip.OvalArc(cx, cy, 200, 340, 110, 112)
    rip.OvalArc(cx, cy, 20, 160, 110, 112)
    # A diamond ornament, drawn once and stamped into the corners with the clipboard.
    rip.Colour(YELLOW)
    rip.FillStyle(SOLID, BROWN)
    rip.FillPolygon([(8, 100), (16, 92), (24, 100), (16, 108)])
    rip.Colour(YELLOW)
    rip.Polygon([(12, 100), (16, 96), (20, 100), (16, 104)])
    rip.Copy(8, 92, 24, 108)
    for x, y in ((248, 92), (8, 322), (248, 322)):
        rip.Paste(x, y)
    rip.Colour(DGREY)
    rip.Line(28, 100, 244, 100)
    rip.Line(28, 330, 244, 330)
    rip.LineStyle(1, 0, 1)
    rip.Line(16, 112, 16, 318)
    rip.Line(256, 112, 256, 318)
    rip.LineStyle(0, 0, 1)

    # The menu side stays calm: a plain frame and a few stars.
    rip.Colour(DGREY)
    rip.Rectangle(272, 86, 632, 340)
    Stars(rip, rnd, 40, 274, 88, 630, 338, colours=(DGREY, BLUE), avoid=[(278, 88, 602, 333)])
    rip.FontStyle(SMALL, 0, 4)
    rip.Colour(DGREY)
    rip.TextXY(524, 326, "art: Lumen", frame=(272, 86, 632, 340))
    rip.PolyLine([(0, 344), (300, 344), (310, 349)])
    rip.PolyLine([(639, 344), (340, 344), (330, 349)])
    return rip.End()


# ---------------------------------------------------------------- qdr6: interface 5


def Interface5Scene():
    rip = Rip()
    rnd = random.Random(6)
    rip.OnePalette(1, 8)    # night blue
    rip.OnePalette(2, 16)   # dark aurora green
    rip.OnePalette(3, 24)   # deep teal (0, 55h, 55h); 26 would be a spring green
    rip.OnePalette(10, 50)  # aurora green
    rip.OnePalette(11, 59)  # ice cyan

    # Night sky over mountains; the aurora drawn as thick Bezier ribbons.
    rip.SolidBar(0, 0, 639, 200, BLACK)
    rip.Blend(0, 639, 120, 200, 1)
    rip.SolidBar(0, 200, 639, 240, 1)
    Stars(rip, rnd, 160, 0, 0, 639, 190)
    ribbons = [
        (2, [(0, 150), (160, 40), (300, 170), (460, 60)], 40),
        (10, [(40, 130), (200, 30), (330, 150), (470, 50)], 40),
        (3, [(300, 120), (420, 20), (520, 160), (639, 60)], 36),
        (11, [(330, 100), (450, 10), (560, 130), (639, 40)], 36),
    ]
    for c, (a, b, cc, d), n in ribbons:
        rip.Colour(c)
        for k in range(0, 26, 2):
            rip.Bezier((a[0], a[1] + k), (b[0], b[1] + k), (cc[0], cc[1] + k), (d[0], d[1] + k), n)

    # Mountains: filled polygons with hatched snow caps.
    far = [(0, 240), (0, 190), (70, 150), (120, 175), (200, 110), (260, 160), (330, 128), (420, 185),
           (500, 120), (570, 165), (639, 140), (639, 240)]
    rip.Colour(DGREY)
    rip.FillStyle(SOLID, DGREY)
    rip.FillPolygon(far)
    rip.Colour(GREY)
    rip.FillStyle(CLOSEDOT, WHITE)
    for peak, left, right in (((200, 110), (176, 126), (224, 128)), ((500, 120), (478, 136), (522, 134)),
                              ((330, 128), (312, 140), (350, 140))):
        rip.FillPolygon([peak, right, (peak[0], right[1] - 4), left])
    near = [(0, 250), (0, 215), (90, 170), (150, 205), (240, 160), (330, 215), (400, 190), (470, 222),
            (560, 180), (639, 210), (639, 250)]
    rip.Colour(BLUE)
    rip.FillStyle(SOLID, BLACK)
    rip.FillPolygon(near)
    rip.Colour(GREY)
    rip.PolyLine(far[1:-1])

    # A pine drawn once in the dark band below, copied along the shore with the clipboard,
    # as a sprite: an AND paste of its mask (black tree on white) clears its shape, then
    # an OR paste of the tree puts it in, so the hills around it and under it keep their
    # colours and no tip mixes with the grey mountain into a bright green.
    shore = (4, 28, 52, 120, 150, 300, 330, 352, 470, 540, 566, 600)

    def Pine(dx, c, ground):
        rip.SolidBar(dx + 0, 298, dx + 40, 349, ground)
        rip.Colour(c)
        rip.FillStyle(SOLID, c)
        rip.FillPolygon([(dx + 12, 346), (dx + 20, 324), (dx + 28, 346)])
        rip.FillPolygon([(dx + 14, 334), (dx + 20, 312), (dx + 26, 334)])
        rip.FillPolygon([(dx + 16, 322), (dx + 20, 302), (dx + 24, 322)])

    Pine(0, BLACK, WHITE)
    rip.SolidBar(19, 346, 21, 349, BLACK)
    rip.Copy(10, 300, 30, 349)
    for x in shore:
        rip.Paste(x, 206 + (x * 7) % 6, 3)
    Pine(0, 2, BLACK)
    rip.SolidBar(19, 346, 21, 349, BROWN)
    rip.Copy(10, 300, 30, 349)
    for x in shore:
        rip.Paste(x, 206 + (x * 7) % 6, 2)
    # The frozen lake: a bar with a custom ice pattern and a gap for the moon's reflection.
    rip.FillPattern([0x80, 0x00, 0x08, 0x00, 0x40, 0x00, 0x04, 0x00], 11)
    rip.Bar(0, 256, 639, 296)
    rip.WriteMode(1)  # cracks in the ice: XOR lines turn the frost pattern over
    rip.Colour(3)
    for x0, y0, x1, y1 in ((60, 262, 180, 290), (180, 290, 260, 276), (330, 260, 420, 284), (420, 284, 500, 268)):
        rip.Line(x0, y0, x1, y1)
    rip.WriteMode(0)
    rip.Colour(WHITE)
    rip.FillStyle(SOLID, WHITE)
    rip.FilledOval(560, 60, 18, 16)
    rip.Colour(WHITE)
    rip.OvalArc(560, 276, 180, 360, 24, 6)
    rip.Colour(GREY)
    rip.OvalArc(560, 286, 180, 360, 16, 4)

    # The band for the menu labels stays calm and dark.
    rip.SolidBar(0, 298, 639, 349, BLACK)
    rip.Colour(3)
    rip.Line(0, 298, 639, 298)
    rip.Colour(DGREY)
    rip.Line(0, 301, 639, 301)

    # Title and signature.
    rip.ShadowText(14, 8, "QUANDRELLE", SANS, 5, WHITE, 3, depth=2, bold=2)
    rip.ShadowText(20, 66, "Issue #4", GOTHIC, 3, 11, 1)
    rip.FontStyle(SMALL, 0, 4)
    rip.Colour(GREY)
    rip.TextXY(8, 280, "art: Lumen")
    return rip.End()


SCENES = [("qdr4.rip", OpeningScene), ("qdr5.rip", Interface4Scene), ("qdr6.rip", Interface5Scene)]


def main():
    arguments = sys.argv[1:]
    if arguments in (["--help"], ["-h"]):
        print(__doc__.strip())
        return 0
    if arguments not in ([], ["--check"]):
        print("usage: %s [--check]" % os.path.basename(sys.argv[0]), file=sys.stderr)
        return 2
    check = arguments == ["--check"]
    for name, make in SCENES:
        data = make()
        path = os.path.join(OUT_DIR, name)
        if not WriteOrCheck(path, data, check):
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
