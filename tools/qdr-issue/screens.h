// The reader's built-in text screens: read from their sources (plain or with a SAUCE record),
// and written back out with a record naming the issue.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "manifest.h"
#include "sources.h"

namespace issue {

// Each screen's 4000 bytes of cells, in ScreenNames order; false with the problems.
bool LoadScreens(const Manifest& manifest, const SourceReader& sources,
                 std::array<std::string, ScreenCount>& cells, std::vector<std::string>& problems);

// A screen's cells as extract writes them: then a SAUCE record with the issue's title, group
// and date, iCE colours and 9-dot letter spacing.
std::string ScreenFile(const Manifest& manifest, const std::string& cells);

}  // namespace issue
