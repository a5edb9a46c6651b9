// qdr-rip: a scene drawn by the reader's interpreter on a fresh machine, taken as a raster.
#include "render.h"

#include <cctype>
#include <cstdlib>
#include <string_view>

#include "frontend/png.h"
#include "machine/clock.h"
#include "machine/host/clock.h"
#include "machine/host/keyboard.h"
#include "machine/host/run.h"
#include "machine/keyboard.h"
#include "machine/video.h"
#include "rip/interpreter.h"
#include "rip/scene_graphics.h"
#include "ripterm/scene.h"
#include "textscreen/textscreen.h"

namespace qdrrip {

const uint32_t EgaColours[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                 0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

int NearestEgaColour(uint32_t argb) {
  int best = 0;
  long bestDistance = -1;
  for (int k = 0; k < 16; k++) {
    long dr = static_cast<long>((argb >> 16) & 0xFF) - ((EgaColours[k] >> 16) & 0xFF);
    long dg = static_cast<long>((argb >> 8) & 0xFF) - ((EgaColours[k] >> 8) & 0xFF);
    long db = static_cast<long>(argb & 0xFF) - (EgaColours[k] & 0xFF);
    long distance = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || distance < bestDistance) {
      best = k;
      bestDistance = distance;
    }
  }
  return best;
}

namespace {

int Counted = 0;
rip::SceneCommandObserver Forward = nullptr;         // a listing watching the same run
ripterm::FullCommandObserver ForwardFull = nullptr;  // a tracer watching the same run
const RenderOptions* Current = nullptr;

void Count(const rip::SceneCommand& command) {
  if (command.known) ++Counted;
  if (Forward) Forward(command);
  if (command.known && Current->beforeCommand) Current->beforeCommand(command.fileEnd);
}

void FollowFull(const ripterm::FullCommand& command, int index, bool done) {
  if (ForwardFull) ForwardFull(command, index, done);
  if (!done && Current->beforeCommand) Current->beforeCommand(command.fileEnd);
}

bool DosNamePart(std::string_view part, std::size_t most) {
  if (part.empty() || part.size() > most) return false;
  for (const char c : part)
    if (!std::isalnum(static_cast<unsigned char>(c)) &&
        std::string_view("_-$~!#%&'()@^`{}").find(c) == std::string_view::npos)
      return false;
  return true;
}

bool DosName(const std::string& name) {
  const auto dot = name.find('.');
  return DosNamePart(std::string_view(name).substr(0, dot), 8) &&
         (dot == std::string::npos || DosNamePart(std::string_view(name).substr(dot + 1), 3));
}

// A scene under a name the modelled DOS does not accept (a+b.rip), or a link that leads
// out of its folder, runs from a private copy named SCENE.RIP.
struct PrivateCopy {
  std::filesystem::path dir;
  ~PrivateCopy() {
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  }
  bool Make(const std::filesystem::path& file) {
    std::string pattern = (std::filesystem::temp_directory_path() / "qdr-rip-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return false;
    dir = pattern;
    std::error_code ec;
    return std::filesystem::copy_file(file, dir / "SCENE.RIP", ec);
  }
};

// The scene drawn on a fresh machine; `take` rasterises the display at the end, inside the run.
RenderResult RunScene(const std::filesystem::path& file, const RenderOptions& options,
                      const std::function<void()>& take) {
  RenderResult result;
  machine::Config config;
  std::filesystem::path directory = file.parent_path();
  config.directory = directory.empty() ? std::filesystem::path(".") : directory;
  std::string name = file.filename().string();
  PrivateCopy copy;
  std::error_code ec;
  if (!DosName(name) || std::filesystem::is_symlink(file, ec)) {
    if (!copy.Make(file)) {
      result.exitCode = 1;
      result.output = "cannot copy the scene to a temporary folder";
      return result;
    }
    config.directory = copy.dir;
    name = "SCENE.RIP";
  }
  machine::Host host;
  host.keyWait = [] { machine::keyboard::Inject(textscreen::KeyEnter); };
  host.stdoutEcho = [&result](std::string_view bytes) { result.output.append(bytes); };
  Counted = 0;
  Current = &options;
  Forward = rip::CommandObserver;
  rip::CommandObserver = Count;
  ForwardFull = ripterm::FullObserver;
  ripterm::FullObserver = FollowFull;
  result.exitCode = machine::Run(config, host, [&] {
    rip::StartSceneServices();
    if (options.full) {
      ripterm::RegisterAllFonts();
      Counted = ripterm::ShowFullScene(name);
    } else {
      rip::ShowRipScene(name, options.bezierDetail, false);
    }
    take();
  });
  rip::CommandObserver = Forward;
  ripterm::FullObserver = ForwardFull;
  Current = nullptr;
  result.commands = Counted;
  return result;
}

}  // namespace

RenderResult RenderScene(const std::filesystem::path& file, const RenderOptions& options,
                         frontend::Image& image) {
  return RunScene(file, options, [&image] {
    frontend::RenderDisplay(machine::video::Current(), machine::clock::FrameCount(), image);
  });
}

RenderResult RenderScene(const std::filesystem::path& file, const RenderOptions& options,
                         frontend::IndexedImage& raster, bool& indexed, frontend::Image& image) {
  return RunScene(file, options, [&] {
    const auto& state = machine::video::Current();
    indexed = frontend::RenderIndexed(state, machine::clock::FrameCount(), raster);
    if (!indexed) frontend::RenderDisplay(state, machine::clock::FrameCount(), image);
  });
}

}  // namespace qdrrip
