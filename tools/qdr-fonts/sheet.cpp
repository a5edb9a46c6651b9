// Sheets of the traced fonts' letters at every size: white where the linked letter and the
// face's both light a pixel, green where only the linked one does, red where only the face.
#include "sheet.h"

#include <algorithm>
#include <map>
#include <set>

#include "frontend/png.h"
#include "machine/graphics/stroked_fonts.h"
#include "shape.h"
#include "strokes.h"

namespace qdrfonts {

using graphics::StrokedFirstChar;

namespace {

// Draws every letter of each traced font twice per size, from its face and as linked, and colours
// each pixel by which of the two lit it. All sizes of a font are drawn first, because the
// picture's width and height depend on the largest extents found; the letters are then laid out in
// one band per size and saved as one picture per font. Along the way each linked letter's figure
// is compared with its face's, and differences are added to the report. It must run in graphics
// mode.
constexpr int PerLine = 32;
constexpr uint32_t Both = 0xFFFFFFFF, LinkedOnly = 0xFF00FF00, FaceOnly = 0xFFFF0000,
                   Rule = 0xFF404040, Ground = 0xFF000000;

std::string Printable(int c) {
  if (c > ' ' && c < 0x7F) return std::string(1, static_cast<char>(c));
  return "\\x" + std::to_string(c);
}

}  // namespace

bool WriteSheets(const std::filesystem::path& folder, std::vector<std::string>& report,
                 std::string& error) {
  for (const int font : TracedFontNumbers) {
    const Shapes faces = FaceShapes(font), linked = LinkedShapes(font);
    // One guard per font, so each face's figures are worked out once and reused at every size.
    ShapeGuard guard(font);
    // Per size, each letter's pixels: (x, y) from the pen on the baseline, and whose.
    struct Band {
      std::vector<std::map<std::pair<int, int>, uint32_t>> letters;
      int cell = 1, top = 0, bottom = 0;
    };
    std::vector<Band> bands;
    for (int size = SmallestSize; size <= LargestSize; ++size) {
      Band band;
      for (int k = 0; k < Glyphs; ++k) {
        const int c = StrokedFirstChar + k;
        std::map<std::pair<int, int>, uint32_t> pixels;
        for (const auto& p : Draw(font, size, c, faces[k])) pixels[p] = FaceOnly;
        // The right side of an assignment is evaluated first in C++17, so count() sees only pixels
        // lit by the face, before `pixels[p]` adds the key.
        for (const auto& p : Draw(font, size, c, linked[k]))
          pixels[p] = pixels.count(p) ? Both : LinkedOnly;
        for (const auto& [p, colour] : pixels) {
          // A rightmost pixel at offset 9 asks for a cell of 11, which leaves one blank column
          // before the next letter's pen.
          band.cell = std::max(band.cell, p.first + 2);
          band.top = std::min(band.top, p.second);
          band.bottom = std::max(band.bottom, p.second);
        }
        band.cell = std::max(band.cell, graphics::ScaleToSize(linked[k].advance, size) + 1);
        band.letters.push_back(std::move(pixels));
        const std::string why =
            Difference(guard.FaceFigure(c, size), FigureOf(font, size, c, linked[k]));
        if (!why.empty())
          report.push_back(std::string(FontName(font)) + " " + Printable(c) + " size " +
                           std::to_string(size) + ": " + why);
      }
      bands.push_back(std::move(band));
    }
    const int lines = (Glyphs + PerLine - 1) / PerLine;
    frontend::Image image;
    for (const Band& band : bands) image.width = std::max(image.width, band.cell * PerLine + 2);
    // Must add up to the same rows as the drawing loop below: the text lines of each band plus one
    // for its rule.
    for (const Band& band : bands) image.height += lines * (band.bottom - band.top + 3) + 1;
    image.pixels.assign(static_cast<size_t>(image.width) * image.height, Ground);
    int y0 = 0;
    for (const Band& band : bands) {
      const int lineHeight = band.bottom - band.top + 3;
      for (int k = 0; k < Glyphs; ++k) {
        const int left = 2 + (k % PerLine) * band.cell;
        // With top -7 and bottom 2 a line is 12 rows and its baseline is row 8, so the letters
        // fill rows 1 to 10 with a blank row above and below.
        const int baseline = y0 + (k / PerLine) * lineHeight + 1 - band.top;
        // Only x needs a check: a letter may reach left of its pen past the margin, while top and
        // bottom already cover every row drawn.
        for (const auto& [p, colour] : band.letters[k])
          if (left + p.first >= 0 && left + p.first < image.width)
            image.pixels[(baseline + p.second) * image.width + left + p.first] = colour;
      }
      y0 += lines * lineHeight;
      std::fill_n(image.pixels.begin() + y0 * image.width, image.width, Rule);
      y0 += 1;
    }
    if (!frontend::WritePng(folder / (std::string(FontName(font)) + ".png"), image, &error))
      return false;
  }
  return true;
}

}  // namespace qdrfonts
