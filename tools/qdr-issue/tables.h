// The reader's built-in tables, written as C++ from the manifest.
#pragma once

#include <array>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "manifest.h"
#include "sources.h"

namespace issue {

// The generated files, one for each folder of the program that owns tables.
inline constexpr const char* TableFileNames[] = {"shell_tables.cpp", "reader_tables.cpp",
                                                 "launch_tables.cpp", "textscreen_tables.cpp"};

// The generated files' texts, in TableFileNames order.
using Tables = std::array<std::string, std::size(TableFileNames)>;

// Reads the rolling text and the screens and makes the definitions of the menu tables, the
// article header table, the rolling text, the viewer token and the text screens. False with
// the problems found.
bool MakeTables(const Manifest& manifest, const SourceReader& sources, Tables& tables,
                std::vector<std::string>& problems);

// The rolling text's lines in code page 437 (slot 0 unused). False with the problems.
bool LoadScrollText(const Manifest& manifest, const SourceReader& sources,
                    std::vector<std::string>& lines, std::vector<std::string>& problems);

}  // namespace issue
