// The picture viewer's work: one 320x200 256-colour PCX picture in mode 13h until a key.
#pragma once

#include <cstdint>
#include <string_view>

namespace machine::programs {

// The largest picture file the viewer takes: header, palette and run-length data that
// at worst doubles the 64000 pixels (with some slack for padded lines).
constexpr uint32_t MaxPictureFileBytes = 128 + 2 * 64000 + 2048 + 769;

// Shows the picture file `name` using `work` (at least ViewerWorkBytes) for the file and
// its pixels, waits for a key and leaves 80x25 colour text mode. A missing, unreadable or
// damaged picture: one line on the text screen, a key, and a non-zero result.
int ViewPicture(std::string_view name, uint8_t* work, uint32_t workBytes);

// Decodes a PCX file into 64000 pixels and 768 palette bytes (8 bits a component); false
// unless it is a complete 320x200 picture with 256 colours in one plane.
bool DecodePcx(const uint8_t* file, uint32_t size, uint8_t* pixels, uint8_t* palette);

}  // namespace machine::programs
