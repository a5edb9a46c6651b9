// The reader's built-in tables, written as C++ from the manifest.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "manifest.h"

namespace issue {

// Reads the rolling text and writes the definitions of the menu tables, the article
// header table, the rolling text and the viewer token. False with the problems found.
bool WriteTables(const Manifest& manifest, const std::filesystem::path& out,
                 std::vector<std::string>& problems);

// The rolling text's lines in code page 437 (slot 0 unused). False with the problems.
bool LoadScrollText(const std::filesystem::path& source, std::vector<std::string>& lines,
                    std::vector<std::string>& problems);

}  // namespace issue
