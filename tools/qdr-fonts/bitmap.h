// The graphics library's own 8x8 letters, voted from the corpus's size-1 font-0 text.
#pragma once

#include <string>
#include <vector>

#include "corpus.h"

namespace qdrfonts {

// The generated source of the bitmap font: each letter that the corpus shows, voted per
// pixel over every cell of it whose pixels its text wrote last; the others as the VGA ROM's
// 8x8 font has them. Letters whose cells disagree are listed in `disagreements`.
std::string BitmapFontSource(const std::vector<CorpusScene>& scenes,
                             std::vector<std::string>& disagreements);

}  // namespace qdrfonts
