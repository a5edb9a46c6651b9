// The launcher's command line: what the user asked for, read into one structure.
#pragma once

#include <filesystem>
#include <string>

#include "frontend/headless/headless.h"
#include "machine/host/run.h"

namespace app {

extern const char Usage[];

struct LaunchOptions {
  machine::Config config;
  frontend::HeadlessOptions headless;
  std::string display;  // empty: the window when a display is there
  bool fullscreen = false, smooth = false;
  bool headlessOnlyOption = false;  // --keys or --snapshot given
  bool help = false, version = false;
};

// False with `error` (one line, for standard error) when the command line is wrong.
bool ParseOptions(int argc, char** argv, LaunchOptions& options, std::string& error);

// Makes the directory, and removes the numbered snapshot files of an earlier run (only
// those); false with `error` when it cannot.
bool PrepareSnapshotDir(const std::filesystem::path& dir, std::string& error);

}  // namespace app
