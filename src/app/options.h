// The launcher's command line: what the user asked for, read into one structure.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "frontend/gif_recorder.h"
#include "frontend/headless/headless.h"
#include "machine/host/run.h"

namespace app {

extern const char Usage[];

struct LaunchOptions {
  machine::Config config;
  frontend::HeadlessOptions headless;
  std::string display;  // empty: the window when a display is there
  bool fullscreen = false, smooth = false;
  bool headlessOnlyOption = false;               // --keys, --snapshot or --key-pause given
  std::optional<std::filesystem::path> saveDir;  // --save-dir
  std::optional<std::filesystem::path> record;   // --record FILE.gif
  frontend::AnimationOptions recording;
  int recordFrom = 1;  // --record-from: the key wait the recording starts at; 1: the start
  std::optional<uint64_t> keyPauseMicros;  // --key-pause; with --record 1 s by default
  bool help = false, version = false;
};

// False with `error` (one line, for standard error) when the command line is wrong.
bool ParseOptions(int argc, char** argv, LaunchOptions& options, std::string& error);

// Makes the directory, and removes the numbered snapshot files of an earlier run (only
// those); false with `error` when it cannot.
bool PrepareSnapshotDir(const std::filesystem::path& dir, std::string& error);

}  // namespace app
