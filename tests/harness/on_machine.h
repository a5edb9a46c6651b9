// Runs a piece of program code on a freshly reset virtual-time machine, in the test's thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "machine/host/keyboard.h"
#include "machine/host/run.h"
#include "machine/keyboard.h"

namespace harness {

struct MachineRun {
  int exitCode = 0;
  std::string stdoutText;
  int keyWaits = 0;  // times the program waited for a key with the buffer empty
};

// `keys` are fed one at a time whenever the code waits for a key; when they are used up
// the run ends with status 120.
inline MachineRun OnMachine(const std::function<void()>& code, machine::Config config = {},
                            std::vector<uint16_t> keys = {}) {
  MachineRun run;
  size_t next = 0;
  machine::Host host;
  host.stdoutEcho = [&run](std::string_view bytes) { run.stdoutText.append(bytes); };
  host.keyWait = [&] {
    ++run.keyWaits;
    if (next >= keys.size()) machine::StopRun(120);
    machine::keyboard::Inject(keys[next++]);
  };
  run.exitCode = machine::Run(config, host, code);
  return run;
}

}  // namespace harness
