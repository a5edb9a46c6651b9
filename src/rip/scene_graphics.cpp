// Entering and leaving the graphics screen for a scene, and the services a scene needs.
#include "rip/scene_graphics.h"

#include <cstring>
#include <string>

#include "machine/graphics/graph.h"
#include "machine/video.h"
#include "rip/vga.h"
#include "textscreen/textscreen.h"

namespace rip {

namespace video = machine::video;

void StartSceneServices() {
  graphics::Reset();
  textscreen::InitTextScreen();
  RegisterLinkedGraphics();
}

void RegisterLinkedGraphics() {
  using namespace graphics;
  if (RegisterBGIdriver(LinkedEgaVgaDriver()) < 0) textscreen::ConsoleLine("EGA-VGA driver");
  if (RegisterBGIfont(LinkedFont(GothicFont)) < 0) textscreen::ConsoleLine("Gothic font");
  if (RegisterBGIfont(LinkedFont(SansSerifFont)) < 0) textscreen::ConsoleLine("SansSerif font");
  if (RegisterBGIfont(LinkedFont(SmallFont)) < 0) textscreen::ConsoleLine("Small font");
  if (RegisterBGIfont(LinkedFont(TriplexFont)) < 0) textscreen::ConsoleLine("Triplex font");
}

int EnterSceneGraphics() {
  // The detour through mode 13h clears what a previous scene left in display memory.
  video::SetMode(video::ModeVga256);
  std::memset(video::LinearMemory(), 0, 64000);
  video::SetMode(video::ModeText);
  int driver = graphics::Ega64Driver, mode = graphics::Ega64Hi;
  graphics::InitGraph(driver, mode, "");
  return graphics::GraphResult();
}

void ReportGraphicsError(int status) {
  textscreen::ConsoleLine("Graphics error : " + graphics::GraphErrorMsg(status));
  textscreen::ConsoleLine("Display aborted...");
  textscreen::ReadKeyCode();
}

void StretchAndCloseGraphics() {
  for (uint8_t lines = 1; lines <= 25; lines++) {
    SetMaxScanLine(lines);
    textscreen::DelayMs(25);
  }
  graphics::CloseGraph();
}

}  // namespace rip
