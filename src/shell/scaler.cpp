// Nearest-cell sampling of a screen image, written straight to the screen one cell at a time.
#include "shell/scaler.h"

#include <cmath>
#include <string_view>

#include "textscreen/textscreen.h"

namespace shell {

namespace {

constexpr std::array<uint16_t, 25> MakeRowOffsets() {
  std::array<uint16_t, 25> offsets{};
  // A row is 80 cells of two bytes, character then attribute, hence 160.
  for (int r = 0; r < 25; ++r) offsets[r] = static_cast<uint16_t>(160 * r);
  return offsets;
}

}  // namespace

const std::array<uint16_t, 25> RowOffset = MakeRowOffsets();

int Nearest(double x) {
  return static_cast<int>(std::round(x));
}

void GetScreenCell(const textscreen::TextScreenImage& image, uint8_t column, uint8_t row,
                   uint8_t& character, uint8_t& attribute) {
  // The column is added twice because cells are two bytes wide: row 2, column 5 gives 320 + 10 =
  // 330, with its attribute at 331. Neither index is checked here.
  const int offset = RowOffset[row] + column + column;
  character = image[offset];
  attribute = image[offset + 1];
}

void DrawScaledScreen(uint8_t originColumn, uint8_t originRow,
                      const textscreen::TextScreenImage& image, double fx, double fy) {
  // With fy 2.0, 12.5 rounds to 13 rows and the last one samples source row 24. Factors of at
  // least 1.0 keep the samples inside the image; a smaller one can round up to row 25, past the
  // end of RowOffset.
  const int rows = Nearest(25.0 / fy);
  for (int i = 0; i < rows; ++i) {
    const auto sourceRow = static_cast<uint8_t>(Nearest(i * fy));
    const int columns = Nearest(80.0 / fx);
    for (int j = 0; j < columns; ++j) {
      const auto sourceColumn = static_cast<uint8_t>(Nearest(j * fx));
      uint8_t character = 0, attribute = 0;
      GetScreenCell(image, sourceColumn, sourceRow, character, attribute);
      const char cell = static_cast<char>(character);
      textscreen::ScreenWrite(std::string_view(&cell, 1), static_cast<uint8_t>(originRow + i),
                              static_cast<uint8_t>(originColumn + j), attribute);
    }
  }
}

}  // namespace shell
