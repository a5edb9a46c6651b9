// The file utility: whether a name denotes a file.
#pragma once

#include <string_view>

namespace textscreen {

// True when the name (a drive and a path allowed) denotes an existing file, not a directory
// or a volume label; hidden, system and read-only files count. An I/O error left pending by
// an earlier file operation is taken here and makes the answer false.
bool FilePresent(std::string_view name);

}  // namespace textscreen
