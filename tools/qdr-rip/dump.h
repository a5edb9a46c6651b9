// Lists the commands of a scene as the interpreter reads them, one line per command.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>

namespace qdrrip {

int DumpScene(const std::filesystem::path& file, uint16_t bezierDetail, std::FILE* out);

}  // namespace qdrrip
