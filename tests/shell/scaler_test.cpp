// The text-screen scaler: which source cells it samples and which screen cells it fills.
#include "shell/scaler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "harness/on_machine.h"
#include "machine/video.h"
#include "textscreen/textscreen.h"

namespace {

// Every cell names its own place: character = column, attribute = row.
void MakeCoordinateImage(textscreen::TextScreenImage& image) {
  // Values stay at 79 or below, so no cell of the image can be mistaken for the 0xFF that marks an
  // untouched cell.
  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < 80; ++c) {
      image[r * 160 + c * 2] = static_cast<uint8_t>(c);
      image[r * 160 + c * 2 + 1] = static_cast<uint8_t>(r);
    }
  }
}

// Draws on a screen of 0xFF cells and returns what the text window then holds.
std::vector<uint8_t> Draw(uint8_t column, uint8_t row, double fx, double fy) {
  std::vector<uint8_t> screen;
  // The screen is copied out inside the machine's run, so the tests compare their own bytes and
  // not live video memory.
  harness::OnMachine([&] {
    textscreen::InitTextScreen();
    // Fills all 80 * 25 cells, characters and attributes, so that whatever the scaler leaves alone
    // can be told from what it writes.
    std::memset(machine::video::TextMemory(), 0xFF, 4000);
    static textscreen::TextScreenImage image;
    MakeCoordinateImage(image);
    shell::DrawScaledScreen(column, row, image, fx, fy);
    const uint8_t* text = machine::video::TextMemory();
    screen.assign(text, text + 4000);
  });
  return screen;
}

// Row and column count from 1 here, while the image's values count from 0: an exact copy has
// character 0 at column 1.
uint8_t CharAt(const std::vector<uint8_t>& screen, int row, int column) {
  return screen[((row - 1) * 80 + column - 1) * 2];
}
uint8_t AttrAt(const std::vector<uint8_t>& screen, int row, int column) {
  return screen[((row - 1) * 80 + column - 1) * 2 + 1];
}

TEST(Scaler, NearestRoundsHalvesAwayFromZero) {
  // With 13.5 alone, rounding halves to even would pass as well. -2.5 tells the two apart, since
  // that rule would give -2.
  EXPECT_EQ(shell::Nearest(13.5), 14);
  EXPECT_EQ(shell::Nearest(-2.5), -3);
  EXPECT_EQ(shell::Nearest(2.49), 2);
  EXPECT_EQ(shell::Nearest(7.35), 7);
  // 24 rows of 160 bytes: the table holds byte offsets, not cell numbers.
  EXPECT_EQ(shell::RowOffset[24], 3840);
}

TEST(Scaler, ThePreviewSamplesTheListedRowsAndColumns) {
  // The expected cells are multiples of the factors, rounded: rows 3.4 to 3, 6.8 to 7 and 10.2 to
  // 10, columns 2.7 to 3, 5.4 to 5 and 13.5 to 14. Seven rows and thirty columns agree with 25 /
  // 3.4 = 7.35 and 80 / 2.7 = 29.6, rounded.
  const auto screen = Draw(3, 2, 2.7, 3.4);
  const std::vector<int> rows = {0, 3, 7, 10, 14, 17, 20};
  const std::vector<int> columns = {0,  3,  5,  8,  11, 14, 16, 19, 22, 24, 27, 30, 32, 35, 38,
                                    41, 43, 46, 49, 51, 54, 57, 59, 62, 65, 68, 70, 73, 76, 78};
  for (size_t i = 0; i < rows.size(); ++i) {
    for (size_t j = 0; j < columns.size(); ++j) {
      EXPECT_EQ(AttrAt(screen, 2 + i, 3 + j), rows[i]) << i << "," << j;
      EXPECT_EQ(CharAt(screen, 2 + i, 3 + j), columns[j]) << i << "," << j;
    }
  }
  // Nothing outside rows 2..8, columns 3..32.
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const bool inside = row >= 2 && row <= 8 && column >= 3 && column <= 32;
      EXPECT_EQ(CharAt(screen, row, column) == 0xFF, !inside) << row << "," << column;
    }
  }
}

TEST(Scaler, FullSizeCopiesTheImageExactly) {
  const auto screen = Draw(1, 1, 1.0, 1.0);
  textscreen::TextScreenImage image;
  MakeCoordinateImage(image);
  EXPECT_EQ(std::memcmp(screen.data(), image, 4000), 0);
}

// The zoom's frames, k = 0..29, and the cells each one covers.
TEST(Scaler, ZoomFramesCoverTheirColumnsAndRows) {
  struct Frame {
    int k, columns, rows;
  };
  // The sizes agree with 80 / fx and 25 / fy rounded to the nearest. For k = 15 the factors are
  // 1.85 and 2.2, giving 43.2 and 11.4, so 43 columns and 11 rows.
  for (const Frame frame : {Frame{0, 30, 7}, Frame{1, 30, 8}, Frame{15, 43, 11}, Frame{28, 72, 22},
                            Frame{29, 76, 23}}) {
    double fx = 2.7, fy = 3.4;
    // Steps the factors down one frame at a time. Thirty steps would bring both to 1.0, so k = 29
    // is still just short of full size.
    for (int k = 0; k < frame.k; ++k) {
      fx -= 1.7 / 30;
      fy -= 2.4 / 30;
    }
    const auto screen = Draw(3, 2, fx, fy);
    int columns = 0, rows = 0;
    // Counts the drawn cells along the top row and the left column of the picture, which starts at
    // column 3, row 2.
    for (int column = 1; column <= 80; ++column) columns += CharAt(screen, 2, column) != 0xFF;
    for (int row = 1; row <= 25; ++row) rows += CharAt(screen, row, 3) != 0xFF;
    EXPECT_EQ(columns, frame.columns) << "k = " << frame.k;
    EXPECT_EQ(rows, frame.rows) << "k = " << frame.k;
    EXPECT_EQ(CharAt(screen, 2, 2), 0xFF);
    // The far corner has to be drawn as well. For k = 29 that is row 24, column 78, still inside
    // the screen.
    EXPECT_NE(CharAt(screen, 2 + frame.rows - 1, 3 + frame.columns - 1), 0xFF);
  }
}

}  // namespace
