// The open article viewer idling in real time, the launcher as a process: the share of one
// core it uses (user and system time from /proc/PID/stat) over QDR_IDLE_SECONDS (20 by
// default), in the terminal (a pseudo-terminal read by libvterm) and in the window (under
// Xvfb), beside the same with every poll of its polling wait made one by one.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "harness/background.h"
#include "harness/pty_peer.h"

namespace {

using namespace std::chrono_literals;

const std::string Issue = std::string(QDR_BINARY_DIR) + "/issue";
const std::string Launcher = std::string(QDR_BINARY_DIR) + "/quandrelle";

std::chrono::seconds IdleTime() {
  const char* seconds = std::getenv("QDR_IDLE_SECONDS");
  return std::chrono::seconds(seconds && std::atoi(seconds) > 0 ? std::atoi(seconds) : 20);
}

// User plus system time of the process so far, in seconds; nullopt once it has gone.
std::optional<double> CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  if (!std::getline(in, stat)) return std::nullopt;
  // Fields after the command name, which may hold spaces: state is the 3rd, utime the 14th.
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  unsigned long long user = 0, system = 0;
  for (int n = 3; n <= 15 && fields >> field; ++n) {
    if (n == 14) user = std::stoull(field);
    if (n == 15) system = std::stoull(field);
  }
  return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The share of a core the process uses over the idle time; negative when it ended.
double IdleShare(pid_t pid) {
  const auto before = CpuSeconds(pid);
  const auto start = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(IdleTime());
  const auto after = CpuSeconds(pid);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  if (!before || !after) return -1;
  return (*after - *before) / took.count();
}

// Space ends the opening scene, Enter takes interface 1, Enter opens the first popup and
// Enter its first article.
const char* const TerminalKeys[] = {" ", "\r", "\r", "\r"};
const char* const WindowKeys[] = {"space", "Return", "Return", "Return"};

// The terminal: each key once the screen has settled; the viewer's header says how many
// lines the article has.
double TerminalViewerShare(bool pollsOneByOne, std::string* error) {
  harness::PtyPeer pty(30, 100);
  std::vector<std::string> env = {"TERM=xterm-256color", "COLORTERM=truecolor",
                                  "PATH=/usr/bin:/bin"};
  if (pollsOneByOne) env.push_back("QDR_POLLS_ONE_BY_ONE=1");
  const pid_t pid = pty.Spawn("quandrelle", {"--display=terminal"}, Issue, env);
  const auto viewer = [](const harness::VtermPeer& peer) {
    for (int row = 0; row < 30; ++row)
      if (peer.Row(row).find(" lines") != std::string::npos) return true;
    return false;
  };
  pty.Settle(1500ms);
  for (const char* key : TerminalKeys) {
    pty.Type(key);
    pty.Settle(700ms);
  }
  double share = -1;
  if (pty.WaitFor(viewer, 5s)) {
    share = IdleShare(pid);
  } else {
    *error = "the terminal did not show the article viewer";
  }
  kill(pid, SIGTERM);
  int status;
  waitpid(pid, &status, 0);
  return share;
}

// The window under its own X server, keys through the X input extension.
double WindowViewerShare(bool pollsOneByOne, std::string* error) {
  for (const char* tool : {"Xvfb", "xdotool"}) {
    if (!harness::HaveTool(tool)) {
      *error = std::string(tool) + " is not installed";
      return -1;
    }
  }
  int names[2];
  if (pipe(names) != 0) return -1;
  harness::Background server(
      {"Xvfb", "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {}, ".",
      names[1]);
  close(names[1]);
  char number[16] = {};
  const ssize_t got = read(names[0], number, sizeof number - 1);
  close(names[0]);
  if (got <= 0) {
    *error = "Xvfb did not start";
    return -1;
  }
  std::string display = ":";
  display.append(number, std::strlen(number) - (number[got - 1] == '\n'));
  std::vector<std::string> env = {"DISPLAY=" + display, "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="};
  if (pollsOneByOne) env.push_back("QDR_POLLS_ONE_BY_ONE=1");
  harness::Background reader({Launcher, "--display=sdl"}, env, Issue);
  if (harness::RunTool({"xdotool", "search", "--sync", "--name", "^Quandrelle$"}, env, 30s) != 0) {
    *error = "no window named Quandrelle";
    return -1;
  }
  std::this_thread::sleep_for(1500ms);
  for (const char* key : WindowKeys) {
    harness::RunTool({"xdotool", "search", "--sync", "--name", "^Quandrelle$", "windowfocus",
                      "--sync", "key", key},
                     env);
    std::this_thread::sleep_for(1000ms);
  }
  return IdleShare(reader.Pid());
}

void ViewerIdle(benchmark::State& state, double (*share)(bool, std::string*)) {
  if (!std::filesystem::exists(Issue + "/QDR1.DAT")) {
    state.SkipWithError("the sample issue has not been built");
    return;
  }
  double modelled = -1, each = -1;
  for (auto _ : state) {
    std::string error;
    modelled = share(false, &error);
    if (error.empty()) each = share(true, &error);
    if (!error.empty()) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  if (modelled < 0 || each < 0) {
    state.SkipWithError("the reader ended before it was measured");
    return;
  }
  // Every poll made spins at a few percent; below that the keys did not reach the viewer.
  if (each < 0.015) state.SkipWithError("the one-by-one run did not reach the polling viewer");
  state.counters["idle_percent"] = modelled * 100;
  state.counters["one_by_one_percent"] = each * 100;
  state.counters["idle_per_one_by_one"] = modelled / each;
  state.SetLabel(std::to_string(IdleTime().count()) + " s each, target under 1%");
}

BENCHMARK_CAPTURE(ViewerIdle, Terminal, TerminalViewerShare)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(ViewerIdle, Window, WindowViewerShare)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
