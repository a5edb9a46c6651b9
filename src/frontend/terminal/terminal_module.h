// The terminal frontend as a module opened at run time, so that runs without a terminal
// load none of the terminal's libraries (libtermkey, libsixel, libtinfo and theirs).
#pragma once

#include <unistd.h>

#include <functional>

#include "machine/host/run.h"

namespace frontend {

// True when standard input and output are both terminals; asks nothing of the module.
inline bool TerminalAvailable() {
  return isatty(0) && isatty(1);
}

// The module's entry point, looked up by this name: RunTerminal on standard input and
// output, as the environment announces the terminal.
using TerminalRunEntry = int(const machine::Config&, const std::function<void()>&);
constexpr const char* TerminalRunName = "QdrRunTerminal";
constexpr const char* TerminalModuleFile = "quandrelle-terminal.so";

}  // namespace frontend
