/*
 * Connects a key list to the machine's host hooks: each key wait shows the picture, moves the
 * virtual clock on and injects the next key, until the list runs out and the run is stopped.
 */
#include "frontend/headless/scripted.h"

#include "frontend/frame_observer.h"
#include "machine/clock.h"
#include "machine/host/keyboard.h"

namespace frontend {

int RunScripted(const machine::Config& config, const ScriptedRun& run,
                const std::function<void()>& program, size_t* unused) {
  size_t nextKey = 0;
  machine::Host host;
  host.present = [] { ObserveFrame(); };
  host.keyWait = [&] {
    if (run.picture) run.picture();
    ObserveFrame(true);
    if (run.keyWaitMicros) machine::clock::Advance(run.keyWaitMicros);
    if (nextKey >= run.keys.size()) {
      if (run.note) run.note("no more keys");
      machine::StopRun(NoMoreKeysStatus);
    }
    machine::keyboard::Inject(run.keys[nextKey++]);
  };
  host.stdoutEcho = run.stdoutEcho;

  const int code = machine::Run(config, host, program);
  if (run.picture) run.picture();
  // With five keys and three of them injected, `unused` becomes 2.
  if (unused) *unused = run.keys.size() - nextKey;
  return code;
}

}  // namespace frontend
