// The opening picture shown once at start-up.
#pragma once

namespace rip {

// Fades the text screen to black through the shell's WorkPalette, then shows "qdr4.dat"
// interactively.
void ShowOpeningScene();

}  // namespace rip
