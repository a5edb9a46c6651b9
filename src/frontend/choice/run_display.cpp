// The display choice, and the window and terminal modules opened only when asked for.
#include "frontend/choice/run_display.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "frontend/choice/modules.h"
#include "frontend/sdl/sdl_module.h"
#include "frontend/terminal/terminal_module.h"
#include "machine/host/printable.h"

namespace frontend {
namespace {

// A message of several lines keeps its lines; what they quote is shown escaped.
int Fail(std::string_view message) {
  std::string shown;
  // `<=` lets an empty message or an empty last line still make one pass. For "a\nb" the pieces
  // start at 0 and 2; the last find gives npos, cut to the size 3, and start becomes 4, which ends
  // the loop.
  for (size_t start = 0; start <= message.size();) {
    const size_t end = std::min(message.find('\n', start), message.size());
    if (start) shown += '\n';
    shown += machine::host::Printable(message.substr(start, end - start));
    start = end + 1;
  }
  std::fprintf(stderr, "quandrelle: %s\n", shown.c_str());
  return 2;
}

bool DesktopAnnounced() {
  const auto set = [](const char* name) {
    const char* value = std::getenv(name);
    // A variable set to the empty string counts as unset.
    return value && *value;
  };
  // SDL_VIDEODRIVER: someone chose a driver on purpose.
  return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER");
}

// The environment is asked first, so that without a desktop the module and its libraries are never
// loaded. A module that cannot be opened gives a null entry, which reads as not available; the
// reason is dropped here.
bool SdlAvailable() {
  if (!DesktopAnnounced()) return false;
  auto* available =
      LookupEntry<SdlAvailableEntry>(OpenModule(SdlModuleFile, "window"), SdlAvailableName);
  return available && available();
}

int RunWindow(const machine::Config& config, const DisplayRequest& request,
              const std::function<void()>& program) {
  // Checked here too because a run that names "sdl" comes without passing through DefaultDisplay.
  // When it did pass, the module is already open and only its entry is called again.
  if (!SdlAvailable()) {
    return Fail(
        "no display found (DISPLAY and WAYLAND_DISPLAY are unset or unusable).\n"
        "Choose one: --display=terminal in a terminal, --display=headless without a display\n"
        "(see --help for --keys and --snapshot), or run inside a desktop session for the window.");
  }
  std::string error;
  auto* run = LookupEntry<SdlRunEntry>(OpenModule(SdlModuleFile, "window", &error), SdlRunName);
  // An empty error means that the module opened but has no such entry point.
  if (!run) return Fail(error.empty() ? "the window frontend is incomplete" : error);
  SdlOptions options;
  options.fullscreen = request.fullscreen;
  options.smooth = request.smooth;
  // The caller's config is const, so a copy carries the change: a window runs in real time
  // whatever the config said.
  machine::Config windowConfig = config;
  windowConfig.realTime = true;
  return run(windowConfig, program, options);
}

// The terminal is tested before the module is opened, so a redirected run fails without loading
// it. Unlike the window, it gets the config unchanged.
int RunInTerminal(const machine::Config& config, const std::function<void()>& program) {
  if (!TerminalAvailable())
    return Fail("--display=terminal needs a terminal on standard input and output");
  std::string error;
  auto* run = LookupEntry<TerminalRunEntry>(OpenModule(TerminalModuleFile, "terminal", &error),
                                            TerminalRunName);
  if (!run) return Fail(error.empty() ? "the terminal frontend is incomplete" : error);
  return run(config, program);
}

}  // namespace

std::string DefaultDisplay() {
  if (SdlAvailable()) return "sdl";
  if (TerminalAvailable()) return "terminal";
  return {};
}

int RunDisplay(const machine::Config& config, const DisplayRequest& request,
               const std::function<void()>& program) {
  std::string name = request.name;
  if (name.empty()) {
    name = DefaultDisplay();
    if (name.empty()) {
      return Fail(
          "no display found (no desktop display, and standard input and output are not a\n"
          "terminal). Choose one: --display=headless runs without a display (see --help for\n"
          "--keys and --snapshot), or run in a terminal or a desktop session.");
    }
  }
  // Headless leaves before the next check, since it is the one display that takes those options.
  if (name == "headless") return RunHeadless(config, request.headless, program);
  // Tested on the resolved name: --keys without a display name, on a run that defaults to the
  // terminal, is refused with 2 and not quietly ignored.
  if (request.headlessOnlyOption)
    return Fail("--keys, --snapshot and --key-pause belong to --display=headless");
  if (name == "terminal") return RunInTerminal(config, program);
  if (name == "sdl") return RunWindow(config, request, program);
  return Fail("unknown display \"" + name + "\" (sdl, terminal or headless)");
}

}  // namespace frontend
