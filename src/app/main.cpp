// quandrelle: the reader on a modelled PC, shown in a window, in a terminal or run headless.
#include <cstdio>
#include <string>

#include "app/options.h"
#include "frontend/choice/run_display.h"
#include "frontend/frame_observer.h"
#include "frontend/gif_recorder.h"
#include "frontend/headless/headless.h"
#include "machine/clock.h"
#include "machine/host/printable.h"
#include "machine/host/run.h"
#include "shell/startup.h"

namespace {

// Messages quote options, key names and paths: nothing of theirs reaches the terminal raw.
void Say(const std::string& message) {
  std::fprintf(stderr, "quandrelle: %s\n", machine::host::Printable(message).c_str());
}

int Fail(const std::string& message) {
  Say(message);
  return 2;
}

// Runs the display the options ask for, recording it when --record asks for that.
int RunAndRecord(const app::LaunchOptions& o) {
  frontend::GifRecorder recorder;
  if (o.record) {
    std::string error;
    if (!recorder.Start(*o.record, o.recording, &error)) return Fail(error);
  }
  // The recording's own clock starts at the key wait it starts from.
  bool recording = o.recordFrom == 1;
  int keyWaits = 0;
  uint64_t origin = 0;
  if (o.record) {
    frontend::SetFrameObserver(
        [&](const machine::video::State& state, uint64_t micros, bool keyWait) {
          if (!recording && keyWait && ++keyWaits == o.recordFrom) {
            recording = true;
            origin = micros;
          }
          if (recording) recorder.Show(state, micros - origin);
        });
  }
  int status;
  if (o.display == "headless") {
    status = frontend::RunHeadless(o.config, o.headless, shell::ProgramMain);
  } else {
    const frontend::DisplayRequest request{o.display, o.headless, o.headlessOnlyOption,
                                           o.fullscreen, o.smooth};
    status = frontend::RunDisplay(o.config, request, shell::ProgramMain);
  }
  if (!o.record) return status;
  frontend::SetFrameObserver({});
  std::string error;
  const bool written = recorder.Finish(machine::clock::NowMicros() - origin, &error);
  if (written && !recording) {
    std::error_code ec;
    std::filesystem::remove(*o.record, ec);  // the file this run made, holding no picture
    error = "the run ended before it waited for key " + std::to_string(o.recordFrom) +
            "; nothing was recorded";
  }
  if (!written || !recording) {
    Say(error);
    return status ? status : 1;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  app::LaunchOptions o;
  std::string error;
  if (!app::ParseOptions(argc, argv, o, error)) return Fail(error);
  if (o.help) {
    std::fputs(app::Usage, stdout);
    return 0;
  }
  if (o.version) {
    std::printf("quandrelle %s\n", QDR_VERSION);
    return 0;
  }
  const machine::Config& config = o.config;
  std::error_code ec;
  if (!std::filesystem::is_directory(config.directory, ec)) {
    return Fail(config.directory.string() + (std::filesystem::exists(config.directory, ec)
                                                 ? " is not a directory"
                                                 : ": no such directory"));
  }
  if (o.headless.snapshotDir && !app::PrepareSnapshotDir(*o.headless.snapshotDir, error))
    return Fail(error);

  const int status = RunAndRecord(o);
  if (o.display == "headless" && (std::fflush(stdout) != 0 || std::ferror(stdout))) {
    std::fprintf(stderr, "quandrelle: cannot write the standard output\n");
    return status ? status : 1;
  }
  return status;
}
