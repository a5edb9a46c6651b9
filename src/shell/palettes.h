// The two colour tables the shell keeps for the whole run.
#pragma once

#include "rip/vga.h"

namespace shell {

extern rip::DacPalette WorkPalette;   // scratch for the fades of the opening, chooser and exit
extern rip::DacPalette SavedPalette;  // taken as the chooser is left; the exit fades in to it

}  // namespace shell
