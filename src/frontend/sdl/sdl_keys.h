// Desktop key presses as the PC keyboard handler would store them in the BIOS ring.
//
// Codes are the words the keyboard interrupt puts into the ring, which INT 16h function
// 00h then filters: grey keys carry E0h (48E0h becomes 4800h), keys that only the enhanced
// functions return carry F0h in the character byte or a scan code above 84h and are dropped.
#pragma once

#include <SDL_keyboard.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace frontend {

enum class SdlKeyKind {
  None,       // no code: a modifier, a key with no code for these shifts, or unknown
  Text,       // a character key: the code comes with the text the desktop layout makes of it
  Code,       // `code` goes into the ring
  CtrlBreak,  // Ctrl-Break
};

struct SdlKey {
  SdlKeyKind kind = SdlKeyKind::None;
  uint16_t code = 0;  // for Code; for Text the scan code of the key in the high byte
};

// A key press with the modifier state (SDL_Keymod bits) at the time of the press.
SdlKey TranslateSdlKey(SDL_Scancode scancode, uint16_t modifiers);

// The digit of a keypad digit key, for Alt + keypad character entry; nullopt for others.
std::optional<int> KeypadDigit(SDL_Scancode scancode);

// The codes of typed text (UTF-8). The first character takes `scanHint` (the key that made
// it) when it is non-zero; others take their US key's scan code, or 00h for a code page 437
// character without a key. Characters outside code page 437 give nothing.
std::vector<uint16_t> KeyCodesForText(std::string_view utf8, uint8_t scanHint);

}  // namespace frontend
