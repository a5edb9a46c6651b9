// The browser frontend: the program on the page's thread in virtual time, drawn into the
// page's canvas, keys from the page's keyboard events. Its scripted mode feeds a key list in
// pure virtual time and keeps the pictures a headless snapshot would write.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "machine/host/run.h"

namespace frontend {

struct BrowserOptions {
  // Scripted: the keys fed whenever the program waits, as --keys feeds them headless.
  std::optional<std::vector<uint16_t>> keys;
};

// The exit code of a run the page stopped (another issue opened, or a new start).
constexpr int StoppedStatus = 0;

// Runs the program on the page and returns its exit code; in scripted mode
// NoMoreKeysStatus when the list runs out.
int RunBrowser(const machine::Config& config, const BrowserOptions& options,
               const std::function<void()>& program);

}  // namespace frontend
