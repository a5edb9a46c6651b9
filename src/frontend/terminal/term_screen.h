// What the terminal shows: the machine's display as a grid of coloured character cells.
#pragma once

#include <cstdint>
#include <vector>

#include "frontend/monitor.h"
#include "machine/video.h"

namespace frontend::terminal {

constexpr int Columns = 80, Rows = 25;

struct Cell {
  char32_t glyph = U' ';
  uint32_t fg = 0, bg = 0;  // 0xRRGGBB
  bool operator==(const Cell&) const = default;
};

enum class CursorShape { Underline, Block };

struct Cursor {
  bool visible = false;
  int row = 0, column = 0;  // 0-based
  CursorShape shape = CursorShape::Underline;
  bool operator==(const Cursor&) const = default;
};

struct Screen {
  int columns = 0, rows = 0;  // 0 x 0: nothing shown yet
  std::vector<Cell> cells;    // row-major
  Cursor cursor;
  Cell& At(int row, int column) { return cells[static_cast<size_t>(row) * columns + column]; }
  const Cell& At(int row, int column) const {
    return cells[static_cast<size_t>(row) * columns + column];
  }
};

// The text screen in 80x25 cells: colours through the attribute palette and the live DAC,
// blinking characters hidden in their off phase (`frame` counts display frames), the
// hardware cursor, and the scan-line stretch by showing each cell row what the monitor
// shows at the middle of its 16 scan lines.
void TextScreen(const machine::video::State& state, uint64_t frame, Screen& out);

// A graphics raster in 80x25 cells of two pixels each (upper and lower half blocks), each
// pixel the mean colour of the raster area it covers.
void HalfBlockScreen(const Image& raster, Screen& out);

// Whichever of the two the display's mode asks for.
void DisplayScreen(const machine::video::State& state, uint64_t frame, Screen& out);

}  // namespace frontend::terminal
