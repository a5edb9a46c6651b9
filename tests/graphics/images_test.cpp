#include <vector>

#include "graphics/graphics_fixture.h"

namespace graphics_test {
namespace {

using namespace graphics;

TEST_F(GraphicsTest, GetImageKnownAnswer) {
  const int row0[] = {0, 1, 2, 4, 8, 15}, row1[] = {3, 5, 8, 3, 2, 1};
  for (int x = 0; x < 6; ++x) {
    SetPx(100 + x, 40, row0[x]);
    SetPx(100 + x, 41, row1[x]);
  }
  SetPx(106, 40, 15);  // just outside: must not leak into the pad bits
  ASSERT_EQ(ImageSize(100, 40, 105, 41), 13);
  std::vector<uint8_t> image(13, 0xEE);
  GetImage(100, 40, 105, 41, image.data());
  const std::vector<uint8_t> expected = {0x05, 0x00, 0x01, 0x00, 0x0C, 0x14, 0x24,
                                         0x44, 0x20, 0x40, 0x98, 0xD4, 0x00};
  EXPECT_EQ(image, expected);
}

TEST_F(GraphicsTest, ImageSizeAndItsLimit) {
  EXPECT_EQ(ImageSize(0, 0, 7, 0), 4 + 4 + 1);
  EXPECT_EQ(ImageSize(3, 0, 11, 0), 4 + 8 + 1);  // nine pixels need two bytes a plane
  EXPECT_EQ(ImageSize(280, 90, 600, 331), 4 + 4 * 41 * 242 + 1);
  EXPECT_EQ(ImageSize(0, 0, 639, 203), 4 + 320 * 204 + 1);
  EXPECT_EQ(GraphResult(), grOk);
  EXPECT_EQ(ImageSize(0, 0, 639, 204), 0);
  EXPECT_EQ(GraphResult(), grError);
  EXPECT_EQ(ImageSize(10, 10, 9, 20), 0);  // right of left
  EXPECT_EQ(GraphResult(), grError);
  // GetImage writes nothing for an image that cannot exist.
  std::vector<uint8_t> buffer(16, 0xAB);
  GetImage(0, 0, 639, 204, buffer.data());
  EXPECT_EQ(buffer, std::vector<uint8_t>(16, 0xAB));
}

int Apply(int op, int screen, int image) {
  switch (op) {
    case CopyPut:
      return image;
    case XORPut:
      return screen ^ image;
    case OrPut:
      return screen | image;
    case AndPut:
      return screen & image;
    default:
      return ~image & 15;
  }
}

TEST_F(GraphicsTest, PutImageWithEveryOperator) {
  // A source with every colour, and a background that differs from it everywhere.
  for (int y = 0; y < 9; ++y) {
    for (int x = 0; x < 21; ++x) SetPx(3 + x, 5 + y, (x * 7 + y * 3) % 16);
  }
  std::vector<uint8_t> image(ImageSize(3, 5, 23, 13));
  GetImage(3, 5, 23, 13, image.data());
  for (int op = CopyPut; op <= NotPut; ++op) {
    for (int destX : {200, 205, 619}) {  // byte-aligned, not aligned, flush with the right edge
      SCOPED_TRACE(testing::Message() << "op " << op << " x " << destX);
      for (int y = 0; y < 11; ++y) {
        for (int x = -2; x < 23; ++x) {
          if (destX + x < 640) SetPx(destX + x, 100 + y, (x + 2 + 5 * y) % 16);
        }
      }
      PutImage(destX, 101, image.data(), op);
      for (int y = 0; y < 11; ++y) {
        for (int x = -2; x < 23; ++x) {
          if (destX + x >= 640) continue;
          const int background = (x + 2 + 5 * y) % 16;
          const bool inside = x >= 0 && x < 21 && y >= 1 && y < 10;
          const int expected =
              inside ? Apply(op, background, (x * 7 + (y - 1) * 3) % 16) : background;
          ASSERT_EQ(Px(destX + x, 100 + y), expected) << x << "," << y;
        }
      }
    }
  }
  // Round trip: a copy put of an image reproduces the area exactly.
  std::vector<uint8_t> again(image.size());
  SetFillStyle(EmptyFill, 0);
  Bar(619, 101, 639, 109);
  PutImage(619, 101, image.data(), CopyPut);
  GetImage(619, 101, 639, 109, again.data());
  EXPECT_EQ(again, image);
}

TEST_F(GraphicsTest, PutImageAtEveryBitOffsetKeepsTheNeighbours) {
  // Images of 3 and 12 pixels (within one screen byte, or across two or three), put at each
  // of the eight bit offsets with every operator onto a background of every colour.
  for (const int width : {3, 12}) {
    for (int x = 0; x < width; ++x) SetPx(300 + x, 2, (x * 5 + 1) % 16);
    std::vector<uint8_t> image(ImageSize(300, 2, 299 + width, 2));
    GetImage(300, 2, 299 + width, 2, image.data());
    for (int op = CopyPut; op <= NotPut; ++op) {
      for (int destX = 16; destX < 24; ++destX) {
        SCOPED_TRACE(testing::Message() << "width " << width << " op " << op << " x " << destX);
        for (int x = 0; x < 40; ++x) SetPx(x, 50, (x * 3) % 16);
        PutImage(destX, 50, image.data(), op);
        for (int x = 0; x < 40; ++x) {
          const int background = (x * 3) % 16, i = x - destX;
          const int expected =
              i >= 0 && i < width ? Apply(op, background, (i * 5 + 1) % 16) : background;
          ASSERT_EQ(Px(x, 50), expected) << x;
        }
      }
    }
  }
}

TEST_F(GraphicsTest, PutImageClipping) {
  SetFillStyle(SolidFill, 9);
  Bar(0, 0, 15, 7);
  std::vector<uint8_t> image(ImageSize(0, 0, 15, 7));
  GetImage(0, 0, 15, 7, image.data());
  ClearDevice();
  PutImage(625, 10, image.data(), CopyPut);  // right edge would be at 640: not drawn
  PutImage(-1, 10, image.data(), CopyPut);   // left of the screen: not drawn
  EXPECT_EQ(CountPixels(9), 0);
  PutImage(624, 10, image.data(), CopyPut);  // fits exactly
  EXPECT_EQ(CountPixels(9), 16 * 8);
  ClearDevice();
  PutImage(100, 345, image.data(), CopyPut);  // rows below the screen are cut off
  PutImage(200, -3, image.data(), CopyPut);   // and rows above it
  EXPECT_EQ(CountPixels(9), 16 * 5 + 16 * 5);
  ClearDevice();
  SetViewPort(50, 50, 99, 99, true);
  PutImage(40, 0, image.data(), CopyPut);  // would cross the viewport's right edge
  EXPECT_EQ(CountPixels(9), 0);
  PutImage(34, 46, image.data(), CopyPut);  // inside across, cut at the bottom
  EXPECT_EQ(CountPixels(9), 16 * 4);
  EXPECT_EQ(Px(84, 99), 9);
  PutImage(0, 0, image.data(), 7);
  EXPECT_EQ(GraphResult(), grError);
}

TEST_F(GraphicsTest, GetImageReadsOffScreenPixelsAsZero) {
  SetFillStyle(SolidFill, 15);
  Bar(0, 0, 639, 349);
  std::vector<uint8_t> image(ImageSize(636, 347, 643, 350));
  GetImage(636, 347, 643, 350, image.data());
  // Width 8, height 4; each plane byte has the four on-screen pixels on the left.
  for (int row = 0; row < 4; ++row) {
    for (int p = 0; p < 4; ++p) EXPECT_EQ(image[4 + row * 4 + p], row < 3 ? 0xF0 : 0x00) << row;
  }
}

}  // namespace
}  // namespace graphics_test
