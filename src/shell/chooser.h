// The interface chooser: the user picks one of the five looks of the menus.
#pragma once

namespace shell {

// Entered on the text screen. Returns with CurrentInterface set: for 1..3 its menu screen
// full size on the text screen, for 4 and 5 its scene on the graphics screen and
// TextModeActive false.
void ChooseInterface();

}  // namespace shell
