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
// input is sound. QDR1.DAT is a program file naming the machine's picture viewer; `viewer`
// (or the manifest's viewer entry) puts another file there instead.
bool BuildIssue(const Manifest& manifest, const std::filesystem::path& dir,
                const std::optional<std::filesystem::path>& viewer,
                std::vector<std::string>& problems);

}  // namespace issue
