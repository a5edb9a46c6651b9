// Whether a save name from the article file may be used as a file name at all.
#pragma once

#include <string_view>

namespace reader {

// A plain 8.3 name of the current directory: 1..8 name characters, optionally a dot and
// 1..3 extension characters, each a letter, a digit or one of DOS's name punctuation;
// not a device name. Anything else (paths, drives, "..", wildcards, control characters,
// the empty name) is refused.
bool SaveNameIsPlain(std::string_view name);

// One of the data files (QDR1.DAT .. QDR7.DAT) or a name the artwork launch gives
// its files (TEMP.EXE, SWAP.QDR), in any case: an article saved under it would stop the
// launch or be deleted by it.
bool SaveNameIsReserved(std::string_view name);

}  // namespace reader
