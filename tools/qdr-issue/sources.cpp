// Sources on disk.
#include "sources.h"

namespace issue {

// Binds a folder to a reader; the lambda keeps its own copy of the path.
SourceReader FolderSources(const std::filesystem::path& folder) {
  return [folder](const std::filesystem::path& relative, std::size_t limit) {
    return machine::host::ReadInputBelow(folder, relative, limit);
  };
}

}  // namespace issue
