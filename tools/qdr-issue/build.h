// Laying out an issue directory: the seven data files the reader opens.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "manifest.h"
#include "sources.h"

namespace issue {

// QDR1.DAT .. QDR7.DAT at 1..7.
using IssueFiles = std::array<std::string, 8>;

// The name of data file n, as the build writes it.
std::string DataFileName(int n);

// The article file with every record at its locator; false with the problems.
bool MakeArticleFile(const Manifest& manifest, const SourceReader& sources, std::string& file,
                     std::vector<std::string>& problems);

// The seven data files from the manifest's sources; false with every problem found.
// QDR1.DAT is a program file naming the machine's picture viewer; `viewer` (the bytes of a
// program file named on the command line, not empty) or the manifest's viewer entry put
// another there.
bool MakeIssue(const Manifest& manifest, const SourceReader& sources,
               const std::optional<std::string>& viewer, IssueFiles& files,
               std::vector<std::string>& problems);

}  // namespace issue
