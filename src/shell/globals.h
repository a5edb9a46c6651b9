// The shell's global state, set at start-up and living for the whole run.
#pragma once

#include "rip/vga.h"

namespace shell {

extern bool TextModeActive;  // the text screen is up (false while a RIP interface is shown)
extern bool GlowOn;          // the article viewer's colour drift
extern bool AllFilesPresent;
extern rip::DacPalette WorkPalette;   // scratch for fades
extern rip::DacPalette SavedPalette;  // the colours taken when the chooser is left

}  // namespace shell
