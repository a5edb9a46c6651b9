// Whether a save name from the article file may be used as a file name at all.
#pragma once

#include <string_view>

namespace reader {

// A plain 8.3 name of the current directory: 1..8 name characters, optionally a dot and
// 1..3 extension characters, each a letter, a digit or one of DOS's name punctuation;
// not a device name. Anything else (paths, drives, "..", wildcards, control characters,
// the empty name) is refused.
bool SaveNameIsPlain(std::string_view name);

}  // namespace reader
