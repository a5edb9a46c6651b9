// quandrelle: the reader on a modelled PC, shown in a window, in a terminal or run headless.
#include <cstdio>
#include <string>

#include "app/options.h"
#include "frontend/choice/run_display.h"
#include "frontend/headless/headless.h"
#include "machine/host/run.h"
#include "shell/startup.h"

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "quandrelle: %s\n", message.c_str());
  return 2;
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
  machine::Config& config = o.config;
  frontend::HeadlessOptions& headless = o.headless;
  std::string& display = o.display;

  std::error_code ec;
  if (!std::filesystem::is_directory(config.directory, ec)) {
    return Fail(config.directory.string() + (std::filesystem::exists(config.directory, ec)
                                                 ? " is not a directory"
                                                 : ": no such directory"));
  }
  if (headless.snapshotDir && !app::PrepareSnapshotDir(*headless.snapshotDir, error))
    return Fail(error);

  if (display == "headless") {
    const int status = frontend::RunHeadless(config, headless, shell::ProgramMain);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
      std::fprintf(stderr, "quandrelle: cannot write the standard output\n");
      return status ? status : 1;
    }
    return status;
  }
  const frontend::DisplayRequest request{display, headless, o.headlessOnlyOption, o.fullscreen,
                                         o.smooth};
  return frontend::RunDisplay(config, request, shell::ProgramMain);
}
