// The reader's built-in tables, written as C++ from the manifest.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "manifest.h"

namespace issue {

// The generated files, one for each folder of the program that owns tables.
inline constexpr const char* TableFileNames[] = {"shell_tables.cpp", "reader_tables.cpp",
                                                 "launch_tables.cpp", "textscreen_tables.cpp"};

// Reads the rolling text and the screens and writes, into outDir, the definitions of the menu
// tables, the article header table, the rolling text, the viewer token and the text screens.
// False with the problems found.
bool WriteTables(const Manifest& manifest, const std::filesystem::path& outDir,
                 std::vector<std::string>& problems);

// The rolling text's lines in code page 437 (slot 0 unused). False with the problems.
bool LoadScrollText(const std::filesystem::path& source, std::vector<std::string>& lines,
                    std::vector<std::string>& problems);

}  // namespace issue
