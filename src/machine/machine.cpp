#include "machine/machine.h"

#include <chrono>
#include <cstdio>
#include <vector>

#include "machine/clock.h"
#include "machine/host/clock.h"
#include "machine/host/ems.h"
#include "machine/host/run.h"
#include "machine/host/video.h"
#include "machine/private/services.h"

namespace machine {
namespace {

// Unwinds the program's stack to Run(); nothing in the program catches it.
struct RunEnded {
  int code;
};

Config CurrentRunConfig;
Host CurrentRunHost;
std::vector<std::function<void()>> ExitProcs;
std::function<void(std::string_view)> StdoutRoute;
uint64_t LastPresentFrame = ~uint64_t{0};
uint32_t RandSeed = 0;
uint16_t PendingIoResult = 0;
bool Running = false;
bool HostStopping = false;  // StopRun's unwinding is under way
std::string EchoLine;       // standard output since its last line end, not yet told

void RunExitProcs() {
  // An exit procedure may itself halt; each runs once, like a chain that is unhooked first.
  while (!ExitProcs.empty()) {
    auto proc = std::move(ExitProcs.back());
    ExitProcs.pop_back();
    proc();
  }
}

}  // namespace

int Run(const Config& config, const Host& host, const std::function<void()>& program) {
  if (Running) {
    std::fprintf(stderr, "machine: a run is already in progress\n");
    return -1;
  }
  Running = true;
  CurrentRunConfig = config;
  CurrentRunHost = host;
  ExitProcs.clear();
  StdoutRoute = nullptr;
  EchoLine.clear();
  LastPresentFrame = ~uint64_t{0};
  RandSeed = 0;
  PendingIoResult = 0;
  clock::Reset(config.realTime);
  video::Reset();
  keyboard::Reset(config.pollsOneByOne);
  dos::ResetMemory(config.heapBytes);
  ems::Reset(config.emsKilobytes);
  heap::Reset(config.heapBytes);
  dos::ResetDrives();
  dos::ResetExec();
  faults::Reset();
  dos::Reset(config.directory, config.saveDirectory, config.dosMajor);

  // However the run ends, even by an exception that is none of the machine's, the next
  // run may start (a page that runs the reader again lives on after a failed run).
  struct Finished {
    ~Finished() {
      HostStopping = false;
      Running = false;
    }
  } finished;
  int code = 0;
  try {
    try {
      program();
      // Falling off the end of the main block is a normal end with code 0.
      RunExitProcs();
    } catch (const RunEnded& ended) {
      code = ended.code;
    }
  } catch (const RunEnded& ended) {  // an exit procedure halted
    code = ended.code;
  }
  ExitProcs.clear();
  if (!HostStopping && !EchoLine.empty() && CurrentRunHost.stdoutEcho)
    CurrentRunHost.stdoutEcho(EchoLine);
  EchoLine.clear();
  return code;
}

const Host& CurrentHost() {
  return CurrentRunHost;
}

void Halt(int code) {
  RunExitProcs();
  throw RunEnded{code};
}

void Abort(int code) {
  throw RunEnded{code};
}
void StopRun(int code) {
  HostStopping = true;
  throw RunEnded{code};
}

HostStopGuard::~HostStopGuard() {
  if (HostStopping && undo_) undo_();
}

void AddExitProc(std::function<void()> proc) {
  ExitProcs.push_back(std::move(proc));
}

void RunError(int code, SourceSite where) {
  // The address is the failing call site, shown the way the run-time library shows one:
  // a segment made from the source file and an offset made from the line.
  uint32_t segment = 0x1000;
  for (const char* p = where.file_name(); *p; ++p)
    segment = (segment * 31 + static_cast<uint8_t>(*p)) & 0xFFFF;
  char line[64];
  std::snprintf(line, sizeof line, "Runtime error %d at %04X:%04X.\r\n", code, segment,
                static_cast<unsigned>(where.line() * 4) & 0xFFFF);
  WriteStdout(line);
  Halt(code);
}

void SetIoResult(uint16_t code) {
  PendingIoResult = code;
}

uint16_t TakeIoResult() {
  const uint16_t code = PendingIoResult;
  PendingIoResult = 0;
  return code;
}

void Randomize() {
  // Virtual runs repeat exactly: their time of day is fixed, or a seed is given.
  if (CurrentRunConfig.realTime) {
    RandSeed = static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count());
  } else if (CurrentRunConfig.randomSeed != 0) {
    RandSeed = static_cast<uint32_t>(CurrentRunConfig.randomSeed);
  } else {
    RandSeed = clock::BiosTicks();
  }
}

uint16_t Random(uint16_t range) {
  // The run-time library's linear congruential generator.
  RandSeed = RandSeed * 134775813u + 1;
  if (range == 0) return 0;
  return static_cast<uint16_t>((static_cast<uint64_t>(RandSeed) * range) >> 32);
}

void WriteStdout(std::string_view bytes) {
  if (StdoutRoute) {
    StdoutRoute(bytes);
  } else {
    EchoStdout(bytes);
  }
}

void SetStdoutRoute(std::function<void(std::string_view)> route) {
  StdoutRoute = std::move(route);
}

void EchoStdout(std::string_view bytes) {
  keyboard::TakeInterrupt();  // a Ctrl-Break pressed before this output is seen by it
  EchoLine.append(bytes);
  const size_t end = EchoLine.rfind('\n');
  if (end == std::string::npos) return;
  if (CurrentRunHost.stdoutEcho)
    CurrentRunHost.stdoutEcho(std::string_view(EchoLine).substr(0, end + 1));
  EchoLine.erase(0, end + 1);
}

void DropEchoLine() {
  EchoLine.clear();
}

void Yield() {
  keyboard::TakeInterrupt();
  const uint64_t frame = clock::FrameCount();
  if (frame == LastPresentFrame) return;
  LastPresentFrame = frame;
  if (CurrentRunHost.present) CurrentRunHost.present();
}

}  // namespace machine
