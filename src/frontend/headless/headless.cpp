/*
 * Runs a program without a display by filling in the hooks of a ScriptedRun: pictures become
 * snapshot files, console text goes to stdout and notes go to stderr. RunScripted calls the hooks
 * while it runs, so the locals they capture by reference are still alive.
 */
#include "frontend/headless/headless.h"

#include <cstdio>
#include <string>

#include "frontend/host_text.h"
#include "frontend/snapshot.h"
#include "machine/host/clock.h"
#include "machine/host/printable.h"
#include "machine/video.h"

namespace frontend {

int RunHeadless(const machine::Config& config, const HeadlessOptions& options,
                const std::function<void()>& program) {
  int snapshots = 0;
  bool snapshotFailed = false;
  ScriptedRun run;
  run.keys = options.keys;
  run.keyWaitMicros = options.keyWaitMicros;
  if (options.snapshotDir) {
    run.picture = [&] {
      if (snapshotFailed) return;
      std::string error;
      if (!WriteSnapshot(*options.snapshotDir, ++snapshots, machine::video::Current(),
                         machine::clock::FrameCount(), &error)) {
        std::fprintf(stderr, "quandrelle: %s\n", machine::host::Printable(error).c_str());
        // One failed snapshot ends the attempts, so the error is printed once while the program
        // runs on.
        snapshotFailed = true;
      }
    };
  }
  run.stdoutEcho = [](std::string_view bytes) {
    const std::string text = ConsoleTextForHost(bytes);
    std::fwrite(text.data(), 1, text.size(), stdout);
  };
  run.note = [](std::string_view note) {
    // Flushed first so that the note follows the program's earlier output when both streams share
    // a terminal.
    std::fflush(stdout);
    std::fprintf(stderr, "quandrelle: %.*s\n", static_cast<int>(note.size()), note.data());
  };

  size_t unused = 0;
  const int code = RunScripted(config, run, program, &unused);
  if (unused)  // a script that planned a longer session should know
    std::fprintf(stderr, "quandrelle: the run ended with %zu of the --keys unused\n", unused);
  std::fflush(stdout);
  // A lost snapshot turns only a successful exit into 1; another code, such as 120, is kept.
  return snapshotFailed && code == 0 ? 1 : code;
}

}  // namespace frontend
