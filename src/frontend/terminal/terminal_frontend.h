// The terminal frontend: the machine's display in the cells of a text terminal, keys from it.
#pragma once

#include <functional>
#include <optional>

#include "frontend/terminal/term_colour.h"
#include "frontend/terminal/term_graphics.h"
#include "machine/host/run.h"

namespace frontend {

struct TerminalOptions {
  int inFd = 0, outFd = 1;
  std::optional<terminal::ColourDepth> depth;  // unset: as the environment announces it
  std::optional<terminal::Graphics> graphics;  // unset: as the terminal answers when asked
};

// Runs the program in real time and shows it in the terminal until it ends; returns its
// exit code. SIGTERM and SIGHUP end the run, restore the terminal and then end the process
// by that signal. Returns 1 with a message when the terminal cannot be used.
int RunTerminal(const machine::Config& config, const std::function<void()>& program,
                const TerminalOptions& options);

}  // namespace frontend
