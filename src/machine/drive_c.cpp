// Drive C's folders, the lookup of a DOS name in them, and the layered drive's own steps.
#include "machine/private/drive_c.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <vector>

#include "machine/ascii.h"
#include "machine/dos.h"
#include "machine/private/services.h"

namespace machine::dos {
namespace {

namespace fs = std::filesystem;

fs::path Upper;  // the writable folder; the only one when the drive is not layered
fs::path Lower;  // the issue folder under it; empty when not layered
std::set<std::string> HiddenEntries;  // keys of issue-folder entries deleted or renamed away

bool ValidComponent(std::string_view part) {
  if (part.empty()) return false;
  for (unsigned char c : part) {
    if (c < 0x20 || std::string_view("\"*+,:;<=>?[]|").find(c) != std::string_view::npos)
      return false;
  }
  return true;
}

bool IsLink(const fs::path& path) {
  std::error_code ec;
  return fs::is_symlink(path, ec);
}

bool IsFolder(const fs::path& path) {  // a folder itself, not a link to one
  std::error_code ec;
  return fs::symlink_status(path, ec).type() == fs::file_type::directory;
}

// The entry of a host folder whose name matches without regard to case.
std::optional<fs::path> Match(const fs::path& folder, std::string_view name) {
  std::error_code ec;
  const fs::path exact = folder / std::string(name);
  if (fs::exists(fs::symlink_status(exact, ec))) return exact;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (AsciiCaseEqual(entry.path().filename().string(), name)) return entry.path();
  }
  return std::nullopt;
}

// A folder of the drive as each layer has it; on a layered drive it may be in either or both.
struct Folder {
  fs::path upper, lower;
  bool inUpper = true, inLower = false;
  std::string key;
  fs::path relative;
};

Entry Refused(uint16_t error) {
  Entry entry;
  entry.error = error;
  return entry;
}

// On the issue folder alone a link is followed while it stays inside the folder.
bool LeadsOutside(const fs::path& link) {
  std::error_code ec;
  const fs::path target = fs::weakly_canonical(link, ec);
  const fs::path root = fs::weakly_canonical(Upper, ec);
  const auto rel = target.lexically_relative(root);
  return rel.empty() || *rel.begin() == "..";
}

int OpenNoFollow(const fs::path& path, struct stat* st) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  if (::fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
    ::close(fd);
    errno = EACCES;
    return -1;
  }
  return fd;
}

bool ReadAll(int fd, std::vector<char>& bytes) {
  char chunk[16384];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
}

bool SameBytes(const fs::path& a, const fs::path& b) {
  struct stat sa, sb;
  const int fa = OpenNoFollow(a, &sa);
  const int fb = fa < 0 ? -1 : OpenNoFollow(b, &sb);
  std::vector<char> ba, bb;
  const bool same =
      fb >= 0 && sa.st_size == sb.st_size && ReadAll(fa, ba) && ReadAll(fb, bb) && ba == bb;
  if (fa >= 0) ::close(fa);
  if (fb >= 0) ::close(fb);
  return same;
}

}  // namespace

void ResetDriveC(const fs::path& issueFolder, const fs::path& writableFolder) {
  std::error_code ec;
  Upper = fs::absolute(issueFolder, ec);
  Lower.clear();
  HiddenEntries.clear();
  if (writableFolder.empty() || fs::equivalent(issueFolder, writableFolder, ec)) return;
  Lower = Upper;
  Upper = fs::absolute(writableFolder, ec);
}

bool Layered() {
  return !Lower.empty();
}

const fs::path& WritableRoot() {
  return Upper;
}

Entry FindEntry(std::string_view name) {
  if (name.size() >= 2 && name[1] == ':') {
    if (!DriveHoldsDirectory(static_cast<char>(name[0]))) return Refused(InvalidDrive);
    name.remove_prefix(2);
  }
  if (name.empty()) return Refused(FileNotFound);
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || name[i] == '\\' || name[i] == '/') {
      parts.emplace_back(name.substr(start, i - start));
      start = i + 1;
    }
  }
  // A leading separator starts at the root, which is the session's directory too.
  if (!parts.empty() && parts.front().empty()) parts.erase(parts.begin());
  Folder here{Upper, Lower, true, Layered(), {}, {}};
  std::vector<Folder> stack;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    const std::string& part = parts[i];
    if (part == ".") continue;
    if (part == "..") {
      if (stack.empty()) return Refused(PathNotFound);
      here = stack.back();
      stack.pop_back();
      continue;
    }
    if (!ValidComponent(part)) return Refused(PathNotFound);
    auto up = here.inUpper ? Match(here.upper, part) : std::nullopt;
    auto low = here.inLower ? Match(here.lower, part) : std::nullopt;
    // A link is no way through, and a file of the writable folder covers a folder below it.
    if (up && !IsFolder(*up)) return Refused(PathNotFound);
    if (low && !IsFolder(*low)) {
      if (!up) return Refused(PathNotFound);
      low.reset();
    }
    if (!up && !low) return Refused(PathNotFound);
    const std::string spelling = (up ? *up : *low).filename().string();
    stack.push_back(here);
    here.upper = up ? *up : here.upper / spelling;
    here.inUpper = up.has_value();
    here.lower = low.value_or(fs::path());
    here.inLower = low.has_value();
    here.key += AsciiUpper(spelling) + '\\';
    here.relative /= spelling;
  }
  const std::string& last = parts.empty() ? std::string() : parts.back();
  if (last == "." || last == "..") return Refused(AccessDenied);
  if (!ValidComponent(last)) return Refused(FileNotFound);

  Entry entry;
  entry.key = here.key + AsciiUpper(last);
  if (here.inLower) entry.under = Match(here.lower, last);
  const auto up = here.inUpper ? Match(here.upper, last) : std::nullopt;
  if (up) {
    entry.path = *up;
    entry.exists = true;
  } else if (entry.under && !HiddenEntries.count(entry.key)) {
    entry.path = *entry.under;
    entry.exists = entry.lower = true;
  } else {
    entry.path = here.upper / (entry.under ? entry.under->filename() : fs::path(last));
  }
  entry.relative = here.relative / entry.path.filename();
  if (entry.exists && IsLink(entry.path)) {
    entry.link = true;
    if (Layered() || LeadsOutside(entry.path)) entry.error = AccessDenied;
  }
  return entry;
}

uint16_t PlaceInWritableFolder(Entry& entry) {
  fs::path at = Upper;
  for (const fs::path& part : entry.relative.parent_path()) {
    at /= part;
    if (::mkdir(at.c_str(), 0755) != 0 && errno != EEXIST) return FromHostError(errno);
    if (!IsFolder(at)) return PathNotFound;
  }
  entry.path = Upper / entry.relative;
  entry.lower = false;
  return Ok;
}

uint16_t CopyUp(const fs::path& from, const fs::path& to) {
  struct stat st;
  const int in = OpenNoFollow(from, &st);
  if (in < 0) return FromHostError(errno);
  // The copy reads as the original does; only its owner may write it.
  const mode_t mode = (st.st_mode & 0555) | (st.st_mode & S_IWUSR);
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (out < 0) {
    const int e = errno;
    ::close(in);
    return FromHostError(e);
  }
  uint16_t error = Ok;
  char chunk[16384];
  for (;;) {
    const ssize_t n = ::read(in, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n < 0) error = FromHostError(errno);
      break;
    }
    for (ssize_t written = 0; written < n && !error;) {
      const ssize_t w = ::write(out, chunk + written, static_cast<size_t>(n - written));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) error = w < 0 ? FromHostError(errno) : uint16_t{DiskWriteError};
      written += w;
    }
    if (error) break;
  }
  ::close(in);
  if (::close(out) != 0 && !error) error = FromHostError(errno);
  if (error) ::unlink(to.c_str());
  return error;
}

void Vacate(const Entry& entry) {
  if (entry.under) HiddenEntries.insert(entry.key);
}

bool ReturnCopy(const fs::path& copy, const Entry& target) {
  if (!target.under || !HiddenEntries.count(target.key) || !SameBytes(copy, *target.under))
    return false;
  if (::unlink(copy.c_str()) != 0) return false;
  HiddenEntries.erase(target.key);
  return true;
}

}  // namespace machine::dos
