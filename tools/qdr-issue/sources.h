// The files a manifest names, read by their paths relative to its folder: on disk as
// regular files below the folder, reached without following a link; in memory for a fuzz
// target. Everything qdr-issue makes from them is a function of their bytes.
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

// Sources in `folder` on disk: a link on the way or under the name is refused.
SourceReader FolderSources(const std::filesystem::path& folder);

}  // namespace issue
