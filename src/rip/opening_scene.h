// The opening picture shown once at start-up.
#pragma once

#include "rip/vga.h"

namespace shell {
// The shell's scratch palette for fades.
extern rip::DacPalette WorkPalette;
}  // namespace shell

namespace rip {

// Fades the text screen to black, then shows "qdr4.dat" interactively.
void ShowOpeningScene();

}  // namespace rip
