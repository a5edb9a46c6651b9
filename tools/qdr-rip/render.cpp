// qdr-rip: a scene drawn by the reader's interpreter on a fresh machine, taken as a raster.
#include "render.h"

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

// Runs a scene's bytes through one of two interpreters and hands back the exit code, the output
// and the command count. The public entry points differ only in the callback they pass to Draw,
// which calls it once the scene is drawn. During the run Draw puts its own observers in front of
// those already installed. They reach the options through file-level variables, so one Draw must
// end before another begins.
const uint32_t EgaColours[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                 0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// Smallest squared RGB distance wins; the top byte is ignored and a tie keeps the lower index. For
// 0x808080, index 7 scores 3 * 42 * 42 = 5292 and index 8 scores 3 * 43 * 43 = 5547, so the result
// is 7.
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

// Unknown commands are still forwarded, but neither counted nor passed to the caller's hook.
void Count(const rip::SceneCommand& command) {
  if (command.known) ++Counted;
  if (Forward) Forward(command);
  if (command.known && Current->beforeCommand) Current->beforeCommand(command.fileEnd);
}

// Called at both ends of a command; the hook fires only at the start.
void FollowFull(const ripterm::FullCommand& command, int index, bool done) {
  if (ForwardFull) ForwardFull(command, index, done);
  if (!done && Current->beforeCommand) Current->beforeCommand(command.fileEnd);
}

// The scene drawn on a fresh machine; `take` (when set) rasterises the display at the end,
// inside the run.
RenderResult Draw(std::string_view text, const RenderOptions& options,
                  const std::function<void()>& take) {
  RenderResult result;
  machine::Config config;
  machine::Host host;
  // A wait for a key is answered with Enter, so a pause cannot stall the run.
  host.keyWait = [] { machine::keyboard::Inject(textscreen::KeyEnter); };
  host.stdoutEcho = [&result](std::string_view bytes) { result.output.append(bytes); };
  Counted = 0;
  Current = &options;
  // Saved before being replaced, so that the observers can forward to them and the end of Draw can
  // restore them.
  Forward = rip::CommandObserver;
  rip::CommandObserver = Count;
  ForwardFull = ripterm::FullObserver;
  ripterm::FullObserver = FollowFull;
  result.exitCode = machine::Run(config, host, [&] {
    rip::StartSceneServices();
    if (options.full) {
      ripterm::RegisterAllFonts();
      Counted = ripterm::ShowFullSceneText(text);
    } else {
      rip::ShowRipSceneText(text, options.bezierDetail, false);
    }
    // A run that ends before this point leaves the caller's image untouched.
    if (take) take();
  });
  rip::CommandObserver = Forward;
  ripterm::FullObserver = ForwardFull;
  Current = nullptr;
  result.commands = Counted;
  return result;
}

}  // namespace

RenderResult RenderScene(std::string_view text, const RenderOptions& options,
                         frontend::Image& image) {
  return Draw(text, options, [&image] {
    frontend::RenderDisplay(machine::video::Current(), machine::clock::FrameCount(), image);
  });
}

RenderResult RenderScene(std::string_view text, const RenderOptions& options,
                         frontend::IndexedImage& raster, bool& indexed, frontend::Image& image) {
  return Draw(text, options, [&] {
    const auto& state = machine::video::Current();
    indexed = frontend::RenderIndexed(state, machine::clock::FrameCount(), raster);
    if (!indexed) frontend::RenderDisplay(state, machine::clock::FrameCount(), image);
  });
}

RenderResult RunScene(std::string_view text, const RenderOptions& options) {
  return Draw(text, options, {});
}

}  // namespace qdrrip
