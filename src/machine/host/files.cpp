// Reading inputs whole and writing outputs through a temporary that is renamed into place.
#include "machine/host/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace machine::host {
namespace {

// Whole megabytes read as such: 16777216 gives "16 MB", 1000 gives "1000 bytes".
std::string SizeText(std::size_t bytes) {
  constexpr std::size_t Mega = std::size_t{1} << 20;
  if (bytes % Mega == 0) return std::to_string(bytes / Mega) + " MB";
  return std::to_string(bytes) + " bytes";
}

// Reads an open descriptor whole (and closes it).
Loaded<std::string> ReadOpened(int fd, std::size_t limit) {
  struct stat st {};
  // Asks the descriptor rather than the path, so the answer holds for the very file that is read,
  // even if the name is replaced meanwhile. When fstat itself fails, the zeroed `st` leads to the
  // "not a regular file" message.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return Refuse(S_ISDIR(st.st_mode) ? "is a directory, not a file" : "is not a regular file");
  }
  // Refuses a large file before any memory is reserved for it; the loop checks again as it reads.
  if (static_cast<std::size_t>(st.st_size) > limit) {
    ::close(fd);
    return Refuse("is over " + SizeText(limit));
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A signal came before any data did; nothing is lost by asking again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved first, because close may overwrite errno.
      const int error = errno;
      ::close(fd);
      return Refuse(std::string("cannot be read: ") + std::strerror(error));
    }
    if (n == 0) break;
    // The size may have grown since it was looked at.
    if (bytes.size() + static_cast<std::size_t>(n) > limit) {
      ::close(fd);
      return Refuse("is over " + SizeText(limit));
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

Refusal OpenFailure(int error) {
  return Refuse(error == ENOENT ? "does not exist"
                                : std::string("cannot be opened: ") + std::strerror(error));
}

}  // namespace

Loaded<std::string> ReadInput(const std::filesystem::path& path, std::size_t limit) {
  // O_NONBLOCK lets the open of a FIFO without a writer return at once, so that ReadOpened can
  // refuse it by type; for a regular file ReadOpened clears the flag again.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return OpenFailure(errno);
  return ReadOpened(fd, limit);
}

// Walks the path one component at a time, opening each relative to the descriptor of the folder
// before it. Checking the whole path first and opening it afterwards would leave room for a folder
// to be swapped for a link in between.
Loaded<std::string> ReadInputBelow(const std::filesystem::path& folder,
                                   const std::filesystem::path& relative, std::size_t limit) {
  if (relative.is_absolute() || relative.empty()) return Refuse("is not a path below the folder");
  // An empty folder means the current directory. Links in `folder` itself are followed; the
  // refusal begins below it.
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return OpenFailure(errno);
  std::filesystem::path reached;
  // Valid because an empty path was refused above. With a trailing separator the last part is
  // empty, so in "notes/" the part "notes" is opened as a folder, not as a leaf.
  const auto last = std::prev(relative.end());
  for (auto part = relative.begin(); part != relative.end(); ++part) {
    if (part->empty()) continue;  // a trailing separator
    // Any ".." is refused, even in "a/../b", which would stay inside.
    if (*part == "..") {
      ::close(fd);
      return Refuse("is not a path below the folder");
    }
    reached /= *part;
    const bool leaf = part == last;
    const int next = ::openat(
        fd, part->c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | (leaf ? O_NONBLOCK : O_DIRECTORY));
    const int error = errno;
    ::close(fd);
    if (next < 0) {
      struct stat st {};
      // Only chooses the message, as the open has already failed. A link opened with O_DIRECTORY
      // may report ENOTDIR just as a plain file does, so lstat tells the two apart.
      const bool link =
          error == ELOOP || (error == ENOTDIR && !leaf &&
                             ::lstat((folder / reached).c_str(), &st) == 0 && S_ISLNK(st.st_mode));
      if (link && leaf) return Refuse("is a symbolic link, which is not followed");
      if (link)
        return Refuse("lies behind the symbolic link " + reached.string() +
                      ", which is not followed");
      if (error == ENOTDIR)
        return Refuse("lies below " + reached.string() + ", which is no folder");
      return OpenFailure(error);
    }
    fd = next;
  }
  return ReadOpened(fd, limit);
}

OutputFile::~OutputFile() {
  Discard();
}

void OutputFile::Discard() {
  // The result of the close is ignored since the contents are being thrown away. Both members are
  // cleared, so a second call does nothing.
  if (stream_ != nullptr) std::fclose(stream_);
  stream_ = nullptr;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

bool OutputFile::Open(const std::filesystem::path& path, std::string* error, Existing existing) {
  // Reusing the object drops an earlier output that was not committed.
  Discard();
  path_ = path;
  existing_ = existing;
  const auto fail = [&](const std::string& why) {
    if (error) *error = path.string() + ": " + why;
    return false;
  };
  struct stat st {};
  // lstat looks at the name itself, where stat would report a link's target. ENOENT is the one
  // error that passes: the name is free.
  if (::lstat(path.c_str(), &st) == 0) {
    if (S_ISLNK(st.st_mode)) return fail("is a symbolic link; not writing through it");
    if (S_ISDIR(st.st_mode)) return fail(std::strerror(EISDIR));
    if (!S_ISREG(st.st_mode)) return fail("not a regular file");
    if (existing == Existing::Keep) return fail("exists already; not replaced");
  } else if (errno != ENOENT) {
    return fail(std::strerror(errno));
  }
  // The temporary shares the target's folder because a rename cannot cross file systems:
  // "out/a.png" is written as "out/.a.png." plus six characters that mkostemp fills in.
  const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : ".";
  std::string leaf = ".";  // appended, not summed: GCC 12 warns falsely on the sum
  leaf += path.filename().string();
  leaf += ".XXXXXX";
  std::string temporary = (dir / leaf).string();
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);  // O_EXCL: nothing is followed
  if (fd < 0) return fail(std::strerror(errno));
  // From here on Discard has a file to remove.
  temporary_ = temporary;
  // The mask can be read only by setting it, so it is put back at once. mkostemp creates the file
  // for its owner alone; with a mask of 022 the fchmod below makes it 0644, as for an ordinary new
  // file.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  stream_ = ::fdopen(fd, "wb");
  if (stream_ == nullptr || ::fchmod(fd, 0666 & ~mask) != 0) {
    const int why = errno;
    // Once fdopen succeeds the stream owns the descriptor and Discard closes it through the
    // stream.
    if (stream_ == nullptr) ::close(fd);
    Discard();
    return fail(std::strerror(why));
  }
  return true;
}

bool OutputFile::Commit(std::string* error) {
  // After a failed Open, a message already in `error` is kept.
  if (stream_ == nullptr) {
    if (error && error->empty()) *error = path_.string() + ": not written";
    return false;
  }
  // An earlier failed write shows in ferror, while buffered bytes may fail only when fclose
  // flushes them, so both are checked before the rename.
  const bool written = !std::ferror(stream_);
  const bool closed = std::fclose(stream_) == 0;
  const int why = errno;
  // fclose releases the stream even when it fails, so Discard must not close it again.
  stream_ = nullptr;
  const auto fail = [&](const std::string& reason) {
    if (error) *error = path_.string() + ": " + reason;
    Discard();
    return false;
  };
  if (!written || !closed) return fail(closed ? "cannot write" : std::strerror(why));
  if (existing_ == Existing::Keep) {
    // Never over what appeared under the name in the meantime: a rename that refuses to
    // replace, or on file systems without one a hard link, which refuses too.
#ifdef RENAME_NOREPLACE
    const bool renamed =
        ::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, path_.c_str(), RENAME_NOREPLACE) == 0;
#else
    const bool renamed = false;  // a C library without the call (the browser's)
    errno = ENOSYS;
#endif
    if (!renamed) {
      // These two errors mean the call or its flag is unsupported, and only they lead on to the
      // hard link.
      if (errno != EINVAL && errno != ENOSYS)
        return fail(errno == EEXIST ? "exists already; not replaced" : std::strerror(errno));
      if (::link(temporary_.c_str(), path_.c_str()) != 0)
        return fail(errno == EEXIST ? "exists already; not replaced" : std::strerror(errno));
      ::unlink(temporary_.c_str());
    }
  } else if (::rename(temporary_.c_str(), path_.c_str()) != 0) {
    return fail(std::strerror(errno));
  }
  // The temporary's name is gone, so the destructor must have nothing left to unlink.
  temporary_.clear();
  return true;
}

std::string WriteOutput(const std::filesystem::path& path, std::string_view bytes,
                        Existing existing) {
  OutputFile file;
  std::string error;
  if (!file.Open(path, &error, existing)) return error;
  // The count is not checked here because Commit sees a failed write through ferror.
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file.Stream());
  if (!file.Commit(&error)) return error;
  return {};
}

}  // namespace machine::host
