// Running a command through the command interpreter, or directly, with the program's
// memory swapped out; the run time's vectors are the system's own while the child runs.
#include "launch/swap_engine.h"

#include <string>

#include "launch/resident_core.h"
#include "launch/swap_space.h"
#include "machine/exec.h"
#include "machine/heap.h"
#include "machine/memory.h"

namespace launch {

namespace dos = machine::dos;

// Runs a command in a fixed order: reserve swap space up to the top of the used heap, split the
// command into path and tail, swap and run between two vector exchanges, then release the space.
// LastRunResult keeps the status of the latest call.
int16_t LastRunResult = 0;

namespace {

// Trades each live vector with its saved slot, so a second call undoes the first; the calls must
// stay paired around the child.
void ExchangeRuntimeVectors() {
  for (size_t i = 0; i < dos::RuntimeVectors.size(); ++i) {
    const dos::FarPtr now = dos::GetVector(dos::RuntimeVectors[i]);
    dos::SetVector(dos::RuntimeVectors[i], dos::SavedStartupVector(static_cast<int>(i)));
    dos::SavedStartupVector(static_cast<int>(i)) = now;
  }
}

}  // namespace

void SetSwapMessages(bool on) {
  SwapMessagesOn = on;
}

int16_t RunSwapped(std::string_view command, bool useInterpreter, std::string_view swapFileName) {
  const uint32_t top = dos::Program().heapLinear + machine::heap::UsedTop();
  if (!ReserveSwapSpace(dos::FromLinear(top), swapFileName)) {
    LastRunResult = -5;
    return LastRunResult;
  }
  std::string path, tail;
  if (useInterpreter || command.empty()) {
    path = dos::GetEnvironmentVariable("COMSPEC").substr(0, 127);
    tail = command.empty() ? "" : "/C " + std::string(command);
  } else {
    // The tail keeps its leading blank: "VIEW A.PIC" gives path "VIEW" and tail " A.PIC".
    const size_t blank = command.find(' ');
    path = std::string(command.substr(0, blank));
    tail = blank == std::string_view::npos ? "" : std::string(command.substr(blank));
  }
  ExchangeRuntimeVectors();
  const int16_t status = SwapAndRun(path, tail);
  ExchangeRuntimeVectors();
  LastRunResult = status;
  ReleaseSwapSpace();
  return status;
}

}  // namespace launch
