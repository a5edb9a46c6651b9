// The files a manifest names, read by their paths relative to its folder: on disk as
// regular files below the folder, reached without following a link (FolderSources); in
// memory for a fuzz target. Everything qdr-issue makes from them is a function of their bytes.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

#include "machine/host/files.h"
#include "machine/loaded.h"

namespace issue {

// A source's bytes, or why it cannot be had (the reason only; the caller names the file).
using SourceReader = std::function<machine::Loaded<std::string>(
    const std::filesystem::path& relative, std::size_t limit)>;

}  // namespace issue
