// The codes cache: a rectangle's pixels are compressed once, wherever and whenever they show
// again, and only the same pixels take the same codes.
#include "frontend/gif_codes.h"

#include <gtest/gtest.h>

#include <memory>

#include "frontend/gif_painter.h"
#include "frontend/gif_picture.h"
#include "machine/video.h"

namespace {

using frontend::gif::CodeMaker;
using frontend::gif::IndicesPtr;
using frontend::gif::Painter;
using frontend::gif::Rect;
using machine::video::State;

constexpr int Width = 160, Height = 120;

// A text screen with `mark` in row 1, column 2 and row 20, column 60.
IndicesPtr Screen(const Painter& painter, uint8_t mark, uint64_t firstId) {
  State s;
  s.attributePalette = machine::video::DefaultEgaPalette;
  s.dac = machine::video::DefaultDac(machine::video::ModeText);
  s.crtc[9] = 0x4F;
  s.crtc[0x0A] = 0x20;
  for (size_t i = 0; i < 4000; i += 2) {
    s.text[i] = static_cast<uint8_t>(i / 2 % 61 + 32);
    s.text[i + 1] = static_cast<uint8_t>(i / 2 % 15 + 1);
  }
  s.text[(1 * 80 + 2) * 2] = mark;
  s.text[(20 * 80 + 60) * 2] = mark;
  return painter.Whole(s, 0, 0, firstId, nullptr);
}

TEST(GifCodes, EachContentIsCompressedOnce) {
  const Painter painter(Width, Height, false);
  CodeMaker codes;
  const IndicesPtr a = Screen(painter, 'x', 1), again = Screen(painter, 'x', 1000);
  const IndicesPtr other = Screen(painter, 'y', 2000);
  const Rect whole{0, 0, Width, Height};
  const auto first = codes.Get(a, whole, 4);
  EXPECT_EQ(codes.Get(again, whole, 4).get().blocks, first.get().blocks);  // drawn anew
  EXPECT_EQ(codes.Compressed(), 1u);
  EXPECT_EQ(codes.Reused(), 1u);
  EXPECT_NE(codes.Get(other, whole, 4).get().blocks, first.get().blocks);
  EXPECT_EQ(codes.Get(a, whole, 8).get().bitsPerPixel, 8);  // another code size
  EXPECT_EQ(codes.Compressed(), 3u);

  // A corner the two screens share: where it is does not count, what it holds does.
  const Rect corner{Width - 40, Height - 12, 40, 12};
  const auto shared = codes.Get(a, corner, 4);
  EXPECT_EQ(codes.Get(other, corner, 4).get().blocks, shared.get().blocks);
  EXPECT_EQ(codes.Compressed(), 4u);
  const Rect left{0, 0, 40, 12}, lower{0, 12, 40, 12};  // the mark, and the rows below it
  EXPECT_NE(codes.Get(other, left, 4).get().blocks, codes.Get(a, left, 4).get().blocks);
  EXPECT_NE(codes.Get(a, lower, 4).get().blocks, codes.Get(a, left, 4).get().blocks);
}

TEST(GifCodes, TheLeastRecentlyAskedForAreForgotten) {
  const Painter painter(Width, Height, false);
  CodeMaker codes(2 * Width * Height);  // room for two screens
  const Rect whole{0, 0, Width, Height};
  const IndicesPtr a = Screen(painter, 'a', 1), b = Screen(painter, 'b', 1000);
  const IndicesPtr c = Screen(painter, 'c', 2000);
  codes.Get(a, whole, 4);
  codes.Get(b, whole, 4);
  codes.Get(a, whole, 4);  // a is the newer now
  codes.Get(c, whole, 4);  // b goes
  EXPECT_EQ(codes.Compressed(), 3u);
  codes.Get(a, whole, 4);
  EXPECT_EQ(codes.Compressed(), 3u);
  codes.Get(b, whole, 4);
  EXPECT_EQ(codes.Compressed(), 4u);
}

}  // namespace
