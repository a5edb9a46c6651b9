// Choosing and making the folder for saved articles.
#include "app/save_folder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace app {
namespace {

namespace fs = std::filesystem;

// Decides whether saved articles need a folder laid over the issue folder, and makes that folder.
// ChooseSaveFolder prefers the user's folder, then the issue folder if it is writable, and last a
// private one built from DataHome and SaveFolderName. Usable has the final word on a laid-over
// folder and supplies the reason for a refusal. FilesIn lists a folder so that listings from
// before and after a run can be compared.
bool Writable(const fs::path& folder) {
  // Creating a file in a folder takes both write and search permission, and AT_EACCESS asks for
  // the effective user, whose rights count when files are opened.
  return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// $XDG_DATA_HOME, or ~/.local/share; only absolute paths count.
std::optional<fs::path> DataHome() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative value is treated as if the variable were unset.
  if (xdg && xdg[0] == '/') return fs::path(xdg);
  std::string home;
  if (const char* env = std::getenv("HOME"); env && env[0] == '/') {
    home = env;
  } else if (const passwd* user = ::getpwuid(::getuid());
             user && user->pw_dir && user->pw_dir[0] == '/') {
    home = user->pw_dir;
  }
  if (home.empty()) return std::nullopt;
  return fs::path(home) / ".local" / "share";
}

// Each missing folder of the path, made readable by the user alone, as data folders are.
bool MakePrivateFolders(const fs::path& folder, std::string& why) {
  fs::path at;
  for (const fs::path& part : folder) {
    at /= part;
    // Folders that exist answer EEXIST and keep their mode. A plain file in the way does so too,
    // which is why the caller runs Usable afterwards.
    if (::mkdir(at.c_str(), 0700) != 0 && errno != EEXIST) {
      why = std::strerror(errno);
      return false;
    }
  }
  return true;
}

// A folder that exists and that the user can write in; otherwise why not.
bool Usable(const fs::path& folder, std::string& why) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    why = fs::exists(folder, ec) ? "it is not a folder" : "it does not exist";
    return false;
  }
  if (!Writable(folder)) {
    // Reads the errno that Writable left, so no other call may come between.
    why = std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

std::string SaveFolderName(const fs::path& issue) {
  std::error_code ec;
  // Made absolute and canonical first, so that different spellings of one folder lead to the same
  // name.
  const std::string whole = fs::weakly_canonical(fs::absolute(issue, ec), ec).string();
  uint32_t hash = 2166136261u;  // FNV-1a
  // Hashing the whole path keeps apart issues whose last names match. A change to the hash would
  // give an issue a new folder and leave its earlier articles behind.
  for (unsigned char c : whole) hash = (hash ^ c) * 16777619u;
  std::string name = fs::path(whole).filename().string();
  for (char& c : name) {
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '.' || c == '_' || c == '-';
    if (!kept) c = '_';
  }
  // The root folder, for example, has no last name.
  if (name.empty() || name == "." || name == "..") name = "issue";
  // Exactly a dash, eight hex digits and the closing zero.
  char suffix[10];
  std::snprintf(suffix, sizeof suffix, "-%08x", hash);
  return name + suffix;
}

bool ChooseSaveFolder(const fs::path& issue, const std::optional<fs::path>& saveDir,
                      SaveFolder& chosen, std::string& error) {
  std::error_code ec;
  std::string why;
  if (saveDir) {
    fs::create_directories(*saveDir, ec);
    if (!Usable(*saveDir, why)) {
      error = "cannot save in " + saveDir->string() + ": " + why;
      return false;
    }
    chosen = {fs::absolute(*saveDir, ec), true};
    return true;
  }
  // The empty path means that the issue folder takes the files itself.
  chosen = {};
  if (Writable(issue)) return true;
  const auto home = DataHome();
  if (!home) {
    error = "the issue folder " + issue.string() +
            " is read-only and there is no home folder to save articles in; give --save-dir DIR";
    return false;
  }
  const fs::path folder = *home / "quandrelle" / SaveFolderName(issue);
  // The folders are made before they are tested, and the first failure's reason is the one
  // reported.
  if (!MakePrivateFolders(folder, why) || !Usable(folder, why)) {
    error = "the issue folder " + issue.string() + " is read-only and " + folder.string() +
            " cannot be used (" + why + "); give --save-dir DIR";
    return false;
  }
  chosen.path = folder;
  return true;
}

std::set<std::string> FilesIn(const fs::path& folder) {
  std::set<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    // Links are not followed, so a link to a regular file is left out.
    if (it->symlink_status(ec).type() == fs::file_type::regular)
      names.insert(it->path().filename().string());
  }
  return names;
}

}  // namespace app
