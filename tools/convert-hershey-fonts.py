#!/usr/bin/env python3
"""Converts Hershey vector fonts (.jhf) into the graphics library's stroked fonts.

Run once; the output, src/machine/graphics/stroked_fonts.cpp, is committed, so the
library reads no font at run time.

    tools/convert-hershey-fonts.py [--jhf-dir /usr/share/hershey-fonts] [-o FILE]

A .jhf line holds one glyph: a 5-character number, a 3-character count of coordinate
pairs, then the pairs as characters offset from 'R'. The first pair is the glyph's left
and right edge; " R" lifts the pen. The glyphs stand in order of the characters from
the space on.
"""

import argparse
import os
import sys

# Library font number, name in the library, Hershey face.
FACES = [
    (1, "Triplex", "rowmant"),
    (2, "Small", "rowmans"),
    (3, "SansSerif", "futuram"),
    (4, "Gothic", "gothiceng"),
    (5, "Script", "scripts"),
    (6, "Simplex", "rowmans"),
    (7, "TriplexScript", "timesi"),
    (8, "Complex", "timesr"),
    (9, "European", "futural"),
]

# Fonts drawn as closed outlines around a Hershey face's strokes, so that a fill seeded
# inside a letter stays in it: library font number, name, face, then in pixels of the
# design size (size 4) the cap height, the stroke's half width, the width of one Hershey
# unit, and the letters measured on screenshots of the period's font.
OUTLINED = [
    (10, "Bold", "futuram", 40, 3.5, 1.25, "BOLD_MEASURED"),
]
SUPERSAMPLE = 4  # outline cells per design pixel

FIRST_CHAR = 32
LAST_CHAR = 126  # the faces have a glyph for 127 too, but it is not code page 437's
LAST_COMPOSED = 175  # code page 437's accented letters, composed from plain ones

# Code page 437 from 128: the plain letter and its mark (acute, grave, circumflex,
# diaeresis, ring, tilde, cedilla; "flip" turns the glyph upside down); None: no glyph.
COMPOSED = [
    ("C", "cedilla"), ("u", "diaeresis"), ("e", "acute"), ("a", "circumflex"),
    ("a", "diaeresis"), ("a", "grave"), ("a", "ring"), ("c", "cedilla"),
    ("e", "circumflex"), ("e", "diaeresis"), ("e", "grave"), ("i", "diaeresis"),
    ("i", "circumflex"), ("i", "grave"), ("A", "diaeresis"), ("A", "ring"),
    ("E", "acute"), ("a", None), ("A", None), ("o", "circumflex"),
    ("o", "diaeresis"), ("o", "grave"), ("u", "circumflex"), ("u", "grave"),
    ("y", "diaeresis"), ("O", "diaeresis"), ("U", "diaeresis"), ("c", None),
    ("L", None), ("Y", None), ("P", None), ("f", None),
    ("a", "acute"), ("i", "acute"), ("o", "acute"), ("u", "acute"),
    ("n", "tilde"), ("N", "tilde"), ("a", None), ("o", None),
    ("?", "flip"), None, None, None, None, ("!", "flip"), ("<", None), (">", None),
]

# The marks in Hershey units around x = 0, above a small letter (a capital's go 7 higher),
# clear of the letter even when it is drawn as a thick outline.
MARKS = {
    "acute": [[(2, -10), (7, -17)]],
    "grave": [[(-2, -10), (-7, -17)]],
    "circumflex": [[(-3, -10), (0, -13), (3, -10)]],
    "diaeresis": [[(-3, -11)], [(3, -11)]],
    "ring": [[(-1, -11), (1, -11), (1, -13), (-1, -13), (-1, -11)]],
    "tilde": [[(-3, -10), (-1, -12), (1, -10), (3, -12)]],
    "cedilla": [[(0, 9), (2, 11), (0, 13)]],
}
PEN_UP = -128


def read_jhf(path):
    glyphs = []
    with open(path, encoding="ascii") as f:
        text = f.read()
    for line in text.split("\n"):
        if not line.strip():
            continue
        count = int(line[5:8])
        data = line[8:]
        if len(data) != 2 * count:
            sys.exit(f"{path}: glyph {line[:5].strip()} has {len(data)} characters, "
                     f"expected {2 * count}")
        left, right = ord(data[0]) - 82, ord(data[1]) - 82
        points = []
        for i in range(2, len(data), 2):
            pair = data[i:i + 2]
            if pair == " R":
                points.append(None)
            else:
                points.append((ord(pair[0]) - 82, ord(pair[1]) - 82))
        glyphs.append((left, right, points))
    needed = LAST_CHAR - FIRST_CHAR + 1
    if len(glyphs) < needed:
        sys.exit(f"{path}: {len(glyphs)} glyphs, need {needed}")
    return glyphs[:needed]


def strokes_of(points):
    runs, run = [], []
    for p in points:
        if p is None:
            if run:
                runs.append(run)
            run = []
        else:
            run.append(p)
    if run:
        runs.append(run)
    return runs


def compose(glyphs, marks_apart=False):
    """The glyphs 32..126, an empty 127 and code page 437's letters 128..175; with
    `marks_apart`, each glyph has a fourth part, its mark's strokes, kept out of the first."""
    result = [g + ([],) if marks_apart else g for g in glyphs]
    result.append((0, 0, [], []) if marks_apart else (0, 0, []))
    for entry in COMPOSED:
        if entry is None:
            result.append((0, 0, [], []) if marks_apart else (0, 0, []))
            continue
        base, mark = entry
        left, right, points = glyphs[ord(base) - FIRST_CHAR]
        strokes = strokes_of(points)
        xs = [p[0] for run in strokes for p in run]
        centre = (min(xs) + max(xs)) // 2
        if base == "i" and mark:
            strokes = [run for run in strokes if max(p[1] for p in run) > -5]  # no dot
        if mark == "flip":
            # Upside down between the cap line (-12) and the baseline (9), its dot moved
            # up two units to keep clear of the stroke below it.
            strokes = [[(x, -3 - y - (2 if min(q[1] for q in run) > 4 else 0)) for x, y in run]
                       for run in strokes]
        mark_strokes = []
        if mark and mark != "flip":
            lift = -7 if base.isupper() and mark != "cedilla" else 0
            mark_strokes = [[(centre + x, y + lift) for x, y in run] for run in MARKS[mark]]
        if not marks_apart:
            strokes, mark_strokes = strokes + mark_strokes, []
        flat = []
        for run in strokes:
            flat.extend(run)
            flat.append(None)
        glyph = (left, right, flat[:-1] if flat else [])
        result.append(glyph + (mark_strokes,) if marks_apart else glyph)
    return result


def glyph_ys(glyphs, chars):
    return [p[1] for c in chars for p in glyphs[ord(c) - FIRST_CHAR][2] if p]


def thicken(segments, radius, width, height):
    """Cells (SUPERSAMPLE per pixel) within `radius` pixels of any segment."""
    cells = set()
    r = radius * SUPERSAMPLE
    for (x0, y0), (x1, y1) in segments:
        ax, ay, bx, by = (v * SUPERSAMPLE for v in (x0, y0, x1, y1))
        dx, dy = bx - ax, by - ay
        length2 = dx * dx + dy * dy
        for cy in range(int(min(ay, by) - r) - 1, int(max(ay, by) + r) + 2):
            for cx in range(int(min(ax, bx) - r) - 1, int(max(ax, bx) + r) + 2):
                px, py = cx + 0.5, cy + 0.5
                t = 0 if length2 == 0 else max(0, min(1, ((px - ax) * dx + (py - ay) * dy) / length2))
                qx, qy = ax + t * dx - px, ay + t * dy - py
                if qx * qx + qy * qy <= r * r:
                    cells.add((cx, cy))
    return cells


def trace(cells):
    """The boundaries of a set of cells as closed loops of cell corners."""
    edges = {}
    for (x, y) in cells:
        # Each side facing an empty cell, walked with the cell on its left (y down).
        if (x, y - 1) not in cells:
            edges.setdefault((x + 1, y), []).append((x, y))
        if (x - 1, y) not in cells:
            edges.setdefault((x, y), []).append((x, y + 1))
        if (x, y + 1) not in cells:
            edges.setdefault((x, y + 1), []).append((x + 1, y + 1))
        if (x + 1, y) not in cells:
            edges.setdefault((x + 1, y + 1), []).append((x + 1, y))
    loops = []
    while edges:
        start = min(edges)
        loop = [start]
        at = start
        while True:
            ends = edges[at]
            nxt = ends.pop()
            if not ends:
                del edges[at]
            if nxt == start:
                break
            loop.append(nxt)
            at = nxt
        loops.append(loop)
    return loops


def simplify(points, tolerance):
    """Douglas-Peucker over an open run of points."""
    if len(points) < 3:
        return points
    (ax, ay), (bx, by) = points[0], points[-1]
    dx, dy = bx - ax, by - ay
    norm = (dx * dx + dy * dy) ** 0.5
    best, index = -1, 0
    for k in range(1, len(points) - 1):
        px, py = points[k]
        d = abs(dy * (px - ax) - dx * (py - ay)) / norm if norm else ((px - ax) ** 2 + (py - ay) ** 2) ** 0.5
        if d > best:
            best, index = d, k
    if best <= tolerance:
        return [points[0], points[-1]]
    return simplify(points[:index + 1], tolerance)[:-1] + simplify(points[index:], tolerance)


# The period Bold's letters as its screenshots show them, in pixels of the design size:
# the outline's width, the advance and (when not 0) the outline's start after the pen
# position. Letters not measured keep their face's proportions with the same spacing.
BOLD_MEASURED = {
    "A": (30, 36), "C": (28, 35), "E": (25, 31), "F": (25, 31), "I": (8, 14), "M": (32, 37),
    "O": (26, 32), "R": (25, 30), "S": (25, 31), "T": (26, 33), "V": (29, 35), "W": (52, 58),
    "a": (21, 27), "d": (24, 29), "e": (24, 28), "f": (15, 18), "i": (7, 14), "l": (8, 14),
    "m": (32, 38), "n": (24, 27), "o": (24, 29), "r": (14, 20), "s": (21, 28), "t": (15, 18),
    "u": (21, 27), "v": (23, 29), "y": (24, 30), "!": (8, 13), " ": (0, 20),
    "1": (16, 33, 3), ".": (7, 13),
}
BOLD_GAP = 6  # advance beyond the outline of a letter not measured


def outline_glyphs(glyphs, cap, radius, unit, measured):
    """Each glyph as closed outlines around its strokes, in pixels of the design size."""
    ys = glyph_ys(glyphs, "H")
    top, baseline = min(ys), max(ys)
    down = (cap - 2 * radius) / (baseline - top)
    result = []
    for index, (left, right, points, marks) in enumerate(glyphs):
        code = FIRST_CHAR + index
        plain = COMPOSED[code - 128] if code >= 128 else None
        key = plain[0] if plain else chr(code)
        # A composed letter is scaled as its plain letter is, its mark going along.
        xs = [p[0] for p in (glyphs[ord(key) - FIRST_CHAR][2] if plain else points) if p]
        first, last = (min(xs), max(xs)) if xs else (left, left)
        width, advance, bearing = (measured.get(key, (None, None)) + (0,))[:3]
        across = unit
        if width is not None and last > first:
            across = max(0.2, (width - 2 * radius) / (last - first))
        if advance is None:
            advance = round((last - first) * across + 2 * radius + BOLD_GAP) if points else 0

        # The outline starts at the pen position, as the period's letters did.
        def place(p):
            return (bearing + radius + (p[0] - first) * across, -radius + (p[1] - baseline) * down)
        segments = []
        previous = None
        for p in points:
            if p is None:
                previous = None
                continue
            if previous is not None:
                segments.append((place(previous), place(p)))
            elif points.count(p) == 1:
                segments.append((place(p), place(p)))
            previous = p
        # A mark keeps the face's proportions, about the letter's middle.
        middle = (first + last) / 2
        for run in marks:
            placed = [(place((middle, y))[0] + (x - middle) * unit, place((x, y))[1]) for x, y in run]
            segments.extend(zip(placed, placed[1:]) if len(placed) > 1 else [(placed[0], placed[0])])
        outline = []
        if segments:
            for loop in trace(thicken(segments, radius, 0, 0)):
                # Split at the far point so that both halves simplify well.
                corners = [(x / SUPERSAMPLE, y / SUPERSAMPLE) for x, y in loop]
                far = max(range(len(corners)), key=lambda k: (corners[k][0] - corners[0][0]) ** 2 +
                          (corners[k][1] - corners[0][1]) ** 2)
                half = simplify(corners[:far + 1], 0.35) + simplify(corners[far:] + [corners[0]], 0.35)[1:]
                pixels = []
                for x, y in half:
                    q = (int(round(x)), int(round(y)))
                    if not pixels or pixels[-1] != q:
                        pixels.append(q)
                if len(pixels) >= 3:
                    outline.extend(pixels)
                    outline.append(None)
        result.append((0, advance, outline))
    return result


def emit_font(out, name, face, glyphs):
    top = min(glyph_ys(glyphs, "H"))
    baseline = max(glyph_ys(glyphs, "H"))
    bottom = max(glyph_ys(glyphs, "gjpqy"))
    flat = []
    table = []
    for left, right, points in glyphs:
        first = len(flat) // 2
        for p in points:
            flat.extend((PEN_UP, 0) if p is None else p)
        table.append((left, right, first, len(flat) // 2 - first))
    out.write(f"// {name}: Hershey face \"{face}\".\n")
    out.write(f"constexpr int8_t {name}Points[] = {{\n")
    for i in range(0, len(flat), 16):
        out.write("    " + ", ".join(str(v) for v in flat[i:i + 16]) + ",\n")
    out.write("};\n")
    out.write(f"constexpr StrokedGlyph {name}Glyphs[] = {{\n")
    for left, right, first, count in table:
        out.write(f"    {{{left}, {right}, {first}, {count}}},\n")
    out.write("};\n\n")
    return top, baseline, bottom


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--jhf-dir", default="/usr/share/hershey-fonts")
    parser.add_argument("-o", "--output", default=os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "src", "machine", "graphics",
        "stroked_fonts.cpp"))
    args = parser.parse_args()

    with open(args.output, "w", encoding="ascii") as out:
        out.write("// The stroked fonts, made from the Hershey vector fonts by\n")
        out.write("// tools/convert-hershey-fonts.py; do not edit, run the tool again.\n")
        out.write("//\n")
        out.write("// The Hershey Fonts were originally created by Dr. A. V. Hershey while working at\n")
        out.write("// the U. S. National Bureau of Standards. The format of the font data they were\n")
        out.write("// converted from was originally created by James Hurt, Cognition, Inc. (see NOTICE).\n")
        faces = list(dict.fromkeys(f + ".jhf" for _, _, f in FACES))
        out.write("// Source files: " + ", ".join(faces[:4]) + ",\n")
        out.write("// " + ", ".join(faces[4:]) + ".\n")
        out.write("#include \"machine/graphics/stroked_fonts.h\"\n\n")
        out.write("namespace graphics {\nnamespace {\n\n")
        metrics = []
        emitted = {}  # face -> (name of its arrays, metrics): a face shared is emitted once
        for number, name, face in FACES:
            if face not in emitted:
                glyphs = compose(read_jhf(os.path.join(args.jhf_dir, face + ".jhf")))
                emitted[face] = (name, emit_font(out, name, face, glyphs))
            metrics.append((emitted[face][0], face, emitted[face][1]))
        for number, name, face, cap, radius, unit, measured in OUTLINED:
            glyphs = outline_glyphs(
                compose(read_jhf(os.path.join(args.jhf_dir, face + ".jhf")), marks_apart=True),
                cap, radius, unit, globals()[measured])
            top, baseline, bottom = emit_font(out, name, face + " outlined", glyphs)
            metrics.append((name, face + " outlined", (top, baseline, bottom)))
        out.write("}  // namespace\n\n")
        out.write(f"const std::array<StrokedFont, {len(metrics)}> StrokedFonts = {{{{\n")
        for name, face, (top, baseline, bottom) in metrics:
            out.write(f"    {{\"{face}\", {top}, {baseline}, {bottom}, {name}Glyphs, {name}Points}},\n")
        out.write("}};\n\n}  // namespace graphics\n")


if __name__ == "__main__":
    main()
