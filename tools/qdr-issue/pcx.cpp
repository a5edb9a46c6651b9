// Checking the PCX pictures.
#include "pcx.h"

namespace issue {

namespace {

// Checks a whole picture in one pass and keeps no pixels: header fields first, then the palette's
// marker counted back from the end of the file, then the run-length data, which must fill exactly
// the space between the two. The first failed check sets `problem` and stops. The order matters,
// because the size check makes the fixed header offsets and the palette position readable.
constexpr std::size_t HeaderSize = 128;
constexpr std::size_t PaletteSize = 1 + 768;  // marker 0x0C, then 256 red, green, blue

// Low byte first: 0x3F, 0x01 gives 0x013F = 319. The casts keep bytes above 0x7F from turning
// negative.
unsigned Word(std::string_view f, std::size_t at) {
  return static_cast<unsigned char>(f[at]) | static_cast<unsigned char>(f[at + 1]) << 8;
}

unsigned Byte(std::string_view f, std::size_t at) {
  return static_cast<unsigned char>(f[at]);
}

}  // namespace

bool CheckPcx(std::string_view f, std::string& problem) {
  if (f.size() < HeaderSize + PaletteSize) {
    problem = "is too short for a PCX picture (" + std::to_string(f.size()) + " bytes)";
    return false;
  }
  if (Byte(f, 0) != 0x0A || Byte(f, 1) != 5 || Byte(f, 2) != 1 || Byte(f, 3) != 8 ||
      Byte(f, 65) != 1) {
    problem = "is not a PCX picture of version 5, run-length coded, 8 bits in one plane";
    return false;
  }
  // The limits are inclusive, hence the + 1: 0 and 319 make 320. Signed arithmetic lets swapped
  // limits come out too small instead of wrapping.
  const int width = static_cast<int>(Word(f, 8)) - static_cast<int>(Word(f, 4)) + 1;
  const int height = static_cast<int>(Word(f, 10)) - static_cast<int>(Word(f, 6)) + 1;
  if (width != PictureWidth || height != PictureHeight) {
    problem = "is " + std::to_string(width) + "x" + std::to_string(height) + ", not " +
              std::to_string(PictureWidth) + "x" + std::to_string(PictureHeight);
    return false;
  }
  const unsigned bytesPerLine = Word(f, 66);
  if (bytesPerLine < static_cast<unsigned>(width) || bytesPerLine % 2 != 0) {
    problem = "has " + std::to_string(bytesPerLine) + " bytes per line, which cannot hold " +
              std::to_string(width) + " pixels";
    return false;
  }
  const std::size_t paletteAt = f.size() - PaletteSize;
  if (Byte(f, paletteAt) != 0x0C) {
    problem = "has no 256-colour palette at its end (marker 0x0C missing)";
    return false;
  }
  // Runs may not cross a line, so decode line by line.
  std::size_t pos = HeaderSize;
  for (int y = 0; y < height; ++y) {
    unsigned filled = 0;
    while (filled < bytesPerLine) {
      if (pos >= paletteAt) {
        problem = "ends its pixel data in line " + std::to_string(y + 1);
        return false;
      }
      unsigned count = 1;
      // Two top bits set mark a run with its length in the low six: 0xC5 repeats the next byte
      // five times. A plain byte counts once.
      if ((Byte(f, pos) & 0xC0) == 0xC0) {
        count = Byte(f, pos) & 0x3F;
        if (++pos >= paletteAt) {
          problem = "ends inside a run in line " + std::to_string(y + 1);
          return false;
        }
      }
      ++pos;
      filled += count;
    }
    if (filled != bytesPerLine) {
      problem = "has a run that crosses the end of line " + std::to_string(y + 1);
      return false;
    }
  }
  // `pos` cannot have passed `paletteAt`, since it is tested before every step, so the subtraction
  // does not wrap.
  if (pos != paletteAt) {
    problem = "has " + std::to_string(paletteAt - pos) + " bytes between its pixels and palette";
    return false;
  }
  return true;
}

}  // namespace issue
