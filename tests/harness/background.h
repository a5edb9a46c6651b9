// Programs run beside a test (a display server, the launcher, X tools), ended with the test.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace harness {

class Background {
 public:
  // Starts `argv` (argv[0] a path, or a name looked up in PATH) in `directory` with the
  // environment plus `extraEnvironment` ("NAME=value"; "NAME=" removes NAME). Output goes
  // to /dev/null unless `outFd` is given.
  Background(const std::vector<std::string>& argv,
             const std::vector<std::string>& extraEnvironment = {},
             const std::string& directory = ".", int outFd = -1);
  ~Background();  // kills it when it still runs
  Background(const Background&) = delete;
  Background& operator=(const Background&) = delete;

  // The exit status once it ended by itself within `limit` (-1 when killed by a signal).
  std::optional<int> Wait(std::chrono::milliseconds limit);
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
};

// Runs a program to its end (at most `limit`) and returns its exit status, -1 on a signal
// or the limit.
int RunTool(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnvironment,
            std::chrono::milliseconds limit = std::chrono::seconds(10));

// True when the program is found in PATH.
bool HaveTool(const std::string& name);

}  // namespace harness
