// Starting and ending a run of the machine, and the hooks through which a host watches it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

namespace machine {

// What the host is told about. Every hook is optional.
struct Host {
  // The program waits for a key and the BIOS buffer is empty: it blocks in a read, or it
  // has polled through a second of waiting without getting one (delays, retrace waits and
  // polls with nothing drawn between them count; drawing between polls does not). On return the
  // hook has injected a key, or it ends the run with StopRun().
  std::function<void()> keyWait;
  // Whether a second of polling without a key counts as a wait (hosts that feed keys on
  // demand); a window delivers keys as they are typed and lets a polling program run on.
  bool idlePollIsWait = true;
  // How long such polling lasts before it counts; a host that looks at the screen at each
  // wait and has many of them (a fuzz target) may take less than the second.
  uint64_t idleWaitMicros = 1000000;
  // A natural yield point (key poll, delay, retrace wait, key wait), at most once per frame.
  std::function<void()> present;
  // Bytes the program wrote to its standard output, as written.
  std::function<void(std::string_view)> stdoutEcho;
  // A file the program created has been closed: its name as DOS lists it and the host path
  // that holds it (a browser offers it as a download). Hidden and system files, the
  // program's own scratch, are not told.
  std::function<void(std::string_view dosName, const std::filesystem::path& path)> fileMade;
};

struct Config {
  std::filesystem::path directory = ".";  // the current directory of the DOS session
  // When set, drive C is this folder laid over `directory`, as a writable disk over a
  // read-only one: reads see it first, and every create, rename and delete happens in it
  // alone. `directory` is never written then.
  std::filesystem::path saveDirectory;
  uint32_t heapBytes = 400 * 1024;  // the program's heap (conventional memory left)
  uint32_t emsKilobytes = 1024;     // expanded memory; 0: no manager installed
  bool realTime = false;            // real clock instead of virtual time
  uint8_t dosMajor = 5;             // 2 makes the country call unavailable
  uint64_t randomSeed = 0;          // time-of-day seed source in virtual time
  // A polling wait (keyboard::PollUntil) makes each of its polls, the way a program's own
  // loop of Peeks does: the yardstick the machine's shortcut is measured against.
  bool pollsOneByOne = false;
};

// Runs `program` as a DOS program on a freshly reset machine and returns its exit code.
// Only one run at a time per process.
int Run(const Config& config, const Host& host, const std::function<void()>& program);

// Ends the run from the host side (window closed, key list used up); no exit procedures.
// Called from a hook, on the program's thread.
[[noreturn]] void StopRun(int code);

}  // namespace machine
