// Reading 320x200 256-colour PCX pictures.
#include "machine/pcx.h"

#include <string>

namespace machine {
namespace {

// Going through unsigned char keeps bytes from 0x80 up positive; a sign-extended one would spoil
// the comparisons and Word's result. The caller keeps `at` inside the file.
unsigned Byte(std::string_view f, std::size_t at) {
  return static_cast<unsigned char>(f[at]);
}

// Low byte first: 40 01 gives 0x0140, which is 320.
unsigned Word(std::string_view f, std::size_t at) {
  return Byte(f, at) | Byte(f, at + 1) << 8;
}

}  // namespace

Loaded<PcxPicture> ReadPcx(std::string_view f) {
  // Must come first: the fixed header offsets and the subtraction for `paletteAt` rely on this
  // length.
  if (f.size() < PcxHeaderBytes + PcxPaletteBytes)
    return Refuse("is too short for a PCX picture (" + std::to_string(f.size()) + " bytes)");
  if (f.size() > MaxPictureFileBytes)
    return Refuse("has " + std::to_string(f.size()) + " bytes; the picture viewer reads at most " +
                  std::to_string(MaxPictureFileBytes));
  if (Byte(f, 0) != 0x0A || Byte(f, 1) != 5 || Byte(f, 2) != 1 || Byte(f, 3) != 8 ||
      Byte(f, 65) != 1)
    return Refuse("is not a PCX picture of version 5, run-length coded, 8 bits in one plane");
  // The corners are inclusive, so 0 to 319 makes 320. Signed arithmetic lets reversed corners show
  // as a small or negative size in the refusal.
  const int width = static_cast<int>(Word(f, 8)) - static_cast<int>(Word(f, 4)) + 1;
  const int height = static_cast<int>(Word(f, 10)) - static_cast<int>(Word(f, 6)) + 1;
  if (width != PictureWidth || height != PictureHeight)
    return Refuse("is " + std::to_string(width) + "x" + std::to_string(height) + ", not " +
                  std::to_string(PictureWidth) + "x" + std::to_string(PictureHeight));
  const unsigned bytesPerLine = Word(f, 66);
  if (bytesPerLine < PictureWidth || bytesPerLine > MaxPcxBytesPerLine || bytesPerLine % 2 != 0)
    return Refuse("has " + std::to_string(bytesPerLine) + " bytes per line; a line of " +
                  std::to_string(PictureWidth) + " pixels takes an even number from " +
                  std::to_string(PictureWidth) + " to " + std::to_string(MaxPcxBytesPerLine));
  const std::size_t paletteAt = f.size() - PcxPaletteBytes;
  if (Byte(f, paletteAt) != 0x0C)
    return Refuse("has no 256-colour palette at its end (marker 0x0C missing)");

  PcxPicture picture;
  picture.pixels.resize(PictureWidth * PictureHeight);
  unsigned x = 0, y = 0;  // where the next byte of the padded lines goes
  std::size_t at = PcxHeaderBytes;
  while (y < PictureHeight) {
    // `at` is checked before each read, so palette bytes are never taken as pixel data.
    if (at == paletteAt) return Refuse("ends its pixel data in line " + std::to_string(y + 1));
    unsigned count = 1;
    unsigned value = Byte(f, at++);
    // Two high bits set mark a run: C5 07 gives five pixels of 7. A single pixel of C8 therefore
    // needs C1 C8.
    if ((value & 0xC0) == 0xC0) {
      if (at == paletteAt) return Refuse("ends inside a run in line " + std::to_string(y + 1));
      count = value & 0x3F;  // 0 is a run of nothing
      value = Byte(f, at++);
    }
    // The test of `y` drops what a run holds beyond the last line, keeping the index inside
    // `pixels`.
    for (; count > 0 && y < PictureHeight; --count) {
      if (x < PictureWidth) picture.pixels[y * PictureWidth + x] = static_cast<uint8_t>(value);
      // `x` counts padding too: at 322 bytes per line, columns 320 and 321 are passed over
      // unstored.
      if (++x == bytesPerLine) {
        x = 0;
        ++y;
      }
    }
  }
  for (std::size_t k = 0; k < picture.palette.size(); ++k)
    picture.palette[k] = static_cast<uint8_t>(Byte(f, paletteAt + 1 + k));
  return picture;
}

}  // namespace machine
