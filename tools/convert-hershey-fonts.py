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
    (10, "Bold", "futuram"),
]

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
        out.write("}  // namespace\n\n")
        out.write(f"const std::array<StrokedFont, {len(FACES)}> StrokedFonts = {{{{\n")
        for name, face, (top, baseline, bottom) in metrics:
            out.write(f"    {{\"{face}\", {top}, {baseline}, {bottom}, {name}Glyphs, {name}Points}},\n")
        out.write("}};\n\n}  // namespace graphics\n")


if __name__ == "__main__":
    main()
