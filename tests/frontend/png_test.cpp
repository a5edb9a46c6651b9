// PNG files: the kind of file written for each number of colours, the pixels read back, and
// outputs that must not be written (a planted link, a directory, a FIFO).
#include "frontend/png.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "harness/session.h"

namespace {

namespace fs = std::filesystem;

// An image of `colours` different colours in stripes, 0xFF alpha as every raster has.
frontend::Image Stripes(int width, int height, int colours) {
  frontend::Image image;
  image.width = width;
  image.height = height;
  for (int i = 0; i < width * height; ++i) {
    const uint32_t k = static_cast<uint32_t>((i / 3) % colours);
    image.pixels.push_back(0xFF000000u | (k * 0x10307u & 0xFFFFFF));
  }
  return image;
}

struct Header {
  int bitDepth, colourType;
};

Header ReadHeader(const harness::TempDir& dir, const std::string& name) {
  const std::string bytes = dir.Read(name);
  if (bytes.size() < 26) return {-1, -1};
  return {static_cast<uint8_t>(bytes[24]), static_cast<uint8_t>(bytes[25])};  // in IHDR
}

TEST(Png, FewestBitsThatHoldThePictureAndThePixelsComeBack) {
  struct Case {
    int width, height, colours, bitDepth, colourType;
  };
  const Case cases[] = {
      {640, 480, 16, 4, 3},   // a screen of the 16 colours
      {7, 3, 5, 4, 3},        // an odd width: the last byte of a row half used
      {1, 1, 1, 4, 3},        // one pixel
      {320, 200, 17, 8, 3},   // one colour too many for 4 bits
      {320, 200, 256, 8, 3},  // a whole mode 13h palette
      {320, 200, 257, 8, 2},  // more than a palette holds: RGB
  };
  harness::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.width << "x" << c.height << ", " << c.colours << " colours");
    const frontend::Image image = Stripes(c.width, c.height, c.colours);
    std::string error;
    ASSERT_TRUE(frontend::WritePng(dir.path() / "out.png", image, &error)) << error;
    const Header header = ReadHeader(dir, "out.png");
    EXPECT_EQ(header.bitDepth, c.bitDepth);
    EXPECT_EQ(header.colourType, c.colourType);
    frontend::Image back;
    ASSERT_TRUE(frontend::ReadPng(dir.path() / "out.png", back, &error)) << error;
    EXPECT_EQ(back.width, c.width);
    EXPECT_EQ(back.height, c.height);
    EXPECT_TRUE(back.pixels == image.pixels);
  }
}

// An indexed picture and the same picture in RGBA, of `colours` colours out of `count`
// indices, index k showing colour k % colours (so that indices share colours).
struct Pair {
  frontend::IndexedImage indexed;
  frontend::Image rgba;
};
Pair Pictures(int width, int height, int count, int colours) {
  Pair p;
  p.indexed.width = p.rgba.width = width;
  p.indexed.height = p.rgba.height = height;
  p.indexed.colourCount = count;
  for (int k = 0; k < count; ++k)
    p.indexed.colours[k] = 0xFF000000u | (static_cast<uint32_t>(k % colours) * 0x10307u & 0xFFFFFF);
  uint32_t seed = static_cast<uint32_t>(width * 31 + count);
  for (int i = 0; i < width * height; ++i) {
    // Runs of a colour and whole repeated rows, as on a screen.
    if (i % width == 0 && i > 0 && i / width % 3 == 1) {
      for (int x = 0; x < width; ++x) p.indexed.pixels.push_back(p.indexed.pixels[i - width + x]);
      i += width - 1;
      continue;
    }
    if (i % 5 == 0) seed = seed * 1103515245u + 12345u;
    p.indexed.pixels.push_back(static_cast<uint8_t>((seed >> 16) % count));
  }
  for (uint8_t index : p.indexed.pixels) p.rgba.pixels.push_back(p.indexed.colours[index]);
  return p;
}

// Stretched as a 4:3 monitor shows it, the RGBA picture.
frontend::Image Stretched(const frontend::Image& image, int shownHeight) {
  frontend::Image out = image;
  out.height = shownHeight;
  out.pixels.clear();
  for (int y = 0; y < shownHeight; ++y) {
    const auto row = image.pixels.begin() + static_cast<ptrdiff_t>(frontend::AspectSourceRow(
                                                y, image.height, shownHeight)) *
                                                image.width;
    out.pixels.insert(out.pixels.end(), row, row + image.width);
  }
  return out;
}

TEST(Png, AnIndexedPictureGivesTheFileOfTheSamePictureInRgba) {
  struct Case {
    int width, height, count, colours, shownHeight;
  };
  const Case cases[] = {
      {720, 400, 16, 16, 400},    // a text screen
      {640, 350, 16, 16, 480},    // mode 10h, stretched to 4:3
      {640, 350, 16, 5, 480},     // indices that share their colours
      {7, 3, 16, 3, 4},           // an odd width
      {640, 400, 256, 256, 480},  // mode 13h: 8 bits a pixel
      {640, 400, 256, 12, 480},   // mode 13h with few colours: 4 bits
      {64, 8, 256, 17, 8},        // one colour past 4 bits
  };
  harness::TempDir dir;
  frontend::PngRows scratch;  // shared, as a series of snapshots shares it
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << ", " << c.colours << " of "
                                    << c.count << " colours, shown " << c.shownHeight);
    const Pair p = Pictures(c.width, c.height, c.count, c.colours);
    std::string bytes, error;
    ASSERT_TRUE(frontend::EncodePng(p.indexed, c.shownHeight, scratch, bytes, &error)) << error;
    ASSERT_TRUE(frontend::WritePng(dir.path() / "rgba.png", Stretched(p.rgba, c.shownHeight)));
    EXPECT_TRUE(bytes == dir.Read("rgba.png"));
  }
}

TEST(Png, AnIndexedPictureNeedsAColourForEveryPixel) {
  Pair p = Pictures(16, 4, 16, 16);
  frontend::PngRows scratch;
  std::string bytes, error;
  p.indexed.pixels[37] = 16;  // past the 16 colours
  EXPECT_FALSE(frontend::EncodePng(p.indexed, 4, scratch, bytes, &error));
  EXPECT_EQ(error, "a pixel has no colour");
  p.indexed.pixels.pop_back();
  EXPECT_FALSE(frontend::EncodePng(p.indexed, 4, scratch, bytes, &error));
  EXPECT_EQ(error, "no picture to write");
  // The table of pairs kept in `scratch` holds nothing of the failed picture.
  p = Pictures(16, 4, 16, 16);
  ASSERT_TRUE(frontend::EncodePng(p.indexed, 4, scratch, bytes, &error));
  harness::TempDir dir;
  ASSERT_TRUE(frontend::WritePng(dir.path() / "rgba.png", p.rgba));
  EXPECT_TRUE(bytes == dir.Read("rgba.png"));
}

TEST(Png, ReplacesAnOlderFile) {
  harness::TempDir dir;
  dir.Write("out.png", std::string(1 << 20, 'x'));  // longer than the picture
  ASSERT_TRUE(frontend::WritePng(dir.path() / "out.png", Stripes(16, 16, 2)));
  frontend::Image back;
  ASSERT_TRUE(frontend::ReadPng(dir.path() / "out.png", back));
  EXPECT_LT(fs::file_size(dir.path() / "out.png"), 1000u);
}

TEST(Png, RefusesOutputsThatAreNotPlainFiles) {
  harness::TempDir dir;
  dir.Write("target", "keep");
  fs::create_symlink(dir.path() / "target", dir.path() / "link.png");
  fs::create_directory(dir.path() / "dir.png");
  ASSERT_EQ(::mkfifo((dir.path() / "fifo.png").c_str(), 0600), 0);
  const frontend::Image image = Stripes(8, 8, 2);
  for (const char* name : {"link.png", "dir.png", "fifo.png", "missing/out.png"}) {
    SCOPED_TRACE(name);
    std::string error;
    EXPECT_FALSE(frontend::WritePng(dir.path() / name, image, &error));
    EXPECT_NE(error.find(name), std::string::npos) << error;
  }
  EXPECT_EQ(dir.Read("target"), "keep");
  std::string error;
  EXPECT_FALSE(frontend::WritePng(dir.path() / "empty.png", frontend::Image{}, &error));
  EXPECT_FALSE(fs::exists(dir.path() / "empty.png"));
}

}  // namespace
