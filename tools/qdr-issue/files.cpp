// Whole-file reads and writes for the issue tool.
#include "files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

namespace issue {

namespace {

// Reads and writes whole files through POSIX calls, reporting failures as text in problem. Reading
// accepts only regular files up to a size limit. Writing fills a temporary file beside the target
// and renames it over the target last, so a failed write leaves the old file as it was.
std::string Why(int error) {
  return std::strerror(error);
}

}  // namespace

bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes, std::string& problem,
                   std::size_t limit) {
  // O_NONBLOCK keeps the open from waiting on a pipe with no writer; the flag is cleared once the
  // file is known to be regular.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    problem = errno == ENOENT ? path.string() + " does not exist"
                              : "cannot open " + path.string() + ": " + Why(errno);
    return false;
  }
  struct stat st {};
  // Asking the open descriptor, not the path, ensures that the file tested is the file read.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    problem = path.string() +
              (S_ISDIR(st.st_mode) ? " is a directory, not a file" : " is not a regular file");
    ::close(fd);
    return false;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  bytes.clear();
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      problem = "cannot read " + path.string() + ": " + Why(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    // Tested before appending, so bytes never exceeds the limit; a file of exactly that size
    // passes.
    if (bytes.size() + static_cast<std::size_t>(n) > limit) {
      problem = path.string() + " is larger than " + std::to_string(limit) +
                " bytes, more than an issue's file holds";
      ::close(fd);
      return false;
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return true;
}

bool WriteWholeFile(const std::filesystem::path& path, std::string_view bytes,
                    std::string& problem) {
  // The temporary file shares the target's folder because rename cannot move a file between file
  // systems.
  const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : ".";
  std::string leaf = ".";  // appended, not summed: GCC 12 warns falsely on the sum
  leaf += path.filename().string();
  leaf += ".XXXXXX";
  const std::string name = (dir / leaf).string();
  // mkstemp writes the chosen name into its argument, so it needs a writable, zero-terminated
  // buffer.
  std::vector<char> temporary(name.begin(), name.end());
  temporary.push_back('\0');
  const int fd = ::mkstemp(temporary.data());  // O_CREAT | O_EXCL: a link there is refused
  if (fd < 0) {
    problem = "cannot write " + path.string() + ": " + Why(errno);
    return false;
  }
  const auto fail = [&](const std::string& what, int error) {
    problem = what + ": " + Why(error);
    ::unlink(temporary.data());
    return false;
  };
  std::size_t done = 0;
  while (done < bytes.size()) {
    // A write may take fewer bytes than asked, so the loop continues from what is done.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved first, since close may change errno.
      const int error = errno;
      ::close(fd);
      return fail("cannot write " + path.string(), error);
    }
    done += static_cast<std::size_t>(n);
  }
  // The mask can be read only by setting it, so it is put back at once. mkstemp creates a private
  // file; a mask of 022 gives the usual 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  if (::fchmod(fd, 0666 & ~mask) != 0 || ::close(fd) != 0)
    return fail("cannot write " + path.string(), errno);
  // On one file system the rename is atomic: others see the old file or the complete new one.
  if (::rename(temporary.data(), path.c_str()) != 0)
    return fail("cannot put " + path.string() + " in place", errno);
  return true;
}

}  // namespace issue
