// The graphics screen as one terminal image over the 80x25 cells, sent again only when it
// changes.
#pragma once

#include <string>

#include "frontend/monitor.h"
#include "frontend/terminal/term_graphics.h"

namespace frontend::terminal {

struct PictureState {
  bool shown = false;  // an image stands over the cells
  Image last;          // the raster it shows
};

struct PictureArea {
  int row = 0, column = 0;    // top left cell, 0-based in the terminal
  int columns = 0, rows = 0;  // cells it covers
  int width = 0, height = 0;  // pixels (sixel)
};

// Where a 4:3 picture goes within 80 x `rows` cells of the given pixel size, centred.
PictureArea FitPicture(int cellWidth, int cellHeight, int rows);

// Appends what shows `raster` (the display raster of a graphics mode) with `graphics`
// (Sixel or Kitty) placed at the 80x25 screen whose top left is (originRow, originColumn).
// Nothing when the picture has not changed. Sixel needs the cell size.
void EncodePicture(Graphics graphics, const Image& raster, int cellWidth, int cellHeight,
                   int originRow, int originColumn, PictureState& state, std::string& out);

// Appends what takes the image away again (before the text screen is drawn in full).
void ClearPicture(Graphics graphics, PictureState& state, std::string& out);

}  // namespace frontend::terminal
