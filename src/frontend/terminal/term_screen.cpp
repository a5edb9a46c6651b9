// The machine's display as terminal cells.
#include "frontend/terminal/term_screen.h"

#include <array>

#include "machine/font/cp437.h"

namespace frontend::terminal {
namespace {

constexpr char32_t UpperHalf = U'\u2580';
constexpr int LinesPerCell = 16;  // the normal text height, and 400 lines over 25 rows

uint32_t Rgb(uint32_t argb) {
  return argb & 0xFFFFFF;
}

char32_t Glyph(uint8_t code) {
  const char32_t glyph = machine::font::Cp437Glyph[code];
  return glyph == 0 || glyph == U'\u00A0' ? U' ' : glyph;
}

}  // namespace

void TextScreen(const machine::video::State& s, uint64_t frame, Screen& out) {
  out.columns = Columns;
  out.rows = Rows;
  out.cells.assign(Columns * Rows, Cell{});
  std::array<uint32_t, 16> colour;
  for (int i = 0; i < 16; ++i) colour[i] = Rgb(IndexColour(s, static_cast<uint8_t>(i)));
  const bool blinkMode = (s.modeControl & 0x08) != 0;
  const bool blinkVisible = (frame & 16) == 0;  // as the monitor: every 16 frames
  const int linesPerRow = (s.crtc[9] & 0x1F) + 1;

  for (int y = 0; y < Rows; ++y) {
    const int line = y * LinesPerCell + LinesPerCell / 2;
    const int row = line / linesPerRow, glyphLine = line % linesPerRow;
    for (int column = 0; column < Columns; ++column) {
      const size_t offset =
          (static_cast<size_t>(row) * 80 + column) * 2 % machine::video::TextWindowBytes;
      const uint8_t ch = s.text[offset], attr = s.text[offset + 1];
      Cell& cell = out.At(y, column);
      cell.fg = colour[attr & 0x0F];
      cell.bg = colour[blinkMode ? (attr >> 4) & 7 : attr >> 4];
      const bool hidden = (blinkMode && (attr & 0x80) && !blinkVisible) || glyphLine >= 16;
      cell.glyph = hidden ? U' ' : Glyph(ch);
    }
  }

  // The cursor as the CRTC has it; the terminal blinks it.
  const int start = s.crtc[0x0A] & 0x1F, end = s.crtc[0x0B] & 0x1F;
  const int cursorLine = s.cursorRow * linesPerRow;
  out.cursor.visible = (s.crtc[0x0A] & 0x20) == 0 && start <= end && s.cursorRow < Rows &&
                       s.cursorColumn < Columns && cursorLine < Rows * LinesPerCell;
  out.cursor.row = std::min(cursorLine / LinesPerCell, Rows - 1);
  out.cursor.column = std::min<int>(s.cursorColumn, Columns - 1);
  out.cursor.shape = end - start >= 4 ? CursorShape::Block : CursorShape::Underline;
}

void HalfBlockScreen(const Image& raster, Screen& out) {
  out.columns = Columns;
  out.rows = Rows;
  out.cells.assign(Columns * Rows, Cell{});
  out.cursor = Cursor{};
  if (raster.width <= 0 || raster.height <= 0) return;
  // The mean of the raster pixels whose centres fall in a pixel's area.
  const auto mean = [&](int px, int py) {
    const int x0 = px * raster.width / Columns, x1 = (px + 1) * raster.width / Columns;
    const int y0 = py * raster.height / (Rows * 2), y1 = (py + 1) * raster.height / (Rows * 2);
    uint32_t r = 0, g = 0, b = 0, n = 0;
    for (int y = y0; y < std::max(y1, y0 + 1); ++y) {
      for (int x = x0; x < std::max(x1, x0 + 1); ++x) {
        const uint32_t c = raster.At(x, y);
        r += (c >> 16) & 0xFF;
        g += (c >> 8) & 0xFF;
        b += c & 0xFF;
        ++n;
      }
    }
    return (r + n / 2) / n << 16 | (g + n / 2) / n << 8 | (b + n / 2) / n;
  };
  for (int y = 0; y < Rows; ++y) {
    for (int x = 0; x < Columns; ++x) {
      Cell& cell = out.At(y, x);
      cell.fg = mean(x, 2 * y);
      cell.bg = mean(x, 2 * y + 1);
      cell.glyph = cell.fg == cell.bg ? U' ' : UpperHalf;
    }
  }
}

void DisplayScreen(const machine::video::State& state, uint64_t frame, Screen& out) {
  if (state.mode == machine::video::ModeText) {
    TextScreen(state, frame, out);
    return;
  }
  Image raster;
  RenderDisplay(state, frame, raster);
  HalfBlockScreen(raster, out);
}

}  // namespace frontend::terminal
