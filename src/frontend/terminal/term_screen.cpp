// The machine's display as terminal cells.
#include "frontend/terminal/term_screen.h"

#include <algorithm>
#include <array>

#include "frontend/terminal/resample.h"
#include "machine/font/cp437.h"

namespace frontend::terminal {
namespace {

// Turns the video state into a grid of cells, keeping nothing between calls. DisplayScreen chooses
// the path: text mode is read straight from text memory by TextScreen, while other modes are
// rendered to a raster that HalfBlockScreen resamples to two pixels a cell. Both refill the
// caller's Screen, so its old contents do not matter. HalfBlockArea works out the area beforehand,
// and the caller passes it in.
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
  // With this bit set, attribute bit 7 means blinking and leaves three bits for the background;
  // otherwise all four upper bits pick among 16 backgrounds.
  const bool blinkMode = (s.modeControl & 0x08) != 0;
  const bool blinkVisible = (frame & 16) == 0;  // as the monitor: every 16 frames
  // The register holds the height less one, so the divisor below is at least 1.
  const int linesPerRow = (s.crtc[9] & 0x1F) + 1;

  for (int y = 0; y < Rows; ++y) {
    const int line = y * LinesPerCell + LinesPerCell / 2;
    const int row = line / linesPerRow, glyphLine = line % linesPerRow;
    for (int column = 0; column < Columns; ++column) {
      // Short text rows can reach far down: one-line rows give row 392 at the bottom, so the
      // offset wraps within the window.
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
  // Clamped even when hidden, so the position stays inside the grid.
  out.cursor.row = std::min(cursorLine / LinesPerCell, Rows - 1);
  out.cursor.column = std::min<int>(s.cursorColumn, Columns - 1);
  out.cursor.shape = end - start >= 4 ? CursorShape::Block : CursorShape::Underline;
}

CellArea HalfBlockArea(int columns, int rows, int cellWidth, int cellHeight) {
  if (cellWidth <= 0 || cellHeight <= 0) cellWidth = 1, cellHeight = 2;
  CellArea area{columns, rows};
  // columns * cellWidth : rows * cellHeight = 4 : 3, whichever side limits it.
  const long wide = static_cast<long>(rows) * cellHeight * 4 / (3L * cellWidth);
  // 80x25 cells of 8x16 pixels give wide = 66, so 66x25; with 60 columns the width limits, giving
  // 60x22.
  if (wide <= columns) {
    area.columns = static_cast<int>(wide);
  } else {
    area.rows = static_cast<int>(static_cast<long>(columns) * cellWidth * 3 / (4L * cellHeight));
  }
  return area;
}

void HalfBlockScreen(const Image& raster, CellArea area, Screen& out) {
  out.columns = area.columns;
  out.rows = area.rows;
  out.cells.assign(static_cast<size_t>(area.columns) * area.rows, Cell{});
  out.cursor = Cursor{};
  // An empty raster leaves blank cells and a hidden cursor.
  if (raster.width <= 0 || raster.height <= 0) return;
  const Image pixels = ResampleImage(raster, area.columns, area.rows * 2);
  for (int y = 0; y < area.rows; ++y) {
    for (int x = 0; x < area.columns; ++x) {
      Cell& cell = out.At(y, x);
      cell.fg = Rgb(pixels.At(x, 2 * y));
      cell.bg = Rgb(pixels.At(x, 2 * y + 1));
      // Equal halves need just the background, so a space does.
      cell.glyph = cell.fg == cell.bg ? U' ' : UpperHalf;
    }
  }
}

void DisplayScreen(const machine::video::State& state, uint64_t frame, CellArea area, Screen& out) {
  if (state.mode == machine::video::ModeText) {
    TextScreen(state, frame, out);
    return;
  }
  Image raster;
  RenderDisplay(state, frame, raster);
  HalfBlockScreen(raster, area, out);
}

}  // namespace frontend::terminal
