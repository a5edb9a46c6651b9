// qdr-fonts sheet: every letter of each traced font at every size from 1 to 10, as linked
// over the face's, for a person to look at; and the letters whose figure is not the face's.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace qdrfonts {

// Writes FONT.png into `folder` for each traced font; `report` gets a line per letter and
// size whose figure differs from the face's. False with `error` when a file cannot be
// written. Must run as TracedFontsSource does.
bool WriteSheets(const std::filesystem::path& folder, std::vector<std::string>& report,
                 std::string& error);

}  // namespace qdrfonts
