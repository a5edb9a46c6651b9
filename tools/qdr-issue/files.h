// Whole-file reads and writes for the issue tool.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace issue {

// False, with `problem`, when the file cannot be read.
bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes, std::string& problem);

// Writes beside the target and renames, so a failed write leaves the old file as it was.
bool WriteWholeFile(const std::filesystem::path& path, std::string_view bytes,
                    std::string& problem);

}  // namespace issue
