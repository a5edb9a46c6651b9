// Runs the whole reader (or any program function) on a virtual-time machine in a thread of
// its own, stops it whenever it waits for a key, and lets a test look and press keys.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "frontend/monitor.h"
#include "machine/machine.h"
#include "machine/video.h"

namespace harness {

struct SessionOptions {
  std::filesystem::path directory = ".";
  uint32_t heapBytes = 400 * 1024;
  uint8_t dosMajor = 5;
  std::function<void()> program;  // empty: the reader itself
};

class Session {
 public:
  explicit Session(SessionOptions options);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Runs until the program waits for a key (true) or has ended (false).
  bool RunUntilKeyWait();
  // Injects a key and runs to the next wait; false when the program ended instead.
  bool Press(uint16_t code);
  bool Ended() const;
  int ExitCode() const;  // after the end

  // What the program wrote to standard output.
  std::string Stdout() const;
  // The display, valid while the program waits or after it ended.
  const machine::video::State& Video() const;
  uint8_t Char(int row, int column) const;  // 1-based text cells
  uint8_t Attr(int row, int column) const;
  std::string Row(int row) const;                    // the 80 characters of a text row
  frontend::Image Screen(uint64_t frame = 0) const;  // `frame` sets the blink phase

 private:
  enum class Phase { Running, Waiting, Ended };
  void Wait();

  SessionOptions options_;
  std::thread thread_;
  mutable std::mutex lock_;
  std::condition_variable signal_;
  Phase phase_ = Phase::Running;
  bool resume_ = false, stop_ = false, started_ = false;
  int exitCode_ = -1;
  std::string stdout_;
};

// A fresh, empty directory under the system's temporary directory, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

// A copy of the built sample issue (build/issue) for this process, or an empty path when it
// has not been built.
std::filesystem::path SampleIssueDir();

}  // namespace harness
