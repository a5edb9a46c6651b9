// BIOS key codes per shift state, as the PC keyboard handler stores them.
#include "frontend/pc_keyboard.h"

#include "machine/font/cp437.h"

namespace frontend {
namespace {

// Maps a key and its shift state to the 16-bit word the keyboard handler stores, and maps
// characters back to keys and words. TranslatePcKey looks the key up in constant tables and yields
// either a finished word or, for character keys, just the scan code in the high byte.
// KeyCodesForText decodes UTF-8 and sends printable ASCII through KeyCodeForChar, which finds the
// key with KeyForChar, translates it and fills in the low byte. No state is kept between calls, so
// they can come in any order.
constexpr uint16_t NoCode = 0;

// Keys whose code does not depend on the layout: one code per shift state.
struct FixedKey {
  PcKey key;
  // The high byte is normally the scan code and the low byte the character: 0x1C0D is scan code
  // 0x1C with character 0x0D.
  uint16_t plain, shift, ctrl, alt;
};

constexpr FixedKey FixedKeys[] = {
    {PcKey::Esc, 0x011B, 0x011B, 0x011B, 0x01F0},
    {PcKey::Backspace, 0x0E08, 0x0E08, 0x0E7F, 0x0EF0},
    {PcKey::Tab, 0x0F09, 0x0F00, 0x9400, 0xA500},
    {PcKey::Enter, 0x1C0D, 0x1C0D, 0x1C0A, 0x1CF0},
    {PcKey::Space, 0x3920, 0x3920, 0x3920, 0x3920},
    {PcKey::F11, 0x8500, 0x8700, 0x8900, 0x8B00},
    {PcKey::F12, 0x8600, 0x8800, 0x8A00, 0x8C00},
    // The grey cursor block and the keypad's Enter and slash: Shift does not change them.
    {PcKey::Home, 0x47E0, 0x47E0, 0x77E0, 0x9700},
    {PcKey::Up, 0x48E0, 0x48E0, 0x8DE0, 0x9800},
    {PcKey::PageUp, 0x49E0, 0x49E0, 0x84E0, 0x9900},
    {PcKey::Left, 0x4BE0, 0x4BE0, 0x73E0, 0x9B00},
    {PcKey::Right, 0x4DE0, 0x4DE0, 0x74E0, 0x9D00},
    {PcKey::End, 0x4FE0, 0x4FE0, 0x75E0, 0x9F00},
    {PcKey::Down, 0x50E0, 0x50E0, 0x91E0, 0xA000},
    {PcKey::PageDown, 0x51E0, 0x51E0, 0x76E0, 0xA100},
    {PcKey::Insert, 0x52E0, 0x52E0, 0x92E0, 0xA200},
    {PcKey::Delete, 0x53E0, 0x53E0, 0x93E0, 0xA300},
    {PcKey::PadEnter, 0xE00D, 0xE00D, 0xE00A, 0xA600},
    {PcKey::PadDivide, 0xE02F, 0xE02F, 0x9500, 0xA400},
};

// The numeric keypad: cursor code, digit code (NumLock xor Shift), Ctrl code. With Alt the
// digits compose a character instead.
struct PadKey {
  PcKey key;
  // There is no Alt column because TranslatePcKey returns before reading this table's codes when
  // Alt is down.
  uint16_t plain, digit, ctrl;
};

constexpr PadKey PadKeys[] = {
    {PcKey::Pad7, 0x4700, 0x4737, 0x7700},      {PcKey::Pad8, 0x4800, 0x4838, 0x8D00},
    {PcKey::Pad9, 0x4900, 0x4939, 0x8400},      {PcKey::Pad4, 0x4B00, 0x4B34, 0x7300},
    {PcKey::Pad5, 0x4CF0, 0x4C35, 0x8F00},      {PcKey::Pad6, 0x4D00, 0x4D36, 0x7400},
    {PcKey::Pad1, 0x4F00, 0x4F31, 0x7500},      {PcKey::Pad2, 0x5000, 0x5032, 0x9100},
    {PcKey::Pad3, 0x5100, 0x5133, 0x7600},      {PcKey::Pad0, 0x5200, 0x5230, 0x9200},
    {PcKey::PadPeriod, 0x5300, 0x532E, 0x9300}, {PcKey::PadMinus, 0x4A2D, 0x4A2D, 0x8E00},
    {PcKey::PadPlus, 0x4E2B, 0x4E2B, 0x9000},   {PcKey::PadMultiply, 0x372A, 0x372A, 0x9600},
};

// Scan codes of the letter keys A..Z.
constexpr uint8_t LetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                    0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                    0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// Character keys of the US layout other than the letters: the unshifted and shifted
// characters, the scan code, then the Ctrl and Alt codes.
struct CharKey {
  PcKey key;
  char plain, shifted;
  uint8_t scan;
  // NoCode marks a combination that stores nothing. A zero low byte alone does not: Ctrl with
  // Digit2 gives 0x0300, a real code.
  uint16_t ctrl, alt;
};

constexpr CharKey CharKeys[] = {
    {PcKey::Digit1, '1', '!', 0x02, NoCode, 0x7800},
    {PcKey::Digit2, '2', '@', 0x03, 0x0300, 0x7900},
    {PcKey::Digit3, '3', '#', 0x04, NoCode, 0x7A00},
    {PcKey::Digit4, '4', '$', 0x05, NoCode, 0x7B00},
    {PcKey::Digit5, '5', '%', 0x06, NoCode, 0x7C00},
    {PcKey::Digit6, '6', '^', 0x07, 0x071E, 0x7D00},
    {PcKey::Digit7, '7', '&', 0x08, NoCode, 0x7E00},
    {PcKey::Digit8, '8', '*', 0x09, NoCode, 0x7F00},
    {PcKey::Digit9, '9', '(', 0x0A, NoCode, 0x8000},
    {PcKey::Digit0, '0', ')', 0x0B, NoCode, 0x8100},
    {PcKey::Minus, '-', '_', 0x0C, 0x0C1F, 0x8200},
    {PcKey::Equals, '=', '+', 0x0D, NoCode, 0x8300},
    {PcKey::LeftBracket, '[', '{', 0x1A, 0x1A1B, 0x1AF0},
    {PcKey::RightBracket, ']', '}', 0x1B, 0x1B1D, 0x1BF0},
    {PcKey::Semicolon, ';', ':', 0x27, NoCode, 0x27F0},
    {PcKey::Apostrophe, '\'', '"', 0x28, NoCode, 0x28F0},
    {PcKey::Grave, '`', '~', 0x29, NoCode, 0x29F0},
    {PcKey::Backslash, '\\', '|', 0x2B, 0x2B1C, 0x2BF0},
    {PcKey::Comma, ',', '<', 0x33, NoCode, 0x33F0},
    {PcKey::Period, '.', '>', 0x34, NoCode, 0x34F0},
    {PcKey::Slash, '/', '?', 0x35, NoCode, 0x35F0},
};

constexpr uint8_t NonUsBackslashScan = 0x56;  // the extra key of 102-key keyboards

// Turns a table entry into a result, so that a NoCode entry becomes kind None instead of a zero
// word in the ring.
PcCode Code(uint16_t code) {
  return code == NoCode ? PcCode{} : PcCode{PcCodeKind::Code, code};
}

// The low byte stays zero for the character to be merged in later: scan code 0x1E becomes 0x1E00.
PcCode Text(uint8_t scan) {
  return PcCode{PcCodeKind::Text, static_cast<uint16_t>(scan << 8)};
}

// Relies on A to Z being consecutive in PcKey, as do the index into LetterScan and the arithmetic
// in KeyForChar.
bool IsLetter(PcKey key) {
  return key >= PcKey::A && key <= PcKey::Z;
}
// F11 and F12 are left out because their codes do not continue the F1 to F10 series; FixedKeys
// holds them.
bool IsFunction(PcKey key) {
  return key >= PcKey::F1 && key <= PcKey::F10;
}

}  // namespace

PcCode TranslatePcKey(PcKey key, Shifts shifts) {
  const bool alt = shifts.alt, ctrl = shifts.ctrl, shift = shifts.shift;
  // The keyboard handler looks at Alt first, then Ctrl, then Shift.
  if ((key == PcKey::Pause || key == PcKey::ScrollLock) && ctrl && !alt)
    return PcCode{PcCodeKind::CtrlBreak, 0};
  // No key stands in more than one table, so the order of the searches does not affect the result.
  for (const FixedKey& fixed : FixedKeys) {
    if (fixed.key == key)
      return Code(alt ? fixed.alt : ctrl ? fixed.ctrl : shift ? fixed.shift : fixed.plain);
  }
  if (IsFunction(key)) {
    // The distance from F1 goes into the scan code byte. Shift with F3 gives 0x0200 + 0x5400 =
    // 0x5600.
    const uint16_t n =
        static_cast<uint16_t>((static_cast<int>(key) - static_cast<int>(PcKey::F1)) << 8);
    return Code(static_cast<uint16_t>((alt     ? 0x6800
                                       : ctrl  ? 0x5E00
                                       : shift ? 0x5400
                                               : 0x3B00) +
                                      n));
  }
  for (const PadKey& pad : PadKeys) {
    if (pad.key == key) {
      if (alt) return PcCode{};  // Alt + keypad digits compose a character (see PadDigit)
      if (ctrl) return Code(pad.ctrl);
      // Shift reverses NumLock: Pad7 gives 0x4737 with either one alone, and 0x4700 with both or
      // neither.
      return Code(shifts.numLock != shift ? pad.digit : pad.plain);
    }
  }
  if (IsLetter(key)) {
    const int letter = static_cast<int>(key) - static_cast<int>(PcKey::A);
    const uint8_t scan = LetterScan[letter];
    if (alt) return Code(static_cast<uint16_t>(scan << 8));
    // Ctrl turns letters into control characters 1 to 26. For C, letter is 2 and the scan code
    // 0x2E, giving 0x2E03, the value IsInterruptKey tests for.
    if (ctrl) return Code(static_cast<uint16_t>(scan << 8 | (letter + 1)));
    // Shift is not looked at here, since it changes only the character, which a Text result leaves
    // to the caller.
    return Text(scan);
  }
  for (const CharKey& charKey : CharKeys) {
    if (charKey.key == key) {
      if (alt) return Code(charKey.alt);
      if (ctrl) return Code(charKey.ctrl);
      return Text(charKey.scan);
    }
  }
  if (key == PcKey::NonUsBackslash) return alt || ctrl ? PcCode{} : Text(NonUsBackslashScan);
  return PcCode{};
}

bool IsInterruptKey(const PcCode& code) {
  constexpr uint16_t CtrlC = 0x2E03;
  return code.kind == PcCodeKind::CtrlBreak ||
         (code.kind == PcCodeKind::Code && code.code == CtrlC);
}

std::optional<int> PadDigit(PcKey key) {
  if (key >= PcKey::Pad0 && key <= PcKey::Pad9)
    return static_cast<int>(key) - static_cast<int>(PcKey::Pad0);
  return std::nullopt;
}

PcKey KeyForChar(char c, bool* shifted) {
  // Cleared first, so the caller gets a defined value even when no key is found.
  if (shifted) *shifted = false;
  if (c >= 'a' && c <= 'z') return static_cast<PcKey>(static_cast<int>(PcKey::A) + (c - 'a'));
  if (c >= 'A' && c <= 'Z') {
    if (shifted) *shifted = true;
    return static_cast<PcKey>(static_cast<int>(PcKey::A) + (c - 'A'));
  }
  // Space needs its own test because it sits in FixedKeys, not in the table searched below.
  if (c == ' ') return PcKey::Space;
  for (const CharKey& charKey : CharKeys) {
    if (charKey.plain == c) return charKey.key;
    if (charKey.shifted == c) {
      if (shifted) *shifted = true;
      return charKey.key;
    }
  }
  return PcKey::None;
}

std::optional<uint16_t> KeyCodeForChar(char c) {
  bool shifted = false;
  const PcKey key = KeyForChar(c, &shifted);
  Shifts shifts;
  shifts.shift = shifted;
  const PcCode pc = TranslatePcKey(key, shifts);
  // For 'A' the key's 0x1E00 and the character 0x41 combine to 0x1E41.
  if (pc.kind == PcCodeKind::Text)
    return static_cast<uint16_t>((pc.code & 0xFF00) | static_cast<unsigned char>(c));
  if (pc.kind == PcCodeKind::Code) return pc.code;  // the space bar
  // A character without a key arrives here as PcKey::None, which translates to kind None.
  return std::nullopt;
}

std::vector<uint16_t> KeyCodesForText(std::string_view utf8, uint8_t scanHint) {
  std::vector<uint16_t> codes;
  size_t at = 0;
  while (at < utf8.size()) {
    char32_t c = 0xFFFD;  // a broken sequence stands for one unknown character
    // Stepping over one byte keeps the loop moving past a broken sequence.
    if (!machine::font::NextCodePoint(utf8, at, c)) ++at;
    std::optional<uint16_t> code;
    if (c >= 0x20 && c < 0x7F) {
      code = KeyCodeForChar(static_cast<char>(c));
      if (!code) code = static_cast<uint16_t>(c);
    } else {
      const int cp437 = machine::font::Cp437Code(c);
      // Results below 0x80 are dropped, so control characters in the text cannot enter as codes
      // this way.
      if (cp437 >= 0x80) code = static_cast<uint16_t>(cp437);
    }
    // Taken before the test for a missing code, so a first character that yields nothing still
    // uses up the hint.
    const uint8_t scan = scanHint;
    scanHint = 0;  // the key made only the first character
    if (!code) continue;
    // The hint replaces the US scan code but keeps the character: 'z' is 0x2C7A, and with hint
    // 0x15 it becomes 0x157A.
    if (scan != 0) *code = static_cast<uint16_t>(scan << 8 | (*code & 0xFF));
    codes.push_back(*code);
  }
  return codes;
}

}  // namespace frontend
