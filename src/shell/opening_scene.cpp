// The opening picture: the text screen fades to black and the scene "qdr4.dat" follows.
#include "shell/opening_scene.h"

#include "rip/interpreter.h"
#include "rip/vga.h"
#include "shell/palettes.h"

namespace shell {

void ShowOpeningScene() {
  rip::GetDacBlock(0, 256, WorkPalette.data());
  rip::FadeOutPalette(WorkPalette);
  rip::ShowRipScene("qdr4.dat", 100, true);
}

}  // namespace shell
