// The modelled PC the reader runs on: one machine per run, reset before each run.
//
// The program never sees the host. It calls the small typed services in this folder
// (video, keyboard, clock, heap, dos, speaker); a host (a frontend or a test) watches the
// machine through the hooks below.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <source_location>
#include <string>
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
  // A natural yield point (key poll, delay, retrace wait, key wait), at most once per frame.
  std::function<void()> present;
  // Bytes the program wrote to its standard output, as written.
  std::function<void(std::string_view)> stdoutEcho;
};

struct Config {
  std::filesystem::path directory = ".";  // the current directory of the DOS session
  uint32_t heapBytes = 400 * 1024;        // the program's heap (conventional memory left)
  uint32_t emsKilobytes = 1024;           // expanded memory; 0: no manager installed
  bool realTime = false;                  // real clock instead of virtual time
  uint8_t dosMajor = 5;                   // 2 makes the country call unavailable
  uint64_t randomSeed = 0;                // time-of-day seed source in virtual time
};

// Runs `program` as a DOS program on a freshly reset machine and returns its exit code.
// Only one run at a time per process.
int Run(const Config& config, const Host& host, const std::function<void()>& program);

const Config& CurrentConfig();
const Host& CurrentHost();

// Termination. Halt runs the registered exit procedures (last registered first) and ends
// the run with the code. Abort ends it without them (the DOS terminate of a stuck program).
[[noreturn]] void Halt(int code);
[[noreturn]] void Abort(int code);
void AddExitProc(std::function<void()> proc);

// Ends the run from the host side (window closed, key list used up); no exit procedures.
[[noreturn]] void StopRun(int code);

// Undoes, when the host ends the run while the guard lives, a step the program would have
// undone itself had it gone on (a file left under a temporary name). A program's own end,
// by Halt or Abort, never runs it: what the program leaves behind then is its own doing.
class HostStopGuard {
 public:
  explicit HostStopGuard(std::function<void()> undo) : undo_(std::move(undo)) {}
  ~HostStopGuard();
  HostStopGuard(const HostStopGuard&) = delete;
  HostStopGuard& operator=(const HostStopGuard&) = delete;

 private:
  std::function<void()> undo_;
};

// The place a call was made from. clang 14 on libstdc++ 12 has no std::source_location
// (the fuzz build needs that compiler); its builtins give the same two facts.
#if defined(__cpp_lib_source_location)
using SourceSite = std::source_location;
#else
struct SourceSite {
  const char* file = "";
  unsigned lineNumber = 0;
  static constexpr SourceSite current(const char* file = __builtin_FILE(),
                                      unsigned line = __builtin_LINE()) {
    return {file, line};
  }
  constexpr const char* file_name() const { return file; }
  constexpr unsigned line() const { return lineNumber; }
};
#endif

// The run-time library's I/O error stop: "Runtime error N at SEG:OFS." then Halt(N).
[[noreturn]] void RunError(int code, SourceSite where = SourceSite::current());

// The run-time library's pending I/O result (IOResult): read and cleared by TakeIoResult.
void SetIoResult(uint16_t code);
uint16_t TakeIoResult();

// The run-time library's pseudo-random generator.
void Randomize();                 // seed from the time of day
uint16_t Random(uint16_t range);  // 0 .. range-1

// Standard output of the program. The text services route it to their console output;
// before that it goes to the host only.
void WriteStdout(std::string_view bytes);
void SetStdoutRoute(std::function<void(std::string_view)> route);
// Tells the host, a whole line at a time: text the program places on the screen at a
// cursor it moved (a header field, a percentage) is drawing, not a message, and the
// DropEchoLine of a cursor move keeps it from the host.
void EchoStdout(std::string_view bytes);
void DropEchoLine();

// Called at every natural yield point; tells the host at most once per display frame.
void Yield();

}  // namespace machine
