// PCX pictures made to order for the tests: 320x200 with 256 colours, lines of any padding,
// run-length coded in the ways encoders did it, and the damaged and borderline files the
// viewer's limits are about.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "machine/pcx.h"

namespace harness {

// The pixel at (x, y) of every picture made here: stretches of 100 that run on from one
// line into the next.
inline uint8_t PicturePixel(int x, int y) {
  return static_cast<uint8_t>((x + 320 * y) / 100 * 37);
}

struct PcxShape {
  unsigned bytesPerLine = 320;  // padded with EEh past the 320 pixels
  bool acrossLines = false;     // runs go on into the next line, as some encoders wrote them
  bool everyPixelARun = false;  // two bytes a pixel, the longest coding
  bool zeroRuns = false;        // a run of nothing (C0h 00h) before each line
  std::size_t padTo = 0;        // runs of nothing before the palette up to this file size
  int version = 5;
  int width = 320, height = 200;
};

inline std::string MakePcx(const PcxShape& shape) {
  std::string f(128, '\0');
  const auto word = [&](std::size_t at, unsigned v) {
    f[at] = static_cast<char>(v & 0xFF);
    f[at + 1] = static_cast<char>(v >> 8);
  };
  f[0] = 0x0A, f[1] = static_cast<char>(shape.version), f[2] = 1, f[3] = 8, f[65] = 1;
  word(8, static_cast<unsigned>(shape.width - 1));
  word(10, static_cast<unsigned>(shape.height - 1));
  word(66, shape.bytesPerLine);
  std::vector<uint8_t> stream;  // the padded lines one after the other
  for (int y = 0; y < 200; ++y)
    for (unsigned x = 0; x < shape.bytesPerLine; ++x)
      stream.push_back(x < 320 ? PicturePixel(static_cast<int>(x), y) : 0xEE);
  const std::size_t line = shape.bytesPerLine;
  for (std::size_t k = 0; k < stream.size();) {
    if (shape.zeroRuns && k % line == 0) f += "\xC0", f += '\0';
    std::size_t n = 1;
    const std::size_t end = shape.acrossLines ? stream.size() : (k / line + 1) * line;
    while (!shape.everyPixelARun && n < 63 && k + n < end && stream[k + n] == stream[k]) ++n;
    if (n > 1 || stream[k] >= 0xC0 || shape.everyPixelARun) f += static_cast<char>(0xC0 | n);
    f += static_cast<char>(stream[k]);
    k += n;
  }
  while (f.size() + machine::PcxPaletteBytes < shape.padTo) f += "\xC0", f += '\0';
  f += '\x0C';
  for (int i = 0; i < 768; ++i) f += static_cast<char>(i * 7);
  return f;
}

}  // namespace harness
