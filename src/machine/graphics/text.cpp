// Text: font 0 is the 8x8 bitmap font scaled by whole pixels, fonts 1-4 are stroked and
// drawn as lines. Text takes the current colour and write mode, is clipped per pixel and
// draws only its own pixels (no background).
#include <algorithm>
#include <cmath>

#include "machine/font/vga_fonts.h"
#include "machine/graphics/internal.h"
#include "machine/graphics/stroked_fonts.h"

namespace graphics {
namespace {

constexpr int MaxFontNumber = 10;  // the numbering leaves room for fonts we do not link
constexpr int MaxCharSize = 10;

// Each stroked font at size 4, in pixels per font unit across and down, and the height of
// its text line from the top line down to the baseline. Matched by eye and by measure to
// scenes drawn for the original library: its fonts are wider than tall, the Small font
// about twice so, and their top line stands half a cap height above the capitals.
struct FontScale {
  double across, down;
  int height;
};
constexpr std::array<FontScale, 4> NaturalScale = {{
    {0.88, 20.0 / 21, 30},  // Triplex
    {0.57, 6.0 / 21, 9},    // Small
    {0.90, 20.0 / 21, 30},  // SansSerif
    {0.92, 20.0 / 21, 30},  // Gothic
}};
// Sizes 1..10 relative to size 4; size 0 draws at the natural size.
constexpr std::array<double, 11> SizeFactor = {1.0,     0.6, 2.0 / 3, 0.75, 1.0, 4.0 / 3,
                                               5.0 / 3, 2.0, 2.5,     3.0,  4.0};

const StrokedFont& FontData(int font) {
  return StrokedFonts[font - TriplexFont];
}

struct Scale {
  double across, down;
};

// Pixels per font unit of the current stroked font at the current size.
Scale StrokedScale() {
  const LibraryState& lib = Lib();
  const FontScale& natural = NaturalScale[lib.font - TriplexFont];
  const double factor = SizeFactor[lib.charSize];
  return {natural.across * factor, natural.down * factor};
}

const StrokedGlyph* Glyph(const StrokedFont& f, uint8_t c) {
  if (c < StrokedFirstChar || c > StrokedLastChar) return nullptr;  // no glyph, no width
  return &f.glyphs[c - StrokedFirstChar];
}

int BitmapCell() {
  return 8 * std::max<int>(Lib().charSize, 1);
}

void DrawBitmapText(int x0, int y0, bool vertical, std::string_view text) {
  const int n = std::max<int>(Lib().charSize, 1), cell = 8 * n;
  const ClipRect clip = CurrentClip();
  for (size_t i = 0; i < text.size(); ++i) {
    const int along = static_cast<int>(i) * cell;
    // Skip characters wholly outside the clip area.
    const int cx = vertical ? x0 : x0 + along, cy = vertical ? y0 - along - cell + 1 : y0;
    if (cx > clip.right || cx + cell <= clip.left || cy > clip.bottom || cy + cell <= clip.top) {
      continue;
    }
    const uint8_t* glyph = &machine::font::Vga8x8[static_cast<uint8_t>(text[i]) * 8];
    for (int r = 0; r < 8; ++r) {
      for (int c = 0; c < 8; ++c) {
        if ((glyph[r] & (0x80 >> c)) == 0) continue;
        for (int a = 0; a < n; ++a) {
          for (int b = 0; b < n; ++b) {
            const int u = along + c * n + a, v = r * n + b;  // along the text, across it
            if (vertical) {
              PenPlot(x0 + v, y0 - u);
            } else {
              PenPlot(x0 + u, y0 + v);
            }
          }
        }
      }
    }
  }
}

// (x0, y0) is the start of the baseline.
void DrawStrokedText(int x0, int y0, bool vertical, std::string_view text) {
  const StrokedFont& f = FontData(Lib().font);
  const Scale k = StrokedScale();
  const auto place = [&](double u, double v, int& sx, int& sy) {
    sx = static_cast<int>(std::lround(vertical ? x0 + v : x0 + u));
    sy = static_cast<int>(std::lround(vertical ? y0 - u : y0 + v));
  };
  double pen = 0;
  for (char ch : text) {
    const StrokedGlyph* g = Glyph(f, static_cast<uint8_t>(ch));
    if (g == nullptr) continue;
    bool down = false;
    int lastX = 0, lastY = 0;
    for (int i = 0; i < g->count; ++i) {
      const int8_t px = f.points[2 * (g->first + i)], py = f.points[2 * (g->first + i) + 1];
      if (px == PenUp) {
        down = false;
        continue;
      }
      int sx, sy;
      place(pen + (px - g->left) * k.across, (py - f.baseline) * k.down, sx, sy);
      if (down) PenLine(lastX, lastY, sx, sy, 0xFFFF, NormWidth);
      lastX = sx;
      lastY = sy;
      down = true;
    }
    pen += (g->right - g->left) * k.across;
  }
}

}  // namespace

void SetTextStyle(uint16_t font, uint16_t direction, uint16_t size) {
  LibraryState& lib = Lib();
  if (font > MaxFontNumber) {
    SetError(grInvalidFontNum);
    return;
  }
  if (direction > VertDir) {
    SetError(grError);
    return;
  }
  lib.direction = direction;
  lib.charSize = std::min<uint16_t>(size, MaxCharSize);
  if (font == DefaultFont || (font <= GothicFont && lib.fontRegistered[font])) {
    lib.font = font;
    return;
  }
  // Not linked in, and the reader reads no font files: the bitmap font stands in.
  SetError(grFontNotFound);
  lib.font = DefaultFont;
}

void SetTextJustify(uint16_t horiz, uint16_t vert) {
  if (horiz > RightText || vert > TopText) {
    SetError(grError);
    return;
  }
  Lib().horizJustify = horiz;
  Lib().vertJustify = vert;
}

uint16_t TextWidth(std::string_view text) {
  if (Lib().font == DefaultFont) return static_cast<uint16_t>(BitmapCell() * text.size());
  const StrokedFont& f = FontData(Lib().font);
  int units = 0;
  for (char ch : text) {
    if (const StrokedGlyph* g = Glyph(f, static_cast<uint8_t>(ch))) units += g->right - g->left;
  }
  return static_cast<uint16_t>(std::lround(units * StrokedScale().across));
}

uint16_t TextHeight(std::string_view) {
  const LibraryState& lib = Lib();
  if (lib.font == DefaultFont) return static_cast<uint16_t>(BitmapCell());
  return static_cast<uint16_t>(
      std::lround(NaturalScale[lib.font - TriplexFont].height * SizeFactor[lib.charSize]));
}

void OutTextXY(int x, int y, std::string_view text) {
  if (!Ready() || text.empty()) return;
  const LibraryState& lib = Lib();
  const int ax = ClampCoord(x) + lib.viewLeft, ay = ClampCoord(y) + lib.viewTop;
  const int w = TextWidth(text), h = TextHeight(text);
  const bool vertical = lib.direction == VertDir;
  const bool bitmap = lib.font == DefaultFont;
  // Offsets of the text's start from (x, y) for the three justifications of each axis.
  const auto shift = [](uint16_t justify, int low, int high) {
    if (justify == CenterText) return (low + high) / 2;
    return justify == LeftText ? low : high;  // LeftText == BottomText
  };
  int startX, startY;
  if (!vertical) {
    startX = ax + shift(lib.horizJustify, 0, -w);
    // Bitmap text starts at its top row, stroked text at its baseline.
    startY = bitmap ? ay + shift(lib.vertJustify, -h, 0) : ay + shift(lib.vertJustify, 0, h);
  } else {
    // Turned a quarter left: the tops of the glyphs face left, the text reads upwards.
    startX = bitmap ? ax + shift(lib.horizJustify, 0, -h) : ax + shift(lib.horizJustify, h, 0);
    startY = bitmap ? ay + shift(lib.vertJustify, -1, w - 1) : ay + shift(lib.vertJustify, 0, w);
  }
  PenBegin(lib.color, true);
  if (bitmap) {
    DrawBitmapText(startX, startY, vertical, text);
  } else {
    DrawStrokedText(startX, startY, vertical, text);
  }
  PenEnd();
}

void OutText(std::string_view text) {
  if (!Ready()) return;
  OutTextXY(Lib().cpX, Lib().cpY, text);
  const LibraryState& lib = Lib();
  if (lib.direction == HorizDir && lib.horizJustify == LeftText) {
    MoveTo(lib.cpX + TextWidth(text), lib.cpY);
  }
}

}  // namespace graphics
