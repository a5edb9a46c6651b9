// The modelled PC the reader runs on: one machine per run, reset before each run.
//
// The program never sees the host. It calls the small typed services in this folder
// (video, keyboard, clock, heap, dos, speaker) and the run-time library below; a host (a
// frontend, a tool or a test) starts and watches the machine through machine/host/.
#pragma once

#include <cstdint>
#include <functional>
#if __has_include(<source_location>)
#include <source_location>
#endif
#include <string>
#include <string_view>

namespace machine {

// Termination. Halt runs the registered exit procedures (last registered first) and ends
// the run with the code. Abort ends it without them (the DOS terminate of a stuck program).
[[noreturn]] void Halt(int code);
[[noreturn]] void Abort(int code);
void AddExitProc(std::function<void()> proc);

// Undoes, when the host ends the run (StopRun) while the guard lives, a step the program
// would have undone itself had it gone on (a file left under a temporary name). A program's
// own end, by Halt or Abort, never runs it: what the program leaves behind then is its own
// doing. The program's half of a host's stop: only the program makes one.
class HostStopGuard {
 public:
  explicit HostStopGuard(std::function<void()> undo) : undo_(std::move(undo)) {}
  ~HostStopGuard();
  HostStopGuard(const HostStopGuard&) = delete;
  HostStopGuard& operator=(const HostStopGuard&) = delete;

 private:
  std::function<void()> undo_;
};

// The place a call was made from. clang 14 on libstdc++ 12 and the browser build's libc++
// have no std::source_location (the fuzz build needs that compiler); its builtins give
// the same two facts.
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
