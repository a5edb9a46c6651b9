// Terminal key presses, as libtermkey parses them, as PC keys and BIOS codes.
#pragma once

#include <termkey.h>

#include <vector>

#include "frontend/pc_keyboard.h"

namespace frontend::terminal {

// The codes a key press gives the machine: none, one, or (typed text) more.
std::vector<PcCode> TranslateTermKey(const TermKeyKey& key);

}  // namespace frontend::terminal
