// Placing the graphics screen's image in the terminal.
#include "frontend/terminal/term_picture.h"

#include <algorithm>

#include "frontend/terminal/resample.h"
#include "frontend/terminal/term_screen.h"

namespace frontend::terminal {
namespace {

// Terminals fill what an image leaves of its last cells with their own background (white,
// in some): the picture goes out on black over whole cells.
Image OnWholeCells(const Image& picture, const PictureArea& area, int cellWidth, int cellHeight) {
  Image canvas;
  canvas.width = area.columns * cellWidth;
  canvas.height = area.rows * cellHeight;
  canvas.pixels.assign(static_cast<size_t>(canvas.width) * canvas.height, 0xFF000000);
  const int left = (canvas.width - picture.width) / 2, top = (canvas.height - picture.height) / 2;
  for (int y = 0; y < picture.height; ++y) {
    std::copy_n(&picture.pixels[static_cast<size_t>(y) * picture.width], picture.width,
                &canvas.pixels[static_cast<size_t>(top + y) * canvas.width + left]);
  }
  return canvas;
}

}  // namespace

PictureArea FitPicture(int cellWidth, int cellHeight, int rows) {
  PictureArea area;
  const int width = Columns * cellWidth, height = rows * cellHeight;
  if (width * 3 > height * 4) {
    area.height = height;
    area.width = height * 4 / 3;
  } else {
    area.width = width;
    area.height = width * 3 / 4;
  }
  area.columns = (area.width + cellWidth - 1) / cellWidth;
  area.rows = (area.height + cellHeight - 1) / cellHeight;
  area.column = (Columns - area.columns) / 2;
  area.row = (rows - area.rows) / 2;
  return area;
}

void EncodePicture(Graphics graphics, const Image& raster, int cellWidth, int cellHeight,
                   int originRow, int originColumn, PictureState& state, std::string& out) {
  if (state.shown && state.last.width == raster.width && state.last.height == raster.height &&
      state.last.pixels == raster.pixels)
    return;
  std::string image;
  PictureArea area;
  const bool known = cellWidth > 0 && cellHeight > 0;
  if (graphics == Graphics::Sixel) {
    // A sixel image that reaches the last row scrolls the screen: it keeps above it.
    area = FitPicture(cellWidth, cellHeight, Rows - 1);
    image = EncodeSixel(
        OnWholeCells(ResampleImage(raster, area.width, area.height), area, cellWidth, cellHeight));
  } else {
    area = known ? FitPicture(cellWidth, cellHeight, Rows) : PictureArea{0, 0, Columns, Rows};
    image = EncodeKitty(raster, area.columns, area.rows);
  }
  if (!state.shown) {
    // The cells under and around the picture black, as a monitor's border.
    out += "\x1b[?25l\x1b[0;48;2;0;0;0m\x1b[2J\x1b[0m";
  }
  out += "\x1b[" + std::to_string(originRow + area.row + 1) + ";" +
         std::to_string(originColumn + area.column + 1) + "H";
  out += image;
  state.shown = true;
  state.last = raster;
}

void ClearPicture(Graphics graphics, PictureState& state, std::string& out) {
  if (!state.shown) return;
  if (graphics == Graphics::Kitty) out += KittyDelete;
  state.shown = false;
  state.last = Image{};
}

}  // namespace frontend::terminal
