// Helper programs run beside a test, started with fork and exec and ended with it.
#include "harness/background.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

extern char** environ;

namespace harness {

// The argument and environment arrays are finished before the fork, so building them needs no heap
// in the child, where a lock held by another thread would stay locked.
Background::Background(const std::vector<std::string>& argv,
                       const std::vector<std::string>& extraEnvironment,
                       const std::string& directory, int outFd) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (const std::string& extra : extraEnvironment)
      replaced |= extra.substr(0, extra.find('=')) == name;
    if (!replaced) env.push_back(entry);
  }
  // The loop above already dropped each inherited NAME listed here, so with LANG=C inherited,
  // "LANG=" leaves no LANG at all.
  for (const std::string& extra : extraEnvironment) {
    if (extra.back() != '=') env.push_back(extra);
  }
  std::vector<std::string> args = argv;
  std::vector<char*> argp, envp;
  // These pointers lead into args and env, which must not change before the exec.
  for (auto& a : args) argp.push_back(a.data());
  argp.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(outFd >= 0 ? outFd : null, 1);
    dup2(null, 2);
    if (chdir(directory.c_str()) != 0) _exit(126);
    setpgid(0, 0);
    // The name is looked up in this process's PATH, not in one set through extraEnvironment.
    // Returning at all means failure, and _exit then skips the exit handlers copied from the test.
    execvpe(argp[0], argp.data(), envp.data());
    _exit(127);
  }
}

Background::~Background() {
  if (pid_ <= 0 || reaped_) return;
  kill(pid_, SIGKILL);
  int status;
  // Collects the killed child so that it does not remain as a zombie.
  waitpid(pid_, &status, 0);
}

std::optional<int> Background::Wait(std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!reaped_) {
    int status = 0;
    // Polled before the clock is checked, so even a zero limit notices a program that has already
    // ended. The status is handed out once; later calls return nullopt.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      reaped_ = true;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    if (std::chrono::steady_clock::now() > end) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return std::nullopt;
}

int RunTool(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnvironment,
            std::chrono::milliseconds limit) {
  Background tool(argv, extraEnvironment);
  // After the limit Wait gives nullopt, which becomes -1, and the destructor of tool kills the
  // program on return.
  return tool.Wait(limit).value_or(-1);
}

bool HaveTool(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  for (;;) {
    const size_t colon = dirs.find(':', start);
    // For the last entry colon is npos, and substr cuts the huge count at the string's end. An
    // empty entry leaves the bare name, which means the current directory.
    const std::string dir = dirs.substr(start, colon - start);
    if (access((std::filesystem::path(dir) / name).c_str(), X_OK) == 0) return true;
    if (colon == std::string::npos) return false;
    start = colon + 1;
  }
}

}  // namespace harness
