// The headless frontend: no display; keys from a list, snapshots to a directory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "frontend/headless/scripted.h"
#include "machine/host/run.h"

namespace frontend {

struct HeadlessOptions {
  std::vector<uint16_t> keys;  // fed one at a time when the program waits
  std::optional<std::filesystem::path> snapshotDir;
  // How long each wait lasts before its key comes, as a person's would (a recording's pace;
  // in virtual time the clock moves on by it, so nothing else about the run changes).
  uint64_t keyWaitMicros = 0;
};

// Runs the program; returns its exit code, or NoMoreKeysStatus when it waits for a key
// after the list is used up.
int RunHeadless(const machine::Config& config, const HeadlessOptions& options,
                const std::function<void()>& program);

}  // namespace frontend
