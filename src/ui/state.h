// The program state that several parts read: which screen is up, the chosen interface, the
// article viewer's colour drift switch and the palettes kept for fades.
#pragma once

#include "rip/vga.h"

namespace ui {

using InterfaceNo = int;  // 1..3 the text menu screens, 4 and 5 the RIP scenes

extern bool TextModeActive;  // the text screen is up (false while a RIP interface is shown)
extern InterfaceNo CurrentInterface;
extern bool GlowOn;                   // the article viewer's colour drift
extern rip::DacPalette WorkPalette;   // scratch for fades
extern rip::DacPalette SavedPalette;  // the colours taken when the chooser is left

// Back to the values of a fresh start.
void ResetState();

}  // namespace ui
