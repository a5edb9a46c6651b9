// The display choice, and the window module opened only when a window is asked for.
#include "frontend/choice/run_display.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "frontend/sdl/sdl_module.h"
#include "frontend/terminal/terminal_frontend.h"
#include "machine/host/printable.h"

namespace frontend {
namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "quandrelle: %s\n", machine::host::Printable(message).c_str());
  return 2;
}

bool DesktopAnnounced() {
  const auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
  };
  // SDL_VIDEODRIVER: someone chose a driver on purpose.
  return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER");
}

// The window module beside the executable (a build tree) or in the library folder of its
// prefix (an installation); nullptr (with `error`) when it cannot be opened.
void* OpenSdlModule(std::string* error) {
  static void* module = nullptr;
  static std::string failure;
  if (module || !failure.empty()) {
    if (error) *error = failure;
    return module;
  }
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  const std::filesystem::path dir = ec ? std::filesystem::path(".") : self.parent_path();
  for (const std::filesystem::path& path :
       {dir / SdlModuleFile, dir / ".." / QDR_SDL_MODULE_DIR / SdlModuleFile}) {
    if (!std::filesystem::exists(path, ec)) continue;
    module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module) return module;
    const char* why = dlerror();
    failure = "cannot load the window frontend: " + std::string(why ? why : path.string());
  }
  if (failure.empty())
    failure = "this installation has no window frontend (" + std::string(SdlModuleFile) + ")";
  if (error) *error = failure;
  return nullptr;
}

template <typename Entry>
Entry* Lookup(void* module, const char* name) {
  return module ? reinterpret_cast<Entry*>(dlsym(module, name)) : nullptr;
}

bool SdlAvailable() {
  if (!DesktopAnnounced()) return false;
  auto* available = Lookup<SdlAvailableEntry>(OpenSdlModule(nullptr), SdlAvailableName);
  return available && available();
}

int RunWindow(const machine::Config& config, const DisplayRequest& request,
              const std::function<void()>& program) {
  if (!SdlAvailable()) {
    return Fail(
        "no display found (DISPLAY and WAYLAND_DISPLAY are unset or unusable).\n"
        "Choose one: --display=terminal in a terminal, --display=headless without a display\n"
        "(see --help for --keys and --snapshot), or run inside a desktop session for the window.");
  }
  std::string error;
  auto* run = Lookup<SdlRunEntry>(OpenSdlModule(&error), SdlRunName);
  if (!run) return Fail(error.empty() ? "the window frontend is incomplete" : error);
  SdlOptions options;
  options.fullscreen = request.fullscreen;
  options.smooth = request.smooth;
  machine::Config windowConfig = config;
  windowConfig.realTime = true;
  return run(windowConfig, program, options);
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
  if (name == "headless") return RunHeadless(config, request.headless, program);
  if (request.headlessOnlyOption)
    return Fail("--keys, --snapshot and --key-pause belong to --display=headless");
  if (name == "terminal") {
    if (!TerminalAvailable())
      return Fail("--display=terminal needs a terminal on standard input and output");
    return RunTerminal(config, program, TerminalOptions{});
  }
  if (name == "sdl") return RunWindow(config, request, program);
  return Fail("unknown display \"" + name + "\" (sdl, terminal or headless)");
}

}  // namespace frontend
