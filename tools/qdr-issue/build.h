// Laying out an issue directory: the seven data files the reader opens.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "manifest.h"

namespace issue {

// The article file with every record at its locator; false with the problems.
bool MakeArticleFile(const Manifest& manifest, std::string& file,
                     std::vector<std::string>& problems);

// Writes QDR1.DAT .. QDR7.DAT into `dir` (made if missing). Nothing is written unless every
// input is sound. `viewer` overrides the manifest's viewer program.
bool BuildIssue(const Manifest& manifest, const std::filesystem::path& dir,
                const std::optional<std::filesystem::path>& viewer,
                std::vector<std::string>& problems);

// The text QDR1.DAT holds while the issue has no picture viewer of its own.
extern const char ViewerPlaceholder[];

}  // namespace issue
