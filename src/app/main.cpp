// quandrelle: the reader on a modelled PC, shown in a window or run headless.
#include <cstdio>
#include <string>

#include "app/options.h"
#include "frontend/headless/headless.h"
#include "machine/machine.h"
#include "shell/startup.h"
#ifdef QDR_HAVE_SDL
#include "frontend/sdl/sdl_frontend.h"
#endif

namespace {

constexpr const char* NoDisplay =
    "no display found (DISPLAY and WAYLAND_DISPLAY are unset or unusable).\n"
    "Choose one: --display=headless runs without a display (see --help for --keys and\n"
    "--snapshot), or run inside a desktop session for the window.";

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

  if (display.empty()) {
#ifdef QDR_HAVE_SDL
    if (frontend::SdlDisplayAvailable()) display = "sdl";
#endif
    if (display.empty()) {
      return Fail(NoDisplay);
    }
  }

  if (display == "headless") {
    const int status = frontend::RunHeadless(config, headless, shell::ProgramMain);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
      std::fprintf(stderr, "quandrelle: cannot write the standard output\n");
      return status ? status : 1;
    }
    return status;
  }
  if (display == "sdl") {
    if (o.headlessOnlyOption) return Fail("--keys and --snapshot belong to --display=headless");
#ifdef QDR_HAVE_SDL
    if (!frontend::SdlDisplayAvailable()) return Fail(NoDisplay);
    config.realTime = true;
    frontend::SdlOptions options;
    options.fullscreen = o.fullscreen;
    options.smooth = o.smooth;
    return frontend::RunSdl(config, shell::ProgramMain, options);
#else
    return Fail("this build has no window frontend; use --display=headless");
#endif
  }
  return Fail("unknown display \"" + display + "\" (sdl or headless)");
}
