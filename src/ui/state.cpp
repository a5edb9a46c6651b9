// The shared program state and its start values.
#include "ui/state.h"

namespace ui {

bool TextModeActive = true;
InterfaceNo CurrentInterface = 1;
bool GlowOn = false;
rip::DacPalette WorkPalette{};
rip::DacPalette SavedPalette{};

void ResetState() {
  TextModeActive = true;
  CurrentInterface = 1;
  GlowOn = false;
  WorkPalette.fill(0);
  SavedPalette.fill(0);
}

}  // namespace ui
