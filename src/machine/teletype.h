// Console output through the BIOS: the teletype (INT 10h, AH=0Eh) on the
// text screen at the cursor, also told to the host as standard output.
#pragma once

#include <cstdint>
#include <string_view>

namespace machine::video {

void Teletype(std::string_view text);

}  // namespace machine::video
