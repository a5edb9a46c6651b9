// qdr-rip render --animate: the scene's commands timed by their place in the file.
#include "animate.h"

#include <algorithm>

#include "frontend/gif_animation.h"
#include "machine/clock.h"
#include "machine/video.h"

namespace qdrrip {
namespace {

constexpr uint64_t Refresh = machine::clock::FrameMicros;

// When the byte before `offset` has arrived.
uint64_t ArrivalMicros(uint64_t offset, uint32_t baud) {
  return offset * 10 * 1000000 / baud;
}

}  // namespace

bool AnimateScene(std::string_view text, const RenderOptions& options, uint32_t baud,
                  const std::filesystem::path& gif, RenderResult& result, frontend::Image& image,
                  std::string* error) {
  frontend::GifAnimation animation;
  frontend::AnimationOptions frames;
  frames.width = machine::video::GraphicsWidth;
  frames.height = machine::video::GraphicsHeight;
  frames.monitorAspect = false;
  if (!animation.Open(gif, frames, error)) return false;

  // Refresh n shows every command that has arrived by its end, (n + 1) refreshes in. A
  // command arriving after the refresh being filled closes it with the screen as it is.
  uint64_t refresh = 0, commands = 0;
  RenderOptions timed = options;
  timed.beforeCommand = [&](uint32_t fileEnd) {
    const uint64_t arrival = baud ? ArrivalMicros(fileEnd, baud) : (commands + 1) * Refresh;
    ++commands;
    if (arrival <= (refresh + 1) * Refresh) return;
    animation.Show(machine::video::Current(), refresh * Refresh);
    refresh = (arrival + Refresh - 1) / Refresh - 1;
  };
  result = RenderScene(text, timed, image);
  animation.Show(machine::video::Current(), refresh * Refresh);
  const uint64_t end = baud ? ArrivalMicros(text.size(), baud) : commands * Refresh;
  const uint64_t endRefresh = std::max((end + Refresh - 1) / Refresh, refresh + 1);
  return animation.Finish(endRefresh * Refresh, error);
}

}  // namespace qdrrip
