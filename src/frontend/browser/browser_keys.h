// The page's keys (KeyboardEvent.code, the modifiers and the typed text) as presses on the
// PC keyboard.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "frontend/pc_keyboard.h"

namespace frontend {

// KeyboardEvent modifier bits as the page passes them.
enum BrowserModifier : unsigned {
  BrowserShift = 1,
  BrowserCtrl = 2,
  BrowserAlt = 4,
  BrowserNumLock = 8,
  BrowserMeta = 16,
};

// The PC key at a KeyboardEvent.code ("KeyA", "ArrowUp", "Numpad7", ...); None for others.
PcKey BrowserPcKey(std::string_view code);

struct BrowserPress {
  bool taken = false;           // the PC gets the key; the browser must not act on it too
  bool ctrlBreak = false;       // Ctrl+Break, or Ctrl+C, which the reader takes the same way
  std::vector<uint16_t> codes;  // what goes into the type-ahead ring
};

// A key press on the page. `text` is KeyboardEvent.key, the character the person's layout
// types (or a key name such as "Enter"). Keys the browser keeps for itself (F5, F11, F12,
// Meta, Ctrl and Alt combinations other than Ctrl+C and Ctrl+Break) are not taken.
BrowserPress TranslateBrowserKey(std::string_view code, std::string_view text, unsigned modifiers);

}  // namespace frontend
