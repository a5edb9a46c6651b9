// Console output of the machine's programs: the BIOS teletype (INT 10h, AH=0Eh) on the
// text screen at the cursor, also told to the host as standard output.
#pragma once

#include <cstdint>
#include <string_view>

namespace machine::programs {

// The largest picture file the viewer takes: header, palette and run-length data that
// at worst doubles the 64000 pixels (with some slack for padded lines).
constexpr uint32_t MaxPictureFileBytes = 128 + 2 * 64000 + 2048 + 769;

void Teletype(std::string_view text);

}  // namespace machine::programs
