// Terminal images: sixel read back by libsixel's own decoder, kitty commands unpacked, the
// terminal's answers about what it shows.
#include "frontend/terminal/term_graphics.h"

#include <gtest/gtest.h>
#include <sixel.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/terminal/resample.h"
#include "frontend/terminal/term_picture.h"

namespace {

using namespace frontend::terminal;

// Blocks of 7 by 5 pixels cycle through five colours: at x = 7, y = 5 the index is 1 + 1 = 2, the
// green. Five-line blocks do not line up with sixel's six-line bands, so colours change inside a
// band too. The pixels are stored row by row as 0xAARRGGBB.
frontend::Image Stripes(int width, int height) {
  frontend::Image image;
  image.width = width;
  image.height = height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      static const uint32_t Colours[] = {0xFF0000AA, 0xFFFFFF55, 0xFF55FF55, 0xFF000000,
                                         0xFFAA00AA};
      image.pixels.push_back(Colours[(x / 7 + y / 5) % 5]);
    }
  }
  return image;
}

TEST(TermGraphics, SixelDecodesToTheSamePixels) {
  const frontend::Image image = Stripes(64, 30);
  std::string sixel = EncodeSixel(image);
  // ESC P opens the device control string that carries sixel data.
  ASSERT_EQ(sixel.substr(0, 2), "\x1bP");
  unsigned char *pixels = nullptr, *palette = nullptr;
  int width = 0, height = 0, colours = 0;
  // The null allocator makes libsixel use its default one, based on malloc, so the test owns both
  // buffers and releases them with free. The decoder returns one palette index per pixel and a
  // palette of three bytes per entry.
  ASSERT_FALSE(SIXEL_FAILED(sixel_decode_raw(reinterpret_cast<unsigned char*>(sixel.data()),
                                             static_cast<int>(sixel.size()), &pixels, &width,
                                             &height, &palette, &colours, nullptr)));
  ASSERT_EQ(width, 64);
  ASSERT_EQ(height, 30);
  int wrong = 0;
  for (int i = 0; i < width * height; ++i) {
    // Sixel colours are percentages: each channel within 2 of the original.
    const unsigned char* c = palette + pixels[i] * 3;
    // The shift below picks red, green and blue in the palette's order. One percent is 2.55 steps
    // of a channel, which is why an exact match cannot be asked for: 0x55 is 85, or 33.3 percent,
    // and 33 percent comes back as 84.
    const uint32_t want = image.pixels[i];
    for (int channel = 0; channel < 3; ++channel)
      wrong += std::abs(int{c[channel]} - int((want >> (16 - 8 * channel)) & 0xFF)) > 2;
  }
  EXPECT_EQ(wrong, 0);
  std::free(pixels);
  std::free(palette);
}

std::string Unbase64(const std::string& text) {
  std::string out;
  uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const char* at = std::strchr(digits, c);
    // Padding and characters outside the alphabet carry no bits and are skipped.
    if (c == '=' || !at) continue;
    bits = bits << 6 | static_cast<uint32_t>(at - digits);
    // Each digit adds six bits, and a byte is taken off the top once eight are waiting. For "TW"
    // the digits are 19 and 22: twelve bits are waiting, the upper eight give 77, 'M', and four
    // stay for the next digit.
    if ((count += 6) >= 8) out += static_cast<char>((bits >> (count -= 8)) & 0xFF);
  }
  return out;
}

// Takes the command stream apart as a terminal would: it joins the payloads of all chunks, undoes
// base64 and then zlib, and compares the result with the image pixel by pixel.
TEST(TermGraphics, KittyCommandsCarryTheCompressedPicture) {
  const frontend::Image image = Stripes(640, 350);
  const std::string commands = EncodeKitty(image, 80, 25);
  std::string payload, first;
  size_t at = 0;
  int chunks = 0;
  bool ended = false;
  // Each chunk is ESC _ G, the keys, a semicolon, the payload and ESC \. The search goes on from
  // the end of one chunk to the start of the next.
  while ((at = commands.find("\x1b_G", at)) != std::string::npos) {
    const size_t semicolon = commands.find(';', at), end = commands.find("\x1b\\", at);
    const std::string keys = commands.substr(at + 3, semicolon - at - 3);
    // The picture is described in the first chunk only, so its keys are kept for the checks after
    // the loop.
    if (chunks++ == 0) first = keys;
    EXPECT_FALSE(ended) << "a chunk after the last";
    // m=0 marks the last chunk. Any chunk found after it fails the check above, and a stream
    // without it fails the one after the loop.
    ended = keys.find("m=0") != std::string::npos;
    // The kitty protocol allows at most 4096 bytes of encoded data in a chunk.
    EXPECT_LE(end - semicolon - 1, 4096u);
    payload += commands.substr(semicolon + 1, end - semicolon - 1);
    at = end;
  }
  EXPECT_TRUE(ended);
  EXPECT_GT(chunks, 1);
  // The terminal needs these to unpack and place the picture: transmit and show, 24-bit RGB, zlib,
  // the size in pixels, and the cells to fill.
  for (const char* key : {"a=T", "f=24", "o=z", "s=640", "v=350", "c=80", "r=25"})
    EXPECT_NE(first.find(key), std::string::npos) << key;
  const std::string packed = Unbase64(payload);
  std::vector<unsigned char> rgb(640 * 350 * 3);
  // Going in, size is the room in the buffer; coming out, it is the number of bytes written. The
  // buffer fits the picture exactly, so surplus data makes uncompress fail and missing data shows
  // in the size.
  uLongf size = rgb.size();
  ASSERT_EQ(
      uncompress(rgb.data(), &size, reinterpret_cast<const Bytef*>(packed.data()), packed.size()),
      Z_OK);
  ASSERT_EQ(size, rgb.size());
  int wrong = 0;
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    const uint32_t rgbValue =
        uint32_t{rgb[i * 3]} << 16 | uint32_t{rgb[i * 3 + 1]} << 8 | rgb[i * 3 + 2];
    wrong += rgbValue != (image.pixels[i] & 0xFFFFFF);
  }
  EXPECT_EQ(wrong, 0);
}

TEST(TermGraphics, TheTerminalsAnswersTellWhatItShows) {
  struct Case {
    const char* what;
    std::string replies;
    // True only once the device attributes answer, the one ending in c, has arrived whole; other
    // answers can come before it.
    bool complete;
    // Attribute 4 in the device attributes means sixel, and an OK to the kitty query means kitty.
    // With neither, half blocks remain.
    Graphics graphics;
    // The report gives the height first: 6;20;10 is a cell 10 wide and 20 high. Both stay 0 when
    // the terminal does not report a size.
    int cellWidth, cellHeight;
    // Bytes that belong to no answer, such as keys typed during the probe, are handed back in
    // order and not lost.
    std::string other;
  } const cases[] = {
      {"xterm as a VT340", "\x1b[6;20;10t\x1b[?63;1;2;4;6;9;15;22c", true, Graphics::Sixel, 10, 20,
       ""},
      {"kitty", "\x1b_Gi=31;OK\x1b\\\x1b[6;16;8t\x1b[?62;c", true, Graphics::Kitty, 8, 16, ""},
      {"kitty refusing", "\x1b_Gi=31;ENOTSUPPORTED\x1b\\\x1b[?62;c", true, Graphics::HalfBlocks, 0,
       0, ""},
      {"tmux", "\x1b[?1;2c", true, Graphics::HalfBlocks, 0, 0, ""},
      {"keys typed meanwhile", "a\x1b[?1;2cb", true, Graphics::HalfBlocks, 0, 0, "ab"},
      {"no answer yet", "\x1b[6;20;10t", false, Graphics::HalfBlocks, 10, 20, ""},
      {"cut short", "\x1b[?1;2", false, Graphics::HalfBlocks, 0, 0, ""},
  };
  for (const Case& c : cases) {
    const ProbeResult result = ParseProbeReplies(c.replies);
    EXPECT_EQ(result.complete, c.complete) << c.what;
    EXPECT_EQ(result.graphics, c.graphics) << c.what;
    EXPECT_EQ(result.cellWidth, c.cellWidth) << c.what;
    EXPECT_EQ(result.cellHeight, c.cellHeight) << c.what;
    EXPECT_EQ(result.other, c.other) << c.what;
  }
}

TEST(TermGraphics, ThePictureKeepsFourToThreeInTheCells) {
  // The height limits here: 432 * 4 / 3 = 576 pixels, or 64 cells of 9, which leaves (80 - 64) / 2
  // = 8 columns on each side.
  const PictureArea wide = FitPicture(9, 18, 24);  // 720x432 pixels: bars left and right
  EXPECT_EQ(wide.width, 576);
  EXPECT_EQ(wide.height, 432);
  EXPECT_EQ(wide.columns, 64);
  EXPECT_EQ(wide.column, 8);
  EXPECT_EQ(wide.row, 0);
  // The width limits here: 800 * 3 / 4 = 600 pixels, or 15 rows of 40, which leaves (25 - 15) / 2
  // = 5 rows above.
  const PictureArea tall = FitPicture(10, 40, 25);  // 800x1000 pixels: bars above and below
  EXPECT_EQ(tall.width, 800);
  EXPECT_EQ(tall.height, 600);
  EXPECT_EQ(tall.rows, 15);
  EXPECT_EQ(tall.row, 5);
}

// Cells of 10x19: the 4:3 picture is 608x456, on 61 cells; the image covers them whole, black
// beside the picture, so no terminal shows its own background there.
TEST(TermGraphics, TheSixelImageCoversWholeCells) {
  frontend::Image raster;
  raster.width = 640;
  raster.height = 350;
  raster.pixels.assign(640 * 350, 0xFFFFFF55);
  PictureState state;
  std::string out;
  EncodePicture(Graphics::Sixel, raster, 10, 19, 0, 0, state, out);
  // Whatever EncodePicture writes ahead of the image is cut off, since the decoder is to get the
  // sixel string alone.
  std::string sixel = out.substr(out.find("\x1bP"));
  unsigned char *pixels = nullptr, *palette = nullptr;
  int width = 0, height = 0, colours = 0;
  ASSERT_FALSE(SIXEL_FAILED(sixel_decode_raw(reinterpret_cast<unsigned char*>(sixel.data()),
                                             static_cast<int>(sixel.size()), &pixels, &width,
                                             &height, &palette, &colours, nullptr)));
  EXPECT_EQ(width, 610);
  EXPECT_EQ(height, 456);
  const auto rgb = [&](int x, int y) {
    const unsigned char* c = palette + pixels[y * width + x] * 3;
    return uint32_t{c[0]} << 16 | uint32_t{c[1]} << 8 | c[2];
  };
  // 61 cells are 610 pixels for a picture of 608, so one black column is left on each side and the
  // picture runs from x = 1 to x = 608.
  EXPECT_EQ(rgb(0, 200), 0u);
  EXPECT_EQ(rgb(609, 200), 0u);
  // Sixel's percentages may shift the yellow slightly, so a lower bound is used in place of an
  // exact colour.
  EXPECT_GT(rgb(1, 200), 0xF0F000u);
  EXPECT_GT(rgb(608, 0), 0xF0F000u);
  std::free(pixels);
  std::free(palette);
}

// Shrunk from 640 to 608 columns, a nearest-pixel pick would drop every line that falls
// between two picks; each new pixel keeps the brighter look of a pair instead.
TEST(TermGraphics, ThinLinesSurviveAShrink) {
  frontend::Image raster;
  raster.width = 640;
  raster.height = 4;
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 640; ++x) raster.pixels.push_back(x % 20 == 0 ? 0xFFFFFFFF : 0xFF0000AA);
  }
  const frontend::Image shrunk = ResampleImage(raster, 608, 4);
  int lines = 0;
  for (int x = 0; x < 608; ++x) {
    const uint32_t c = shrunk.At(x, 2) & 0xFFFFFF;
    EXPECT_TRUE(c == 0xFFFFFF || c == 0x0000AA) << std::hex << c;  // no new colours
    // Only the start of a white run counts, so a line that comes out two pixels wide is still one
    // line. All 640 / 20 = 32 must be there.
    lines += c == 0xFFFFFF && (x == 0 || (shrunk.At(x - 1, 2) & 0xFFFFFF) != 0xFFFFFF);
  }
  EXPECT_EQ(lines, 32);
  // Grown, every pixel is one of the raster's.
  const frontend::Image grown = ResampleImage(raster, 1280, 8);
  EXPECT_EQ(grown.At(0, 0) & 0xFFFFFF, 0xFFFFFFu);
  // At twice the size, column 2 falls on the raster's column 1, which is blue, beside the line in
  // column 0.
  EXPECT_EQ(grown.At(2, 7) & 0xFFFFFF, 0x0000AAu);
}

TEST(TermGraphics, AnUnchangedPictureIsNotSentAgain) {
  PictureState state;
  const frontend::Image image = Stripes(640, 350);
  std::string out;
  EncodePicture(Graphics::Sixel, image, 9, 18, 0, 0, state, out);
  EXPECT_NE(out.find("\x1bP"), std::string::npos);
  // Emptied so that the next check sees only what the second call adds.
  out.clear();
  EncodePicture(Graphics::Sixel, image, 9, 18, 0, 0, state, out);
  EXPECT_EQ(out, "");
  ClearPicture(Graphics::Kitty, state, out);
  // The call before added nothing, so out holds the delete command alone.
  EXPECT_EQ(out, KittyDelete);
}

}  // namespace
