// The pictures handed to the picture viewer: 320x200 PCX files with 256 colours
// (version 5, run-length coded, 8 bits in one plane, the VGA palette at the end).
#pragma once

#include <string>
#include <string_view>

namespace issue {

constexpr int PictureWidth = 320;
constexpr int PictureHeight = 200;

// False, with `problem`, unless the bytes are such a picture and decode completely.
bool CheckPcx(std::string_view file, std::string& problem);

}  // namespace issue
