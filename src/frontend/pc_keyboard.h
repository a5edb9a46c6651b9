// The PC keyboard as its BIOS sees it: a key plus the shift state gives the code stored in
// the type-ahead ring. Frontends only say which key was pressed.
//
// Codes are the words the keyboard interrupt puts into the ring, which INT 16h function 00h
// then filters: grey keys carry E0h (48E0h becomes 4800h), keys that only the enhanced
// functions return carry F0h in the character byte or a scan code above 84h and are dropped.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace frontend {

// The keys of a US 102-key keyboard, by position.
enum class PcKey : uint8_t {
  None,
  Esc,
  Backspace,
  Tab,
  Enter,
  Space,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Home,
  Up,
  PageUp,
  Left,
  Right,
  End,
  Down,
  PageDown,
  Insert,
  Delete,
  PadEnter,
  PadDivide,
  PadMultiply,
  PadMinus,
  PadPlus,
  PadPeriod,
  Pad0,
  Pad1,
  Pad2,
  Pad3,
  Pad4,
  Pad5,
  Pad6,
  Pad7,
  Pad8,
  Pad9,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Digit1,
  Digit2,
  Digit3,
  Digit4,
  Digit5,
  Digit6,
  Digit7,
  Digit8,
  Digit9,
  Digit0,
  Minus,
  Equals,
  LeftBracket,
  RightBracket,
  Semicolon,
  Apostrophe,
  Grave,
  Backslash,
  Comma,
  Period,
  Slash,
  NonUsBackslash,
  Pause,
  ScrollLock,
};

struct Shifts {
  bool shift = false, ctrl = false, alt = false, numLock = false;
};

enum class PcCodeKind {
  None,       // no code: a key with no code for these shifts, or unknown
  Text,       // a character key: the character comes from the host's layout (its text)
  Code,       // `code` goes into the ring
  CtrlBreak,  // Ctrl-Break
};

struct PcCode {
  PcCodeKind kind = PcCodeKind::None;
  uint16_t code = 0;  // for Code; for Text the scan code of the key in the high byte
};

// What the keyboard handler makes of a key press with these shifts.
PcCode TranslatePcKey(PcKey key, Shifts shifts);

// Ctrl-C or Ctrl-Break: what a person presses to stop a program.
bool IsInterruptKey(const PcCode& code);

// The digit of a keypad digit key, for Alt + keypad character entry; nullopt for others.
std::optional<int> PadDigit(PcKey key);

// The key that types this ASCII character on a US keyboard (letters either case), with
// whether Shift is needed; None for others.
PcKey KeyForChar(char c, bool* shifted = nullptr);
// The code that key stores when the character is typed with it; nullopt when no key types it.
std::optional<uint16_t> KeyCodeForChar(char c);

// The codes of typed text (UTF-8). The first character takes `scanHint` (the key that made
// it) when it is non-zero; others take their US key's scan code, or 00h for a code page 437
// character without a key. Characters outside code page 437 give nothing.
std::vector<uint16_t> KeyCodesForText(std::string_view utf8, uint8_t scanHint);

}  // namespace frontend
