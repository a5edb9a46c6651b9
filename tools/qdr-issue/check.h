// Checking an issue's data files against the tables the reader is built with.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "build.h"
#include "manifest.h"

namespace issue {

// Every problem found in an issue's seven files (at 1..7), each naming the file and what is
// wrong; empty when the issue is sound.
std::vector<std::string> CheckIssueFiles(const IssueFiles& files, const Manifest& manifest);
// What is wrong with data file n (1..7), added to `out`.
void CheckDataFile(int n, std::string_view bytes, const Manifest& manifest,
                   std::vector<std::string>& out);

}  // namespace issue
