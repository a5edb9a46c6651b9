// Where saved articles go: the issue folder itself, or a writable folder laid over it.
#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>

namespace app {

struct SaveFolder {
  std::filesystem::path path;  // empty: the issue folder takes every file itself
  bool chosenByUser = false;   // --save-dir named it
};

// The folder laid over the issue folder: `saveDir` when given; otherwise, when the user
// cannot write in the issue folder, $XDG_DATA_HOME/quandrelle/NAME (~/.local/share when
// unset), NAME the folder's name and a short hash of its path. Makes the folder when it is
// missing; false with `error` (one line) when there is none to be had.
bool ChooseSaveFolder(const std::filesystem::path& issue,
                      const std::optional<std::filesystem::path>& saveDir, SaveFolder& chosen,
                      std::string& error);

// NAME for an issue folder: its last name, letters, digits, '.', '_' and '-' kept, then '-'
// and eight hex digits of a hash of the whole path.
std::string SaveFolderName(const std::filesystem::path& issue);

// The names of the regular files in a folder.
std::set<std::string> FilesIn(const std::filesystem::path& folder);

}  // namespace app
