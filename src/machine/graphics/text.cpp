// Text: font 0 is the 8x8 bitmap font scaled by whole pixels, fonts 1-4 are stroked and
// drawn as lines. Text takes the current colour and write mode, is clipped per pixel and
// draws only its own pixels (no background).
#include <algorithm>
#include <cmath>

#include "machine/graphics/bitmap_font.h"
#include "machine/graphics/internal.h"
#include "machine/graphics/stroked_fonts.h"

namespace graphics {
namespace {

constexpr int MaxFontNumber = BoldFont;
constexpr int MaxCharSize = 10;

// Each stroked font at its design size (size 4): pixels per font unit across, and its
// vertical metrics in pixels from the top of the text cell: to the top of the capitals,
// to the baseline and to the end of the descenders. The metrics are the period fonts'
// own; the widths are matched to screenshots of scenes drawn with them (the Small font
// is much narrower than its Hershey face).
struct FontDesign {
  double across;
  int top, base, drop;
};
constexpr std::array<FontDesign, BoldFont> Designs = {{
    {0.88, 10, 31, 38},  // Triplex
    {0.32, 3, 9, 11},    // Small
    {0.90, 11, 32, 39},  // SansSerif
    {0.88, 11, 32, 39},  // Gothic
    {0.90, 16, 37, 49},  // Script
    {0.90, 14, 35, 42},  // Simplex
    {0.90, 9, 30, 37},   // Triplex Script
    {0.90, 13, 34, 41},  // Complex
    {0.90, 12, 54, 64},  // European
    {1.00, 19, 59, 66},  // Bold (outlines, in pixels of the design size)
}};
// Sizes 1..10 as ratios of the design size, applied to every stroke point and truncated;
// size 0 draws at the design size.
struct Ratio {
  int num, den;
  int Apply(int v) const { return v * num / den; }
};
constexpr std::array<Ratio, 11> SizeRatios = {
    {{1, 1}, {3, 5}, {2, 3}, {3, 4}, {1, 1}, {4, 3}, {5, 3}, {2, 1}, {5, 2}, {3, 1}, {4, 1}}};

const StrokedFont& FaceData(int font) {
  return StrokedFonts[font - TriplexFont];
}

std::array<const StrokedFont*, BoldFont> TracedOverride{};

// The font's traced data, or null when it is drawn from its face.
const StrokedFont* TracedData(int font) {
  const StrokedFont* overridden = TracedOverride[font - TriplexFont];
  return overridden != nullptr ? overridden : TracedFonts[font - TriplexFont];
}

const FontDesign& Design() {
  return Designs[Lib().font - TriplexFont];
}

Ratio SizeRatio() {
  return SizeRatios[Lib().charSize];
}

// Pixels per font unit down at the design size: the capitals fill top..base.
double DesignDown(const StrokedFont& f, const FontDesign& d) {
  return static_cast<double>(d.base - d.top) / (f.baseline - f.top);
}

const StrokedGlyph* Glyph(const StrokedFont& f, uint8_t c) {
  if (c < StrokedFirstChar || c > StrokedLastChar) return nullptr;  // no glyph, no width
  return &f.glyphs[c - StrokedFirstChar];
}

// A glyph's advance in pixels of the design size: a traced glyph's own, a face's scaled.
int DesignAdvance(int font, uint8_t c) {
  if (const StrokedFont* traced = TracedData(font)) {
    const StrokedGlyph* g = Glyph(*traced, c);
    return g == nullptr ? 0 : g->right - g->left;
  }
  const StrokedGlyph* g = Glyph(FaceData(font), c);
  const double across = Designs[font - TriplexFont].across;
  return g == nullptr ? 0 : static_cast<int>(std::lround((g->right - g->left) * across));
}

// The glyph drawn for `c`: the traced one, or the face's.
DesignGlyph DrawnGlyph(int font, uint8_t c) {
  const StrokedFont* traced = TracedData(font);
  if (traced == nullptr) return FaceGlyph(font, c);
  DesignGlyph glyph;
  const StrokedGlyph* g = Glyph(*traced, c);
  if (g == nullptr) return glyph;
  glyph.advance = g->right - g->left;
  for (int i = 0; i < g->count; ++i)
    glyph.points.push_back(
        {traced->points[2 * (g->first + i)], traced->points[2 * (g->first + i) + 1]});
  return glyph;
}

int BitmapCell() {
  return 8 * std::max<int>(Lib().charSize, 1);
}

void DrawBitmapText(int x0, int y0, bool vertical, std::string_view text) {
  const int n = std::max<int>(Lib().charSize, 1), cell = 8 * n;
  const ClipRect clip = CurrentClip();
  const LibraryState& lib = Lib();
  // The period library skipped a character whole once it would run out of the viewport
  // on the right (with two columns to spare), rather than clip it.
  const int lastStart = lib.viewLeft + (lib.viewRight - lib.viewLeft + 1) - (cell - 2);
  for (size_t i = 0; i < text.size(); ++i) {
    const int along = static_cast<int>(i) * cell;
    // Skip characters wholly outside the clip area.
    const int cx = vertical ? x0 : x0 + along, cy = vertical ? y0 - along - cell + 1 : y0;
    if (cx > clip.right || cx + cell <= clip.left || cy > clip.bottom || cy + cell <= clip.top) {
      continue;
    }
    if (!vertical && cx >= lastStart) continue;
    const uint8_t* glyph = &BitmapFont[static_cast<uint8_t>(text[i]) * 8];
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
  const Ratio ratio = SizeRatio();
  int pen = 0;
  for (char ch : text) {
    const DesignGlyph g = DrawnGlyph(Lib().font, static_cast<uint8_t>(ch));
    bool penDown = false;
    int lastX = 0, lastY = 0;
    for (const auto& [px, py] : g.points) {
      if (px == PenUp) {
        penDown = false;
        continue;
      }
      const int u = pen + ratio.Apply(px), v = ratio.Apply(py);
      const int sx = vertical ? x0 + v : x0 + u, sy = vertical ? y0 - u : y0 + v;
      if (penDown) PenLine(lastX, lastY, sx, sy, 0xFFFF, NormWidth);
      lastX = sx;
      lastY = sy;
      penDown = true;
    }
    pen += ratio.Apply(g.advance);
  }
}

}  // namespace

TextWatcher WatchText = nullptr;

DesignGlyph FaceGlyph(int font, uint8_t c) {
  DesignGlyph glyph;
  if (font < TriplexFont || font > BoldFont) return glyph;
  const StrokedFont& f = FaceData(font);
  const StrokedGlyph* g = Glyph(f, c);
  if (g == nullptr) return glyph;
  const FontDesign& d = Designs[font - TriplexFont];
  const double down = DesignDown(f, d);
  glyph.advance = static_cast<int>(std::lround((g->right - g->left) * d.across));
  for (int i = 0; i < g->count; ++i) {
    const int px = f.points[2 * (g->first + i)], py = f.points[2 * (g->first + i) + 1];
    if (px == PenUp) {
      glyph.points.push_back({PenUp, 0});
      continue;
    }
    // From the glyph's left edge and the baseline.
    glyph.points.push_back({static_cast<int>(std::lround((px - g->left) * d.across)),
                            static_cast<int>(std::lround((py - f.baseline) * down))});
  }
  return glyph;
}

int ScaleToSize(int v, int size) {
  return SizeRatios[std::clamp(size, 0, MaxCharSize)].Apply(v);
}

void UseTracedFont(int font, const StrokedFont* data) {
  if (font >= TriplexFont && font <= BoldFont) TracedOverride[font - TriplexFont] = data;
}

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
  if (font == DefaultFont || lib.fontRegistered[font]) {
    lib.font = font;
    return;
  }
  // Not registered, and the library reads no font files: the bitmap font stands in.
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
  int width = 0;
  for (char ch : text)
    width += SizeRatio().Apply(DesignAdvance(Lib().font, static_cast<uint8_t>(ch)));
  return static_cast<uint16_t>(width);
}

uint16_t TextHeight(std::string_view) {
  const LibraryState& lib = Lib();
  if (lib.font == DefaultFont) return static_cast<uint16_t>(BitmapCell());
  return static_cast<uint16_t>(SizeRatio().Apply(Design().base));  // cell top to baseline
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
  const DrawnText drawn{startX,        startY,       text,      lib.font,
                        lib.direction, lib.charSize, lib.color, lib.writeMode};
  if (WatchText != nullptr) WatchText(drawn, false);
  PenBegin(lib.color, true);
  if (bitmap) {
    DrawBitmapText(startX, startY, vertical, text);
  } else {
    DrawStrokedText(startX, startY, vertical, text);
  }
  PenEnd();
  if (WatchText != nullptr) WatchText(drawn, true);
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
