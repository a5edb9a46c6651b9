// Stroked fonts traced from the corpus: each letter's stroke points fitted, in pixels of
// the design size, to every occurrence of the letter in the period's screenshots.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "corpus.h"

namespace qdrfonts {

// The fonts traced, by number.
extern const std::vector<int> TracedFontNumbers;

// Has the library draw the traced fonts from their faces, as the fit starts from them, so
// that the corpus is traced the same way whatever the committed fit is; `face` false goes
// back to the linked data.
void DrawTracedFontsFromFaces(bool face);

// The generated source of the traced fonts. Must run inside a machine run in graphics
// mode with the traced fonts registered; `report` gets a line per font. With `shots`, a
// folder, each text's window goes there as a picture before and after the fit.
std::string TracedFontsSource(const std::vector<CorpusScene>& scenes,
                              std::vector<std::string>& report,
                              const std::filesystem::path& shots = {});

}  // namespace qdrfonts
