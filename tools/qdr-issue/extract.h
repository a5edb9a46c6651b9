// Writing an issue's articles back out as UTF-8 text.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "manifest.h"

namespace issue {

// Writes each article of QDR7.DAT in `dir` to `out` under its stored save name, with its
// title and author at the top. Existing files are never replaced. False with the problems.
bool ExtractArticles(const std::filesystem::path& dir, const Manifest& manifest,
                     const std::filesystem::path& out, std::vector<std::string>& problems);

}  // namespace issue
