// The window frontend: the machine's display in a desktop window, keys from the desktop.
#pragma once

#include <filesystem>
#include <functional>

#include "machine/host/run.h"

namespace frontend {

struct SdlOptions {
  bool smooth = false;      // smooth scaling to fill the window instead of whole-number steps
  bool fullscreen = false;  // start fullscreen (F11 or Alt-Enter toggles)
  // When set, the window's picture goes to DIR/NNNN.png each time the program waits for a
  // key. The environment variable QDR_SDL_SCREENSHOT sets it when this is empty.
  std::filesystem::path screenshotDir;
};

// The exit code of a run that ended because the window was closed.
constexpr int WindowClosedStatus = 0;  // the same as the shared ClosedStatus

// True when a window can be opened on this host.
bool SdlDisplayAvailable();

// Runs the program in real time on its own thread and shows it in a window until the
// program ends or the window is closed; returns the program's exit code, or
// WindowClosedStatus. Returns 1 with a message when no window can be opened.
int RunSdl(const machine::Config& config, const std::function<void()>& program,
           const SdlOptions& options);

}  // namespace frontend
