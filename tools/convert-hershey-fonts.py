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
# unit in the letters and in their advances, and what the outline adds to the advance
# (matched to screenshots of the period's Bold).
OUTLINED = [
    (10, "Bold", "futuram", 40, 3.5, 1.25, 1.3, 2.5),
]
SUPERSAMPLE = 4  # outline cells per design pixel

FIRST_CHAR = 32
LAST_CHAR = 126  # the faces have a glyph for 127 too, but it is not code page 437's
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


def outline_glyphs(glyphs, cap, radius, unit, advance_unit, pad):
    """Each glyph as closed outlines around its strokes, in pixels of the design size."""
    ys = glyph_ys(glyphs, "H")
    top, baseline = min(ys), max(ys)
    down = (cap - 2 * radius) / (baseline - top)
    result = []
    for left, right, points in glyphs:
        # The letter in the middle of its advance, as far left as the period's stood.
        shift = (right - left) * (advance_unit - unit) / 2 + pad / 2 - 3

        def place(p):
            return (shift + (p[0] - left) * unit, -radius + (p[1] - baseline) * down)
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
        advance = round((right - left) * advance_unit + pad)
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
                glyphs = read_jhf(os.path.join(args.jhf_dir, face + ".jhf"))
                emitted[face] = (name, emit_font(out, name, face, glyphs))
            metrics.append((emitted[face][0], face, emitted[face][1]))
        for number, name, face, cap, radius, unit, advance_unit, pad in OUTLINED:
            glyphs = outline_glyphs(read_jhf(os.path.join(args.jhf_dir, face + ".jhf")), cap,
                                    radius, unit, advance_unit, pad)
            top, baseline, bottom = emit_font(out, name, face + " outlined", glyphs)
            metrics.append((name, face + " outlined", (top, baseline, bottom)))
        out.write("}  // namespace\n\n")
        out.write(f"const std::array<StrokedFont, {len(metrics)}> StrokedFonts = {{{{\n")
        for name, face, (top, baseline, bottom) in metrics:
            out.write(f"    {{\"{face}\", {top}, {baseline}, {bottom}, {name}Glyphs, {name}Points}},\n")
        out.write("}};\n\n}  // namespace graphics\n")


if __name__ == "__main__":
    main()
