// The display state and its values at a fresh start.
#include "ui/state.h"

namespace ui {

bool TextModeActive = true;
InterfaceNo CurrentInterface = 1;

}  // namespace ui
