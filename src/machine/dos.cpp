#include "machine/dos.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <optional>
#include <system_error>
#include <vector>

#include "machine/drives.h"
#include "machine/ems.h"
#include "machine/faults.h"

namespace machine::dos {
namespace {

namespace fs = std::filesystem;

constexpr Handle FirstHandle = 5;  // 0..4 are the standard handles
constexpr int MaxOpenFiles = 15;

fs::path Root;
uint8_t Major = 5;
std::map<Handle, int> Files;                     // handle -> host descriptor
std::map<std::string, uint8_t> ExtraAttributes;  // hidden/system bits the host cannot keep

uint8_t UpperAscii(uint8_t c) {
  return (c >= 'a' && c <= 'z') ? c - 0x20 : c;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  }
  return true;
}

bool ValidComponent(std::string_view part) {
  if (part.empty()) return false;
  for (unsigned char c : part) {
    if (c < 0x20 || std::string_view("\"*+,:;<=>?[]|").find(c) != std::string_view::npos)
      return false;
  }
  return true;
}

// Finds an entry of a host directory whose name matches without regard to case.
std::optional<fs::path> FindEntry(const fs::path& dir, std::string_view name) {
  std::error_code ec;
  if (fs::exists(dir / std::string(name), ec)) return dir / std::string(name);
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    if (SameName(entry.path().filename().string(), name)) return entry.path();
  }
  return std::nullopt;
}

struct Resolved {
  uint16_t error = Ok;
  fs::path path;
  bool exists = false;
  bool link = false;  // the entry is a symbolic link
};

// A DOS name (drive, path, file) as a host path inside the session's directory.
Resolved Resolve(std::string_view name) {
  Resolved r;
  if (name.size() >= 2 && name[1] == ':') {
    if (!DriveHoldsDirectory(static_cast<char>(name[0]))) return {InvalidDrive, {}, false};
    name.remove_prefix(2);
  }
  if (name.empty()) return {FileNotFound, {}, false};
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
  fs::path dir = Root;
  std::vector<fs::path> stack;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    const std::string& part = parts[i];
    if (part == ".") continue;
    if (part == "..") {
      if (stack.empty()) return {PathNotFound, {}, false};
      dir = stack.back();
      stack.pop_back();
      continue;
    }
    if (!ValidComponent(part)) return {PathNotFound, {}, false};
    auto found = FindEntry(dir, part);
    std::error_code ec;
    if (!found || fs::is_symlink(*found, ec) || !fs::is_directory(*found, ec)) {
      return {PathNotFound, {}, false};
    }
    stack.push_back(dir);
    dir = *found;
  }
  const std::string& last = parts.empty() ? std::string() : parts.back();
  if (last == "." || last == "..") return {AccessDenied, {}, false};
  if (!ValidComponent(last)) return {FileNotFound, {}, false};
  auto found = FindEntry(dir, last);
  r.path = found ? *found : dir / last;
  r.exists = found.has_value();
  std::error_code ec;
  if (r.exists && fs::is_symlink(r.path, ec)) {
    r.link = true;
    // A link could lead out of the directory; only links that stay inside are followed.
    const fs::path target = fs::weakly_canonical(r.path, ec);
    const fs::path root = fs::weakly_canonical(Root, ec);
    const auto rel = target.lexically_relative(root);
    if (rel.empty() || *rel.begin() == "..") return {AccessDenied, r.path, true, true};
  }
  return r;
}

std::string Key(const fs::path& path) {
  std::error_code ec;
  return fs::weakly_canonical(path, ec).string();
}

uint16_t Attributes(const fs::path& path, uint8_t* attributes) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return FromHostError(errno);
  // A FIFO, device or socket is nothing this DOS has: as if no file were there.
  if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) return FileNotFound;
  uint8_t a = 0;
  if (S_ISDIR(st.st_mode)) {
    a = Directory;
  } else {
    a = Archive;
    if ((st.st_mode & S_IWUSR) == 0) a |= ReadOnly;  // the owner cannot write it
  }
  auto extra = ExtraAttributes.find(Key(path));
  if (extra != ExtraAttributes.end()) a |= extra->second;
  *attributes = a;
  return Ok;
}

// The hidden and system bits live here; the host file system has no place for them.
void KeepExtraAttributes(const fs::path& path, uint8_t attributes) {
  const uint8_t kept = attributes & (Hidden | System);
  if (kept) {
    ExtraAttributes[Key(path)] = kept;
  } else {
    ExtraAttributes.erase(Key(path));
  }
}

// Opens only a regular file, never blocking: a FIFO, device or socket under a data file's
// name is a device this DOS does not have. The descriptor is made blocking again after.
uint16_t OpenRegular(const fs::path& path, int flags, int* fd) {
  *fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0644);
  if (*fd < 0) return FromHostError(errno);
  struct stat st;
  if (::fstat(*fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(*fd);
    return AccessDenied;
  }
  ::fcntl(*fd, F_SETFL, ::fcntl(*fd, F_GETFL) & ~O_NONBLOCK);
  return Ok;
}

uint16_t NewHandle(int fd, Handle* handle) {
  if (Files.size() >= MaxOpenFiles) {
    ::close(fd);
    return TooManyOpenFiles;
  }
  Handle h = FirstHandle;
  while (Files.count(h)) ++h;
  Files[h] = fd;
  *handle = h;
  return Ok;
}

uint16_t CreateFile(std::string_view name, uint8_t attributes, Handle* handle, bool replace) {
  Resolved r = Resolve(name);
  // For a create that never replaces, any entry under the name exists, a link included.
  if (!replace && r.exists) return FileExists;
  if (faults::Strike(faults::Fault::RefusedCreate)) return AccessDenied;
  if (r.error && !(r.link && replace)) {
    return r.error == FileNotFound ? uint16_t{PathNotFound} : r.error;
  }
  if (r.exists) {
    if (!r.link) {
      uint8_t old = 0;
      if (uint16_t e = Attributes(r.path, &old)) return e;
      if (old & (Directory | ReadOnly)) return AccessDenied;
      // Only a regular file is replaced: a FIFO or device under the name is none of ours.
      struct stat st;
      if (::lstat(r.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return AccessDenied;
    }
    // The old entry goes and a new file takes its place: a link is never written through.
    if (::unlink(r.path.c_str()) != 0) return FromHostError(errno);
    ExtraAttributes.erase(Key(r.path));
  }
  // Hidden and system files are the program's own business: only the user may read them.
  const mode_t mode = (attributes & (Hidden | System)) ? 0600 : 0644;
  const int fd = ::open(r.path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  // An entry that appeared since the look-up is left as it is.
  if (fd < 0 && errno == EEXIST && !replace) return FileExists;
  if (fd < 0) return FromHostError(errno);
  KeepExtraAttributes(r.path, attributes);
  if (attributes & ReadOnly) ::fchmod(fd, 0444);
  return NewHandle(fd, handle);
}

}  // namespace

int HostDescriptor(Handle handle) {
  auto it = Files.find(handle);
  return it == Files.end() ? -1 : it->second;
}

uint16_t FromHostError(int errnoValue) {
  switch (errnoValue) {
    case ENOENT:
      return FileNotFound;
    case ENOTDIR:
      return PathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case EEXIST:
    case ETXTBSY:
      return AccessDenied;
    case EMFILE:
    case ENFILE:
      return TooManyOpenFiles;
    case EBADF:
      return InvalidHandle;
    case ENOSPC:
    case EDQUOT:
    case EIO:
    case EFBIG:
      return DiskWriteError;
    default:
      return AccessDenied;
  }
}

uint16_t GetAttributes(std::string_view name, uint8_t* attributes) {
  Resolved r = Resolve(name);
  if (r.error) return r.error;
  if (!r.exists) return FileNotFound;
  return Attributes(r.path, attributes);
}

uint16_t SetAttributes(std::string_view name, uint8_t attributes) {
  Resolved r = Resolve(name);
  if (r.error) return r.error;
  if (!r.exists) return FileNotFound;
  uint8_t old = 0;
  if (uint16_t e = Attributes(r.path, &old)) return e;
  if (old & Directory) return AccessDenied;
  std::error_code ec;
  fs::permissions(r.path, fs::perms::owner_write,
                  ((attributes & ReadOnly) ? fs::perm_options::remove : fs::perm_options::add) |
                      fs::perm_options::nofollow,
                  ec);
  if (ec) return FromHostError(ec.value());
  KeepExtraAttributes(r.path, attributes);
  return Ok;
}

uint16_t Open(std::string_view name, OpenMode mode, Handle* handle) {
  if (ems::IsDeviceName(name)) {
    const int fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (fd < 0) return FromHostError(errno);
    return NewHandle(fd, handle);
  }
  Resolved r = Resolve(name);
  if (r.error) return r.error;
  if (!r.exists) return FileNotFound;
  uint8_t attributes = 0;
  if (uint16_t e = Attributes(r.path, &attributes)) return e;
  if (attributes & Directory) return AccessDenied;
  if ((attributes & ReadOnly) && mode != ReadAccess) return AccessDenied;
  const int flags = mode == ReadAccess ? O_RDONLY : mode == WriteAccess ? O_WRONLY : O_RDWR;
  int fd = -1;
  if (uint16_t e = OpenRegular(r.path, flags, &fd)) return e;
  return NewHandle(fd, handle);
}

uint16_t Create(std::string_view name, uint8_t attributes, Handle* handle) {
  return CreateFile(name, attributes, handle, true);
}

uint16_t CreateNew(std::string_view name, uint8_t attributes, Handle* handle) {
  return CreateFile(name, attributes, handle, false);
}

uint16_t Close(Handle handle) {
  auto it = Files.find(handle);
  if (it == Files.end()) return InvalidHandle;
  const int result = ::close(it->second);
  Files.erase(it);
  return result == 0 ? uint16_t{Ok} : FromHostError(errno);
}

uint16_t Read(Handle handle, void* buffer, uint32_t count, uint32_t* done) {
  *done = 0;
  auto it = Files.find(handle);
  if (it == Files.end()) return InvalidHandle;
  if (faults::Strike(faults::Fault::ShortRead)) count /= 2;
  while (*done < count) {
    const ssize_t n = ::read(it->second, static_cast<char*>(buffer) + *done, count - *done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return FromHostError(errno);
    }
    if (n == 0) break;
    *done += static_cast<uint32_t>(n);
  }
  return Ok;
}

uint16_t Write(Handle handle, const void* buffer, uint32_t count, uint32_t* done) {
  *done = 0;
  auto it = Files.find(handle);
  if (it == Files.end()) return InvalidHandle;
  if (faults::Strike(faults::Fault::ShortWrite)) count /= 2;
  while (*done < count) {
    const ssize_t n = ::write(it->second, static_cast<const char*>(buffer) + *done, count - *done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // A full disk shows as a short write, as DOS reports it.
      if (errno == ENOSPC || errno == EDQUOT) return Ok;
      return FromHostError(errno);
    }
    *done += static_cast<uint32_t>(n);
  }
  return Ok;
}

uint16_t Seek(Handle handle, int64_t offset, SeekOrigin origin, uint32_t* position) {
  auto it = Files.find(handle);
  if (it == Files.end()) return InvalidHandle;
  const int whence = origin == FromStart ? SEEK_SET : origin == FromCurrent ? SEEK_CUR : SEEK_END;
  const off_t result = ::lseek(it->second, offset, whence);
  if (result < 0) return 25;  // seek error
  if (position) *position = static_cast<uint32_t>(result);
  return Ok;
}

uint16_t Rename(std::string_view from, std::string_view to) {
  Resolved source = Resolve(from);
  if (source.error) return source.error;
  if (!source.exists) return FileNotFound;
  Resolved target = Resolve(to);
  if (target.error) return target.error == FileNotFound ? uint16_t{PathNotFound} : target.error;
  if (target.exists) return AccessDenied;
  // DOS keeps its directory entries in capitals: a file renamed to "qdr1.DAT" is QDR1.DAT.
  std::string entry = target.path.filename().string();
  for (char& c : entry) c = static_cast<char>(UpperAscii(static_cast<uint8_t>(c)));
  target.path.replace_filename(entry);
  if (::rename(source.path.c_str(), target.path.c_str()) != 0) return FromHostError(errno);
  auto extra = ExtraAttributes.find(Key(source.path));
  if (extra != ExtraAttributes.end()) {
    const uint8_t kept = extra->second;
    ExtraAttributes.erase(extra);
    ExtraAttributes[Key(target.path)] = kept;
  }
  return Ok;
}

uint16_t Delete(std::string_view name) {
  Resolved r = Resolve(name);
  if (r.error) return r.error;
  if (!r.exists) return FileNotFound;
  uint8_t attributes = 0;
  if (uint16_t e = Attributes(r.path, &attributes)) return e;
  if (attributes & (Directory | ReadOnly)) return AccessDenied;
  const std::string key = Key(r.path);
  if (::unlink(r.path.c_str()) != 0) return FromHostError(errno);
  ExtraAttributes.erase(key);
  return Ok;
}

uint16_t FreeSpace(uint8_t drive, uint64_t* bytes) {
  *bytes = 0;
  if (drive > 26 || !DriveHoldsDirectory(
                        static_cast<char>(drive == 0 ? 'A' + CurrentDrive() : 'A' + drive - 1))) {
    return InvalidDrive;
  }
  struct statvfs st;
  if (::statvfs(Root.c_str(), &st) != 0) return FromHostError(errno);
  *bytes = std::min(static_cast<uint64_t>(st.f_bavail) * st.f_frsize, FreeSpaceLimit());
  return Ok;
}

namespace {
bool BreakCheckingOn = false;
}  // namespace

bool BreakChecking() {
  return BreakCheckingOn;
}
void SetBreakChecking(bool on) {
  BreakCheckingOn = on;
}

uint8_t Version() {
  return Major;
}

namespace {
// Country 001, code page 437: accented small letters go to their capital where the code
// page has one, otherwise to the plain capital.
uint8_t CountryUpper(uint8_t c) {
  static constexpr uint8_t Map[0x26] = {0x80, 0x9A, 0x90, 0x41, 0x8E, 0x41, 0x8F, 0x80, 0x45, 0x45,
                                        0x45, 0x49, 0x49, 0x49, 0x8E, 0x8F, 0x90, 0x92, 0x92, 0x4F,
                                        0x99, 0x4F, 0x55, 0x55, 0x59, 0x99, 0x9A, 0x9B, 0x9C, 0x9D,
                                        0x9E, 0x9F, 0x41, 0x49, 0x4F, 0x55, 0xA5, 0xA5};
  return (c >= 0x80 && c <= 0xA5) ? Map[c - 0x80] : c;
}
}  // namespace

bool CountryCaseMap(uint8_t (**routine)(uint8_t)) {
  if (Major < 3) return false;
  *routine = CountryUpper;
  return true;
}

void Reset(const std::filesystem::path& directory, uint8_t major) {
  for (auto& [handle, fd] : Files) ::close(fd);
  Files.clear();
  ExtraAttributes.clear();
  std::error_code ec;
  Root = fs::absolute(directory, ec);
  Major = major;
  BreakCheckingOn = false;
}

}  // namespace machine::dos
