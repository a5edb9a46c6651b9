/*
 * Reads the live DAC first, since the fade counts down from those values, then runs the scene.
 */
#include "rip/opening_scene.h"

#include "rip/interpreter.h"
#include "rip/vga.h"
#include "shell/globals.h"

namespace rip {

void ShowOpeningScene() {
  GetDacBlock(0, 256, shell::WorkPalette.data());
  FadeOutPalette(shell::WorkPalette);
  ShowRipScene("qdr4.dat", 100, true);
}

}  // namespace rip
