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

// The cells a graphics screen takes in half blocks: the largest 4:3 area of a terminal of
// `columns` x `rows` cells, each cell `cellWidth` x `cellHeight` pixels (1:2 when unknown, 0).
struct CellArea {
  int columns = 0, rows = 0;
};
CellArea HalfBlockArea(int columns, int rows, int cellWidth = 0, int cellHeight = 0);

// A graphics raster in `area` cells of two pixels each (upper and lower half blocks), the
// pixels as ResampleImage picks them: colours of the picture, not smudges of new ones.
void HalfBlockScreen(const Image& raster, CellArea area, Screen& out);

// Whichever of the two the display's mode asks for: text in 80x25, graphics in `area`.
void DisplayScreen(const machine::video::State& state, uint64_t frame, CellArea area, Screen& out);

}  // namespace frontend::terminal
