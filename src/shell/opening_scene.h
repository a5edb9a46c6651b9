// The opening picture shown once at start-up.
#pragma once

namespace shell {

// Fades the text screen to black through WorkPalette, then shows "qdr4.dat"
// interactively.
void ShowOpeningScene();

}  // namespace shell
