// Host files as every program of the project reads and writes them: only regular files,
// never opened in a way that blocks, never written through a link. Every file the project
// writes goes through OutputFile; every input a tool reads whole comes through ReadInput.
#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "machine/loaded.h"

namespace machine::host {

// More than any input of the project holds (scenes and articles are kilobytes, screenshots
// a few dozen; a floppy held 1.44 MB).
constexpr std::size_t MaxInputBytes = std::size_t{16} << 20;

// The whole file, refused (the reason, without the path) when it does not exist, is not a
// regular file (a directory, FIFO or device is never opened in a way that blocks) or holds
// more than `limit` bytes.
Loaded<std::string> ReadInput(const std::filesystem::path& path, std::size_t limit = MaxInputBytes);

// The same for a file below `folder` (`relative` may not climb out of it), reached without
// following a link: a link on the way or under the name is refused, whatever it leads to.
Loaded<std::string> ReadInputBelow(const std::filesystem::path& folder,
                                   const std::filesystem::path& relative,
                                   std::size_t limit = MaxInputBytes);

// What OutputFile does with a regular file already under the name.
enum class Existing { Replace, Keep };

// A file being written: into a new temporary beside the target (created exclusively), put
// in place by Commit with a rename, so a planted link is never written through and a
// failed write leaves the old file as it was. A name that holds a link, a directory or
// anything but a regular file is refused. Unless committed, the temporary is removed.
class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  // False with `error` ("PATH: why") when the file cannot be written there.
  bool Open(const std::filesystem::path& path, std::string* error,
            Existing existing = Existing::Replace);
  FILE* Stream() const { return stream_; }
  // Flushes, closes and renames into place; false with `error` when any write failed.
  bool Commit(std::string* error);

 private:
  void Discard();

  std::filesystem::path path_;
  std::string temporary_;
  FILE* stream_ = nullptr;
  Existing existing_ = Existing::Replace;
};

// The whole file at once through OutputFile; empty on success, else "PATH: why".
std::string WriteOutput(const std::filesystem::path& path, std::string_view bytes,
                        Existing existing = Existing::Replace);

}  // namespace machine::host
