// Desktop key presses as PC keys: the window says which key and which shifts; the PC
// keyboard gives the code.
#pragma once

#include <SDL_keyboard.h>

#include <cstdint>

#include "frontend/pc_keyboard.h"

namespace frontend {

// The PC key at a desktop key's position; None for keys the PC does not have.
PcKey SdlPcKey(SDL_Scancode scancode);
// The shift state of SDL_Keymod bits.
Shifts SdlShifts(uint16_t modifiers);

// A key press with the modifier state at the time of the press.
inline PcCode TranslateSdlKey(SDL_Scancode scancode, uint16_t modifiers) {
  return TranslatePcKey(SdlPcKey(scancode), SdlShifts(modifiers));
}

}  // namespace frontend
