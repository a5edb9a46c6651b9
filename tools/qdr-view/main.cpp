// qdr-view PICTURE [-o FILE.png]
// The picture viewer as a tool: shows a 320x200 256-colour PCX picture in a
// window until a key, or (with -o) writes it as a PNG of 320x200 pixels.
#include <cstdio>
#include <filesystem>
#include <string>

#include "frontend/monitor.h"
#include "frontend/pc_keyboard.h"
#include "frontend/png.h"
#include "machine/host/files.h"
#include "machine/host/keyboard.h"
#include "machine/host/printable.h"
#include "machine/host/run.h"
#include "machine/keyboard.h"
#include "machine/programs/viewer.h"
#include "machine/video.h"
#ifdef QDR_HAVE_SDL
#include "frontend/choice/modules.h"
#include "frontend/sdl/sdl_module.h"
#endif

namespace {

namespace fs = std::filesystem;

const char Usage[] =
    "usage: qdr-view PICTURE [-o FILE.png]\n"
    "Shows a 320x200 256-colour PCX picture (QDR2.DAT or QDR3.DAT of an issue) with the\n"
    "issue's picture viewer: in a window until a key, or with -o as a 320x200 PNG.\n"
    "Exit status: 0 done, 1 not such a picture, 2 a wrong command line or a file that\n"
    "cannot be read or written.\n";

// Exit status 1 for a file that is no such picture, 2 for anything that cannot be used.
int Fail(const std::string& message, int status = 2) {
  std::fprintf(stderr, "qdr-view: %s\n", machine::host::Printable(message).c_str());
  return status;
}

// The picture as it stands in mode 13h: 320x200, each pixel through the DAC.
frontend::Image Picture(const machine::video::State& video) {
  frontend::Image image;
  image.width = 320;
  image.height = 200;
  image.pixels.resize(64000);
  for (int i = 0; i < 64000; ++i) image.pixels[i] = frontend::DacColour(video, video.linear[i]);
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  std::string input, output;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(Usage, stdout);
      return 0;
    } else if (arg == "--version") {
      std::printf("qdr-view %s\n", QDR_VERSION);
      return 0;
    } else if (arg == "-o") {
      if (i + 1 >= argc) return Fail("-o needs a value");
      output = argv[++i];
    } else if (!arg.empty() && arg[0] == '-') {
      return Fail("unknown option \"" + arg + "\"; see qdr-view --help");
    } else if (input.empty()) {
      input = arg;
    } else {
      return Fail("one picture at a time; see qdr-view --help");
    }
  }
  if (input.empty()) {
    std::fputs(Usage, stderr);
    return 2;
  }
  // Read here as the viewer reads it, any name the host allows: the viewer then shows the
  // bytes on the machine.
  const machine::Loaded<std::string> file = machine::host::ReadInput(input);
  if (!file) return Fail(input + " " + file.error);
  if (!output.empty() && fs::is_directory(output)) return Fail(output + " is a directory");

  machine::Config config;
  config.heapBytes = 16 * 1024;
  config.emsKilobytes = 0;
  const std::string name = fs::path(input).filename().string();
  int result = 1;
  const auto show = [&] { result = machine::programs::ShowPicture(*file, name); };
  std::string message, error;
  bool written = false;

  if (output.empty()) {
#ifdef QDR_HAVE_SDL
    // The window's module, opened only here: a PNG is written without SDL.
    void* window = frontend::OpenModule(frontend::SdlModuleFile, "window", &error);
    auto* available =
        frontend::LookupEntry<frontend::SdlAvailableEntry>(window, frontend::SdlAvailableName);
    auto* run = frontend::LookupEntry<frontend::SdlRunEntry>(window, frontend::SdlRunName);
    if (!available || !run)
      return Fail(error.empty() ? "the window frontend is incomplete" : error);
    if (!available()) return Fail("no window can be opened here; use -o FILE.png");
    config.realTime = true;
    run(config, show, {});
    return result == 0 ? 0 : 1;
#else
    return Fail("built without a window; use -o FILE.png");
#endif
  }
  machine::Host host;
  host.stdoutEcho = [&message](std::string_view bytes) { message.append(bytes); };
  host.keyWait = [&] {
    const auto& video = machine::video::Current();
    if (video.mode == machine::video::ModeVga256 && !written) {
      written = frontend::WritePng(output, Picture(video), &error);
      if (!written) machine::StopRun(1);
    }
    machine::keyboard::Inject(frontend::TranslatePcKey(frontend::PcKey::Enter, {}).code);
  };
  machine::Run(config, host, show);
  if (!error.empty()) return Fail(error);
  if (result != 0) {
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
      message.pop_back();
    return Fail(message, 1);
  }
  return written ? 0 : Fail("the picture was not shown", 1);
}
