// A fresh adapter and library for every test, in graphics mode with everything registered.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "machine/graphics/graph.h"
#include "machine/host/video.h"
#include "machine/video.h"

namespace graphics_test {

namespace video = machine::video;

// Reads a pixel straight from the planes, independent of the library.
inline int Px(int x, int y) {
  // A row is 80 bytes of eight pixels, the leftmost in bit 7: x 10, y 1 gives offset 81, shift 5.
  const int offset = y * 80 + x / 8, shift = 7 - x % 8;
  int color = 0;
  for (int p = 0; p < 4; ++p) color |= ((video::Plane(p)[offset] >> shift) & 1) << p;
  return color;
}

// Clears plane bits as well as setting them, so the pixel ends up as color whatever it held, and
// its neighbours in the byte stay. Only the low four bits of color count; x and y are not checked.
inline void SetPx(int x, int y, int color) {
  const int offset = y * 80 + x / 8;
  const uint8_t bit = 0x80 >> (x % 8);
  for (int p = 0; p < 4; ++p) {
    uint8_t& b = video::Plane(p)[offset];
    b = (color >> p & 1) ? (b | bit) : (b & ~bit);
  }
}

// Rows of a screen area as hex digits, one per pixel.
inline std::vector<std::string> Area(int x1, int y1, int x2, int y2) {
  std::vector<std::string> rows;
  for (int y = y1; y <= y2; ++y) {
    std::string row;
    for (int x = x1; x <= x2; ++x) row += "0123456789ABCDEF"[Px(x, y)];
    rows.push_back(row);
  }
  return rows;
}

inline int CountPixels(int color) {
  int count = 0;
  for (int y = 0; y < 350; ++y) {
    for (int x = 0; x < 640; ++x) count += Px(x, y) == color;
  }
  return count;
}

// Starts inside out, so the first pixel found replaces all four edges; on a blank screen right
// stays below left.
struct Box {
  int left = 640, top = 350, right = -1, bottom = -1;
};

// The bounding box of all pixels that are not colour 0.
inline Box Bounds() {
  Box box;
  for (int y = 0; y < 350; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (Px(x, y) == 0) continue;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

// Plane p starts at p * 28000 in the copy: 80 bytes by 350 rows each.
inline std::vector<uint8_t> PlaneCopy() {
  std::vector<uint8_t> copy;
  for (int p = 0; p < 4; ++p) copy.insert(copy.end(), video::Plane(p), video::Plane(p) + 28000);
  return copy;
}

// Needs all 112000 bytes of a PlaneCopy, as the size is not checked.
inline void RestorePlanes(const std::vector<uint8_t>& copy) {
  for (int p = 0; p < 4; ++p) std::copy_n(&copy[p * 28000], 28000, video::Plane(p));
}

class GraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    video::Reset();
    graphics::Reset();
    // The driver must be registered before InitGraph, which otherwise ends in grFileNotFound.
    ASSERT_GE(graphics::RegisterBGIdriver(graphics::LinkedEgaVgaDriver()), 0);
    for (int font = graphics::TriplexFont; font <= graphics::GothicFont; ++font) {
      ASSERT_EQ(graphics::RegisterBGIfont(graphics::LinkedFont(font)), font);
    }
    // Variables, because InitGraph writes a failure back into driver.
    int driver = graphics::Ega64Driver, mode = graphics::Ega64Hi;
    graphics::InitGraph(driver, mode, "");
    ASSERT_EQ(graphics::GraphResult(), graphics::grOk);
  }
  // Googletest runs this even when an ASSERT in SetUp has failed.
  void TearDown() override {
    graphics::Reset();
    video::Reset();
  }
};

}  // namespace graphics_test
