#include "frontend/headless/headless.h"

#include <cstdio>
#include <string>

#include "frontend/frame_observer.h"
#include "frontend/host_text.h"
#include "frontend/snapshot.h"
#include "machine/clock.h"
#include "machine/host/clock.h"
#include "machine/host/keyboard.h"
#include "machine/host/printable.h"
#include "machine/video.h"

namespace frontend {

int RunHeadless(const machine::Config& config, const HeadlessOptions& options,
                const std::function<void()>& program) {
  size_t nextKey = 0;
  int snapshots = 0;
  bool snapshotFailed = false;
  const auto snapshot = [&] {
    if (!options.snapshotDir || snapshotFailed) return;
    std::string error;
    if (!WriteSnapshot(*options.snapshotDir, ++snapshots, machine::video::Current(),
                       machine::clock::FrameCount(), &error)) {
      std::fprintf(stderr, "quandrelle: %s\n", machine::host::Printable(error).c_str());
      snapshotFailed = true;
    }
  };

  machine::Host host;
  host.present = [] { ObserveFrame(); };
  host.keyWait = [&] {
    snapshot();
    ObserveFrame(true);
    if (options.keyWaitMicros) machine::clock::Advance(options.keyWaitMicros);
    if (nextKey >= options.keys.size()) {
      std::fflush(stdout);
      std::fprintf(stderr, "quandrelle: no more keys\n");
      machine::StopRun(NoMoreKeysStatus);
    }
    machine::keyboard::Inject(options.keys[nextKey++]);
  };
  host.stdoutEcho = [](std::string_view bytes) {
    const std::string text = ConsoleTextForHost(bytes);
    std::fwrite(text.data(), 1, text.size(), stdout);
  };

  const int code = machine::Run(config, host, program);
  snapshot();
  if (nextKey < options.keys.size())  // a script that planned a longer session should know
    std::fprintf(stderr, "quandrelle: the run ended with %zu of the --keys unused\n",
                 options.keys.size() - nextKey);
  std::fflush(stdout);
  return snapshotFailed && code == 0 ? 1 : code;
}

}  // namespace frontend
