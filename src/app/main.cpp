// quandrelle: the reader on a modelled PC, shown in a window or run headless.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/headless/headless.h"
#include "frontend/keys.h"
#include "machine/machine.h"
#include "shell/startup.h"
#ifdef QDR_HAVE_SDL
#include "frontend/sdl/sdl_frontend.h"
#endif

namespace {

constexpr const char* Usage =
    "usage: quandrelle [--display=sdl|headless] [-C DIR] [--heap-kb N] [--real-time]\n"
    "                  [--keys LIST] [--snapshot DIR] [--fullscreen] [--smooth]\n"
    "\n"
    "Runs the Quandrelle Magazine Issue #4 reader on a modelled VGA PC. The reader takes\n"
    "its seven data files (QDR1.DAT .. QDR7.DAT) from the current directory, or from DIR.\n"
    "\n"
    "  --display=sdl        a desktop window (the default when a display is available)\n"
    "  --display=headless   no display: keys come from --keys, pictures go to --snapshot\n"
    "  -C DIR               run in DIR instead of the current directory\n"
    "  --heap-kb N          conventional memory left for the reader's heap (default 400)\n"
    "  --real-time          headless runs at the real clock instead of virtual time\n"
    "  --keys LIST          comma-separated keys fed whenever the reader waits for one:\n"
    "                       Enter, Esc, Up, Down, Left, Right, Home, End, PgUp, PgDn,\n"
    "                       F1..F12, Space, Tab, Backspace, Comma, or one character (Y, v)\n"
    "  --snapshot DIR       write DIR/NNNN.png, .txt and .attr at every key wait and at the end\n"
    "  --fullscreen         start the window fullscreen (F11 or Alt-Enter toggles)\n"
    "  --smooth             smooth scaling instead of whole-number scaling\n"
    "  --help, --version\n";

int Fail(const std::string& message) {
  std::fprintf(stderr, "quandrelle: %s\n", message.c_str());
  return 2;
}

struct Option {
  std::string name, value;
};

// "--name=value", "--name value" and "-C DIR" for the options that take a value.
bool SplitOptions(int argc, char** argv, std::vector<Option>& options, std::string& error) {
  static constexpr std::string_view WithValue[] = {"--display", "-C",     "--directory",
                                                   "--heap-kb", "--keys", "--snapshot"};
  for (int i = 1; i < argc; ++i) {
    std::string name = argv[i], value;
    const size_t equals = name.find('=');
    const bool joined = name.starts_with("--") && equals != std::string::npos;
    if (joined) {
      value = name.substr(equals + 1);
      name.resize(equals);
    }
    const bool takesValue =
        std::find(std::begin(WithValue), std::end(WithValue), name) != std::end(WithValue);
    if (takesValue && !joined) {
      if (i + 1 >= argc) {
        error = name + " needs a value";
        return false;
      }
      value = argv[++i];
    } else if (!takesValue && joined) {
      error = name + " takes no value";
      return false;
    }
    options.push_back({name, value});
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  machine::Config config;
  frontend::HeadlessOptions headless;
  std::string display;
  bool fullscreen = false, smooth = false, headlessOnlyOption = false;

  std::vector<Option> options;
  std::string error;
  if (!SplitOptions(argc, argv, options, error)) return Fail(error);
  for (const auto& [name, value] : options) {
    if (name == "--help" || name == "-h") {
      std::fputs(Usage, stdout);
      return 0;
    } else if (name == "--version") {
      std::printf("quandrelle %s\n", QDR_VERSION);
      return 0;
    } else if (name == "--display") {
      display = value;
    } else if (name == "-C" || name == "--directory") {
      config.directory = value;
    } else if (name == "--heap-kb") {
      char* end = nullptr;
      const unsigned long n = std::strtoul(value.c_str(), &end, 10);
      if (value.empty() || *end != '\0' || n < 1 || n > 640)
        return Fail("--heap-kb takes 1 to 640");
      config.heapBytes = static_cast<uint32_t>(n * 1024);
    } else if (name == "--real-time") {
      config.realTime = true;
    } else if (name == "--keys") {
      if (!frontend::ParseKeyList(value, headless.keys, &error)) return Fail(error);
      headlessOnlyOption = true;
    } else if (name == "--snapshot") {
      headless.snapshotDir = value;
      headlessOnlyOption = true;
    } else if (name == "--fullscreen") {
      fullscreen = true;
    } else if (name == "--smooth") {
      smooth = true;
    } else {
      return Fail("unknown option \"" + name + "\"; see quandrelle --help");
    }
  }

  std::error_code ec;
  if (!std::filesystem::is_directory(config.directory, ec)) {
    return Fail("no such directory: " + config.directory.string());
  }
  if (headless.snapshotDir) {
    std::filesystem::create_directories(*headless.snapshotDir, ec);
    if (!std::filesystem::is_directory(*headless.snapshotDir, ec)) {
      return Fail("cannot make the snapshot directory " + headless.snapshotDir->string());
    }
  }

  if (display.empty()) {
#ifdef QDR_HAVE_SDL
    if (frontend::SdlDisplayAvailable()) display = "sdl";
#endif
    if (display.empty()) {
      return Fail(
          "no display found (DISPLAY and WAYLAND_DISPLAY are unset or unusable).\n"
          "Choose one: --display=headless runs without a display (see --help for --keys and\n"
          "--snapshot), or run inside a desktop session for the window.");
    }
  }

  if (display == "headless") {
    return frontend::RunHeadless(config, headless, shell::ProgramMain);
  }
  if (display == "sdl") {
    if (headlessOnlyOption) return Fail("--keys and --snapshot belong to --display=headless");
#ifdef QDR_HAVE_SDL
    config.realTime = true;
    frontend::SdlOptions options;
    options.fullscreen = fullscreen;
    options.smooth = smooth;
    return frontend::RunSdl(config, shell::ProgramMain, options);
#else
    return Fail("this build has no window frontend; use --display=headless");
#endif
  }
  return Fail("unknown display \"" + display + "\" (sdl or headless)");
}
