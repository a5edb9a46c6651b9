#include "render.h"

#include "machine/clock.h"
#include "machine/graphics/graph.h"
#include "machine/keyboard.h"
#include "machine/machine.h"
#include "machine/video.h"
#include "rip/interpreter.h"
#include "rip/scene_graphics.h"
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

RenderResult RenderScene(const std::filesystem::path& file, uint16_t bezierDetail,
                         frontend::Image& image) {
  RenderResult result;
  machine::Config config;
  std::filesystem::path directory = file.parent_path();
  config.directory = directory.empty() ? std::filesystem::path(".") : directory;
  machine::Host host;
  host.keyWait = [] { machine::keyboard::Inject(textscreen::KeyEnter); };
  host.stdoutEcho = [&result](std::string_view bytes) { result.output.append(bytes); };
  const std::string name = file.filename().string();
  result.exitCode = machine::Run(config, host, [&] {
    graphics::Reset();
    textscreen::InitTextScreen();
    rip::RegisterLinkedGraphics();
    rip::ShowRipScene(name, bezierDetail, false);
    frontend::RenderDisplay(machine::video::Current(), machine::clock::FrameCount(), image);
  });
  return result;
}

}  // namespace qdrrip
