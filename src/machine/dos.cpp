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

#include "machine/ascii.h"
#include "machine/drives.h"
#include "machine/ems.h"
#include "machine/private/drive_c.h"
#include "machine/private/services.h"

namespace machine::dos {
namespace {

namespace fs = std::filesystem;

constexpr Handle FirstHandle = 5;  // 0..4 are the standard handles
constexpr int MaxOpenFiles = 15;

uint8_t Major = 5;
std::map<Handle, int> Files;                     // handle -> host descriptor
std::map<std::string, uint8_t> ExtraAttributes;  // hidden/system bits the host cannot keep
std::map<Handle, fs::path> Made;  // files created by the program, told to the host at close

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

void MoveExtraAttributes(const fs::path& from, const fs::path& to) {
  auto extra = ExtraAttributes.find(Key(from));
  if (extra == ExtraAttributes.end()) return;
  const uint8_t kept = extra->second;
  ExtraAttributes.erase(extra);
  ExtraAttributes[Key(to)] = kept;
}

// An issue-folder file about to change: it is copied up, and the copy is the entry from now on.
uint16_t CopyUpToChange(Entry& entry) {
  if (!entry.lower) return Ok;
  const fs::path original = entry.path;
  if (uint16_t e = PlaceInWritableFolder(entry)) return e;
  if (uint16_t e = CopyUp(original, entry.path)) return e;
  MoveExtraAttributes(original, entry.path);
  return Ok;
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

bool HandleFree() {
  return Files.size() < MaxOpenFiles;
}

uint16_t NewHandle(int fd, Handle* handle) {
  if (!HandleFree()) {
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
  Entry r = FindEntry(name);
  // For a create that never replaces, any entry under the name exists, a link included.
  if (!replace && r.exists) return FileExists;
  if (faults::Strike(faults::Fault::RefusedCreate)) return AccessDenied;
  if (r.error && !(r.link && replace)) {
    return r.error == FileNotFound ? uint16_t{PathNotFound} : r.error;
  }
  // Without a handle for it the file is neither replaced nor made.
  if (!HandleFree()) return TooManyOpenFiles;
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
    // An issue-folder entry stays, covered by the new file.
    if (!r.lower && ::unlink(r.path.c_str()) != 0) return FromHostError(errno);
    ExtraAttributes.erase(Key(r.path));
  }
  if (uint16_t e = PlaceInWritableFolder(r)) return e;
  // Hidden and system files are the program's own business: only the user may read them.
  const mode_t mode = (attributes & (Hidden | System)) ? 0600 : 0644;
  const int fd = ::open(r.path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  // An entry that appeared since the look-up is left as it is.
  if (fd < 0 && errno == EEXIST && !replace) return FileExists;
  if (fd < 0) return FromHostError(errno);
  KeepExtraAttributes(r.path, attributes);
  if (attributes & ReadOnly) ::fchmod(fd, 0444);
  const uint16_t error = NewHandle(fd, handle);
  if (!error && !(attributes & (Hidden | System))) Made[*handle] = r.path;
  return error;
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
  const Entry r = FindEntry(name);
  if (r.error) return r.error;
  if (!r.exists) return FileNotFound;
  return Attributes(r.path, attributes);
}

uint16_t SetAttributes(std::string_view name, uint8_t attributes) {
  Entry r = FindEntry(name);
  if (r.error) return r.error;
  if (!r.exists) return FileNotFound;
  if (r.link) return AccessDenied;  // attributes are never set through a link
  uint8_t old = 0;
  if (uint16_t e = Attributes(r.path, &old)) return e;
  if (old & Directory) return AccessDenied;
  if ((old ^ attributes) & ReadOnly) {
    if (uint16_t e = CopyUpToChange(r)) return e;
    std::error_code ec;
    fs::permissions(r.path, fs::perms::owner_write,
                    ((attributes & ReadOnly) ? fs::perm_options::remove : fs::perm_options::add) |
                        fs::perm_options::nofollow,
                    ec);
    if (ec) return FromHostError(ec.value());
  }
  KeepExtraAttributes(r.path, attributes);
  return Ok;
}

uint16_t Open(std::string_view name, OpenMode mode, Handle* handle) {
  if (ems::IsDeviceName(name)) {
    const int fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (fd < 0) return FromHostError(errno);
    return NewHandle(fd, handle);
  }
  Entry r = FindEntry(name);
  if (r.error) return r.error;
  if (!r.exists) return FileNotFound;
  uint8_t attributes = 0;
  if (uint16_t e = Attributes(r.path, &attributes)) return e;
  if (attributes & Directory) return AccessDenied;
  if ((attributes & ReadOnly) && mode != ReadAccess) return AccessDenied;
  if (mode != ReadAccess) {
    if (uint16_t e = CopyUpToChange(r)) return e;
  }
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
  const int closeError = errno;
  Files.erase(it);
  if (result != 0) {
    Made.erase(handle);
    return FromHostError(closeError);
  }
  if (auto made = Made.find(handle); made != Made.end()) {
    const fs::path path = made->second;
    Made.erase(made);
    // DOS keeps its directory entries in capitals.
    if (CurrentHost().fileMade) CurrentHost().fileMade(AsciiUpper(path.filename().string()), path);
  }
  return Ok;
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
  const Entry source = FindEntry(from);
  if (source.error) return source.error;
  if (!source.exists) return FileNotFound;
  Entry target = FindEntry(to);
  if (target.error) return target.error == FileNotFound ? uint16_t{PathNotFound} : target.error;
  if (target.exists) return AccessDenied;
  // The issue folder's own folders stay where they are: only files are copied up.
  if (Layered() && (source.lower || source.under) && std::filesystem::is_directory(source.path)) {
    return AccessDenied;
  }
  // A file renamed back to the name it was copied up from is the file again.
  if (!source.lower && ReturnCopy(source.path, target)) {
    MoveExtraAttributes(source.path, *target.under);
    Vacate(source);
    return Ok;
  }
  // DOS keeps its directory entries in capitals: a file renamed to "qdr1.DAT" is QDR1.DAT.
  target.relative.replace_filename(AsciiUpper(target.relative.filename().string()));
  if (uint16_t e = PlaceInWritableFolder(target)) return e;
  if (source.lower) {
    if (uint16_t e = CopyUp(source.path, target.path)) return e;
  } else if (::rename(source.path.c_str(), target.path.c_str()) != 0) {
    return FromHostError(errno);
  }
  Vacate(source);
  MoveExtraAttributes(source.path, target.path);
  return Ok;
}

uint16_t Delete(std::string_view name) {
  const Entry r = FindEntry(name);
  if (r.error) return r.error;
  if (!r.exists) return FileNotFound;
  uint8_t attributes = 0;
  if (uint16_t e = Attributes(r.path, &attributes)) return e;
  if (attributes & (Directory | ReadOnly)) return AccessDenied;
  const std::string key = Key(r.path);
  // An issue-folder file is only hidden: that folder is never written.
  if (!r.lower && ::unlink(r.path.c_str()) != 0) return FromHostError(errno);
  Vacate(r);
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
  if (::statvfs(WritableRoot().c_str(), &st) != 0) return FromHostError(errno);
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

void Reset(const std::filesystem::path& directory, const std::filesystem::path& writable,
           uint8_t major) {
  for (auto& [handle, fd] : Files) ::close(fd);
  Files.clear();
  Made.clear();
  ExtraAttributes.clear();
  ResetDriveC(directory, writable);
  Major = major;
  BreakCheckingOn = false;
}

}  // namespace machine::dos
