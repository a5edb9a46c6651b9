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
