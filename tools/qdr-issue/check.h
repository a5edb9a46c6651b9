// Checking an issue directory against the tables the reader is built with.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "build.h"
#include "manifest.h"

namespace issue {

// Every problem found, each naming the file and what is wrong; empty when the issue is sound.
std::vector<std::string> CheckIssue(const std::filesystem::path& dir, const Manifest& manifest);
// The same for the seven files' bytes.
std::vector<std::string> CheckIssueFiles(const IssueFiles& files, const Manifest& manifest);
// What is wrong with data file n (1..7), added to `out`.
void CheckDataFile(int n, std::string_view bytes, const Manifest& manifest,
                   std::vector<std::string>& out);

// The data file QDRn.DAT in `dir`, matched without regard to case as DOS does; empty when
// there is none. Several spellings of the name are reported in `problem`.
std::filesystem::path FindDataFile(const std::filesystem::path& dir, int n, std::string& problem);

}  // namespace issue
