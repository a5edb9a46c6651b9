// Whole-file reads and writes for the issue tool.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace issue {

// More than any file of an issue holds (the machine has 640 KB; a floppy 1.44 MB).
constexpr std::size_t MaxFileBytes = 16u << 20;

// False, with `problem`, when the file cannot be read, is not a regular file (a directory,
// FIFO or device is never opened in a way that blocks) or holds more than `limit` bytes.
bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes, std::string& problem,
                   std::size_t limit = MaxFileBytes);

// Writes into a new temporary of a unique name beside the target (created exclusively, so
// never through a planted link) and renames it into place; on any failure the temporary is
// removed and the old file is left as it was.
bool WriteWholeFile(const std::filesystem::path& path, std::string_view bytes,
                    std::string& problem);

}  // namespace issue
