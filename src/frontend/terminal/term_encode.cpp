// Damage tracking: the changed cells of a screen as terminal escape sequences.
#include "frontend/terminal/term_encode.h"

#include "machine/font/cp437.h"

namespace frontend::terminal {
namespace {

// Unchanged cells between two changes in a row are written again when that is shorter than
// a cursor move.
constexpr int RewriteGap = 4;

struct Pen {
  bool known = false;
  uint32_t fg = 0, bg = 0;
};

void MoveTo(std::string& out, int row, int column) {
  out += "\x1b[";
  out += std::to_string(row + 1);
  out += ';';
  out += std::to_string(column + 1);
  out += 'H';
}

void WriteCell(std::string& out, const Cell& cell, Pen& pen, ColourDepth depth) {
  // A blank shows no foreground, so it needs no foreground change.
  const bool fgMatters = cell.glyph != U' ';
  const bool fgChange = fgMatters && (!pen.known || pen.fg != cell.fg);
  const bool bgChange = !pen.known || pen.bg != cell.bg;
  if (fgChange || bgChange) {
    out += "\x1b[";
    if (fgChange) AppendColour(out, false, cell.fg, depth);
    if (fgChange && bgChange) out += ';';
    if (bgChange) AppendColour(out, true, cell.bg, depth);
    out += 'm';
    if (fgChange) pen.fg = cell.fg;
    pen.bg = cell.bg;
    if (!pen.known && !fgChange) pen.fg = ~0u;  // unknown until a glyph sets it
    pen.known = true;
  }
  machine::font::AppendUtf8(out, cell.glyph);
}

void EncodeCursor(const Screen& before, const Screen& after, bool moved, int originRow,
                  int originColumn, std::string& out) {
  const Cursor& was = before.cursor;
  const Cursor& now = after.cursor;
  const bool full = before.columns == 0;
  if (!now.visible) {
    if (full || was.visible) out += "\x1b[?25l";
    return;
  }
  if (full || moved || !was.visible || was.row != now.row || was.column != now.column)
    MoveTo(out, originRow + now.row, originColumn + now.column);
  // DECSCUSR: 1 blinking block, 3 blinking underline.
  if (full || !was.visible || was.shape != now.shape)
    out += now.shape == CursorShape::Block ? "\x1b[1 q" : "\x1b[3 q";
  if (full || !was.visible) out += "\x1b[?25h";
}

}  // namespace

void EncodeChanges(const Screen& before, const Screen& after, ColourDepth depth, int originRow,
                   int originColumn, std::string& out) {
  const bool full = before.columns != after.columns || before.rows != after.rows;
  const Screen none;
  const Screen& was = full ? none : before;
  Pen pen;
  bool wrote = false;
  if (full) {
    // Black around the 80x25 screen, as around a monitor's picture.
    out += "\x1b[?25l\x1b[0;";
    AppendColour(out, true, 0x000000, depth);
    out += "m\x1b[2J";
    pen.known = true;
    pen.bg = 0;
    pen.fg = ~0u;
    wrote = true;
  }
  for (int row = 0; row < after.rows; ++row) {
    int cursorColumn = -1;  // where the terminal's cursor is in this row, -1 unknown
    for (int column = 0; column < after.columns; ++column) {
      const Cell& cell = after.At(row, column);
      if (!full && was.At(row, column) == cell) continue;
      if (cursorColumn >= 0 && column > cursorColumn && column - cursorColumn <= RewriteGap) {
        for (int between = cursorColumn; between < column; ++between)
          WriteCell(out, after.At(row, between), pen, depth);
      } else if (cursorColumn != column) {
        MoveTo(out, originRow + row, originColumn + column);
      }
      WriteCell(out, cell, pen, depth);
      cursorColumn = column + 1;
      wrote = true;
    }
  }
  if (wrote) out += "\x1b[0m";
  EncodeCursor(full ? none : before, after, wrote, originRow, originColumn, out);
}

}  // namespace frontend::terminal
