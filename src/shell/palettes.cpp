// The shell's two palettes.
#include "shell/palettes.h"

namespace shell {

rip::DacPalette WorkPalette{};
rip::DacPalette SavedPalette{};

}  // namespace shell
