// A run fed from a key list in virtual time, with the picture at every key wait: the
// headless display and the browser's scripted mode.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "machine/host/run.h"

namespace frontend {

constexpr int NoMoreKeysStatus = 120;

struct ScriptedRun {
  std::vector<uint16_t> keys;  // fed one at a time when the program waits
  // How long each wait lasts before its key comes, as a person's would (a recording's pace;
  // in virtual time the clock moves on by it, so nothing else about the run changes).
  uint64_t keyWaitMicros = 0;
  // The display at every key wait and at the end of the run (optional).
  std::function<void()> picture;
  // The program's standard output as the host shows it (optional).
  std::function<void(std::string_view)> stdoutEcho;
  // Told "no more keys" when the list runs out (optional).
  std::function<void(std::string_view)> note;
};

// Runs the program; returns its exit code, or NoMoreKeysStatus when it waits for a key
// after the list is used up. `unused` gets the keys left over.
int RunScripted(const machine::Config& config, const ScriptedRun& run,
                const std::function<void()>& program, size_t* unused = nullptr);

}  // namespace frontend
