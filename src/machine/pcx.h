// PCX pictures as the picture viewer shows them: 320x200 with 256 colours (version
// 5, run-length coded, 8 bits in one plane, the VGA palette at the end). The one reader of
// them: the viewer, qdr-view and qdr-issue all take a picture or refuse it here.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "machine/loaded.h"

namespace machine {

constexpr int PictureWidth = 320, PictureHeight = 200;
constexpr std::size_t PcxHeaderBytes = 128;
constexpr std::size_t PcxPaletteBytes = 1 + 768;  // the marker 0Ch, then 256 red, green, blue

// The limits of the picture viewer, which reads a file whole into its memory: a line
// padded to at most 330 bytes (an even number, as the format wants), and the header, the
// palette and run-length data that at worst doubles the 64000 pixels, with room for the
// padding.
constexpr unsigned MaxPcxBytesPerLine = 330;
constexpr std::size_t MaxPictureFileBytes = PcxHeaderBytes + 2 * 64000 + 2048 + PcxPaletteBytes;

struct PcxPicture {
  std::vector<uint8_t> pixels;         // 320 x 200 colour indices, row by row
  std::array<uint8_t, 768> palette{};  // 8 bits a component
};

// The picture, or why the viewer refuses it ("is 640x480, not 320x200"). A run may carry on
// into the next line (period encoders wrote such files), and a line's padding is dropped.
Loaded<PcxPicture> ReadPcx(std::string_view file);

}  // namespace machine
