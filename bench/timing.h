// Shared by the benchmarks: the fastest of repeated timings, and a program of the build run
// as a process, so that ratios can be taken between figures measured in the same run.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <string>
#include <vector>

namespace bench {

// The shortest of the timings taken: the least disturbed by the rest of the machine.
class Fastest {
 public:
  template <typename Body>
  void Time(Body&& body) {
    const auto start = std::chrono::steady_clock::now();
    body();
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    micros_ = std::min(micros_, took.count());
  }
  double Micros() const { return micros_; }

 private:
  double micros_ = std::numeric_limits<double>::infinity();
};

// Runs `program` with `args` (stdout and stderr to /dev/null); its exit status, -1 when it
// could not be started or did not exit. `cpuMillis`, when given, gets the CPU time it used
// (user and system, all its threads).
inline int RunQuietly(const std::string& program, const std::vector<std::string>& args,
                      double* cpuMillis = nullptr) {
  std::vector<char*> argv;
  std::string name = program;
  argv.push_back(name.data());
  std::vector<std::string> copies = args;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return -1;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status)) return -1;
  if (cpuMillis) {
    const auto millis = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    *cpuMillis = millis(usage.ru_utime) + millis(usage.ru_stime);
  }
  return WEXITSTATUS(status);
}

}  // namespace bench
