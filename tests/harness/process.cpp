/*
 * Child processes are run to completion here and their output handed back as strings. One path
 * forks and executes a binary of the build directly, with its output going to files in a temporary
 * directory that are read after the wait; the other gives a command line to the shell and reads a
 * pipe.
 */
#include "harness/process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "harness/session.h"

namespace harness {

ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& workingDirectory) {
  // Files instead of pipes let the parent wait first and read afterwards: a child cannot block on
  // a full pipe.
  TempDir capture;
  const std::string outPath = (capture.path() / "out").string();
  const std::string errPath = (capture.path() / "err").string();
  const std::string binary = (std::filesystem::path(QDR_BINARY_DIR) / program).string();
  ProcessResult result;
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int in = ::open("/dev/null", O_RDONLY);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    // The fork copied the parent's stdio buffers and exit handlers; _exit leaves both alone, where
    // exit would flush and run them twice.
    if (::chdir(workingDirectory.c_str()) != 0) ::_exit(126);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(binary.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::alarm(60);  // a program that hangs is killed and fails the test, not the whole run
    ::execv(binary.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child ended by a signal, such as the alarm's, leaves the status at -1.
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  result.out = capture.Read("out");
  result.err = capture.Read("err");
  return result;
}

std::string CommandOutput(const std::string& commandLine) {
  std::string out;
  FILE* pipe = popen(commandLine.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  return pclose(pipe) == 0 ? out : std::string();
}

}  // namespace harness
