// Picks the display a run asks for (or the best one there is) and runs the program on it.
#pragma once

#include <functional>
#include <string>

#include "frontend/headless/headless.h"
#include "machine/host/run.h"

namespace frontend {

struct DisplayRequest {
  std::string name;  // "sdl", "terminal", "headless", or empty for the best available
  HeadlessOptions headless;
  bool headlessOnlyOption = false;  // --keys, --snapshot or --key-pause was given
  bool fullscreen = false, smooth = false;
};

// The default display: a window when a desktop display is available, else the terminal when
// standard input and output are one; empty when neither.
std::string DefaultDisplay();

// Runs the program on the requested display and returns its exit code; 2 with a message
// for a request that cannot be met.
int RunDisplay(const machine::Config& config, const DisplayRequest& request,
               const std::function<void()>& program);

}  // namespace frontend
