// The picture viewer's work: one 320x200 256-colour PCX picture in mode 13h until a key.
#pragma once

#include <cstdint>
#include <string_view>

namespace machine::programs {

// Shows the picture file `name` using `work` (at least MaxPictureFileBytes and the 64000
// pixels) for the file and its pixels, waits for a key and leaves 80x25 colour text mode. A
// missing, unreadable or damaged picture: one line on the text screen, a key, and a
// non-zero result.
int ViewPicture(std::string_view name, uint8_t* work, uint32_t workBytes);

// The same for a picture file already read: shown in mode 13h until a key, or refused with
// the line that names it.
int ShowPicture(std::string_view file, std::string_view name);

}  // namespace machine::programs
