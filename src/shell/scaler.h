// Draws a whole 80x25 screen image reduced into part of the text screen, cell by cell.
#pragma once

#include <array>
#include <cstdint>

#include "textscreen/screens.h"

namespace shell {

// Byte offset of each row in a TextScreenImage, so a cell costs a look-up and an addition.
extern const std::array<uint16_t, 25> RowOffset;

// The whole number nearest to x, halves away from zero.
int Nearest(double x);

// Column and row count from 0.
void GetScreenCell(const textscreen::TextScreenImage& image, uint8_t column, uint8_t row,
                   uint8_t& character, uint8_t& attribute);

// The image sampled at fx source columns and fy source rows per screen cell (both at least
// 1.0), drawn from the 1-based screen cell (originColumn, originRow) on.
void DrawScaledScreen(uint8_t originColumn, uint8_t originRow,
                      const textscreen::TextScreenImage& image, double fx, double fy);

}  // namespace shell
