#include "frontend/sdl/sdl_keys.h"

#include "frontend/keys.h"
#include "machine/font/cp437.h"

namespace frontend {
namespace {

constexpr uint16_t NoCode = 0;

// Keys whose code does not depend on the layout: one code per shift state.
struct FixedKey {
  SDL_Scancode scancode;
  uint16_t plain, shift, ctrl, alt;
};

constexpr FixedKey FixedKeys[] = {
    {SDL_SCANCODE_ESCAPE, 0x011B, 0x011B, 0x011B, 0x01F0},
    {SDL_SCANCODE_BACKSPACE, 0x0E08, 0x0E08, 0x0E7F, 0x0EF0},
    {SDL_SCANCODE_TAB, 0x0F09, 0x0F00, 0x9400, 0xA500},
    {SDL_SCANCODE_RETURN, 0x1C0D, 0x1C0D, 0x1C0A, 0x1CF0},
    {SDL_SCANCODE_SPACE, 0x3920, 0x3920, 0x3920, 0x3920},
    {SDL_SCANCODE_F11, 0x8500, 0x8700, 0x8900, 0x8B00},
    {SDL_SCANCODE_F12, 0x8600, 0x8800, 0x8A00, 0x8C00},
    // The grey cursor block and the keypad's Enter and slash: Shift does not change them.
    {SDL_SCANCODE_HOME, 0x47E0, 0x47E0, 0x77E0, 0x9700},
    {SDL_SCANCODE_UP, 0x48E0, 0x48E0, 0x8DE0, 0x9800},
    {SDL_SCANCODE_PAGEUP, 0x49E0, 0x49E0, 0x84E0, 0x9900},
    {SDL_SCANCODE_LEFT, 0x4BE0, 0x4BE0, 0x73E0, 0x9B00},
    {SDL_SCANCODE_RIGHT, 0x4DE0, 0x4DE0, 0x74E0, 0x9D00},
    {SDL_SCANCODE_END, 0x4FE0, 0x4FE0, 0x75E0, 0x9F00},
    {SDL_SCANCODE_DOWN, 0x50E0, 0x50E0, 0x91E0, 0xA000},
    {SDL_SCANCODE_PAGEDOWN, 0x51E0, 0x51E0, 0x76E0, 0xA100},
    {SDL_SCANCODE_INSERT, 0x52E0, 0x52E0, 0x92E0, 0xA200},
    {SDL_SCANCODE_DELETE, 0x53E0, 0x53E0, 0x93E0, 0xA300},
    {SDL_SCANCODE_KP_ENTER, 0xE00D, 0xE00D, 0xE00A, 0xA600},
    {SDL_SCANCODE_KP_DIVIDE, 0xE02F, 0xE02F, 0x9500, 0xA400},
};

// The numeric keypad: cursor code, digit code (NumLock xor Shift), Ctrl code. With Alt the
// digits compose a character instead.
struct PadKey {
  SDL_Scancode scancode;
  uint16_t plain, digit, ctrl;
};

constexpr PadKey PadKeys[] = {
    {SDL_SCANCODE_KP_7, 0x4700, 0x4737, 0x7700},
    {SDL_SCANCODE_KP_8, 0x4800, 0x4838, 0x8D00},
    {SDL_SCANCODE_KP_9, 0x4900, 0x4939, 0x8400},
    {SDL_SCANCODE_KP_4, 0x4B00, 0x4B34, 0x7300},
    {SDL_SCANCODE_KP_5, 0x4CF0, 0x4C35, 0x8F00},
    {SDL_SCANCODE_KP_6, 0x4D00, 0x4D36, 0x7400},
    {SDL_SCANCODE_KP_1, 0x4F00, 0x4F31, 0x7500},
    {SDL_SCANCODE_KP_2, 0x5000, 0x5032, 0x9100},
    {SDL_SCANCODE_KP_3, 0x5100, 0x5133, 0x7600},
    {SDL_SCANCODE_KP_0, 0x5200, 0x5230, 0x9200},
    {SDL_SCANCODE_KP_PERIOD, 0x5300, 0x532E, 0x9300},
    {SDL_SCANCODE_KP_MINUS, 0x4A2D, 0x4A2D, 0x8E00},
    {SDL_SCANCODE_KP_PLUS, 0x4E2B, 0x4E2B, 0x9000},
    {SDL_SCANCODE_KP_MULTIPLY, 0x372A, 0x372A, 0x9600},
};

// Character keys of the US layout other than the letters: the unshifted character names the
// key (its scan code comes from the US table), then the Ctrl and Alt codes.
struct CharKey {
  SDL_Scancode scancode;
  char plain;
  uint16_t ctrl, alt;
};

constexpr CharKey CharKeys[] = {
    {SDL_SCANCODE_1, '1', NoCode, 0x7800},
    {SDL_SCANCODE_2, '2', 0x0300, 0x7900},
    {SDL_SCANCODE_3, '3', NoCode, 0x7A00},
    {SDL_SCANCODE_4, '4', NoCode, 0x7B00},
    {SDL_SCANCODE_5, '5', NoCode, 0x7C00},
    {SDL_SCANCODE_6, '6', 0x071E, 0x7D00},
    {SDL_SCANCODE_7, '7', NoCode, 0x7E00},
    {SDL_SCANCODE_8, '8', NoCode, 0x7F00},
    {SDL_SCANCODE_9, '9', NoCode, 0x8000},
    {SDL_SCANCODE_0, '0', NoCode, 0x8100},
    {SDL_SCANCODE_MINUS, '-', 0x0C1F, 0x8200},
    {SDL_SCANCODE_EQUALS, '=', NoCode, 0x8300},
    {SDL_SCANCODE_LEFTBRACKET, '[', 0x1A1B, 0x1AF0},
    {SDL_SCANCODE_RIGHTBRACKET, ']', 0x1B1D, 0x1BF0},
    {SDL_SCANCODE_SEMICOLON, ';', NoCode, 0x27F0},
    {SDL_SCANCODE_APOSTROPHE, '\'', NoCode, 0x28F0},
    {SDL_SCANCODE_GRAVE, '`', NoCode, 0x29F0},
    {SDL_SCANCODE_BACKSLASH, '\\', 0x2B1C, 0x2BF0},
    {SDL_SCANCODE_COMMA, ',', NoCode, 0x33F0},
    {SDL_SCANCODE_PERIOD, '.', NoCode, 0x34F0},
    {SDL_SCANCODE_SLASH, '/', NoCode, 0x35F0},
};

constexpr uint8_t NonUsBackslashScan = 0x56;  // the extra key of 102-key keyboards

uint8_t UsScan(char plain) {
  return static_cast<uint8_t>(KeyCodeForChar(plain).value_or(0) >> 8);
}

SdlKey Code(uint16_t code) {
  return code == NoCode ? SdlKey{} : SdlKey{SdlKeyKind::Code, code};
}

SdlKey Text(uint8_t scan) {
  return SdlKey{SdlKeyKind::Text, static_cast<uint16_t>(scan << 8)};
}

// Decodes one UTF-8 sequence at `at`; 0xFFFD for a malformed one.

}  // namespace

SdlKey TranslateSdlKey(SDL_Scancode scancode, uint16_t modifiers) {
  const bool alt = (modifiers & KMOD_ALT) != 0;
  const bool ctrl = (modifiers & KMOD_CTRL) != 0;
  const bool shift = (modifiers & KMOD_SHIFT) != 0;
  const bool numLock = (modifiers & KMOD_NUM) != 0;

  // The keyboard handler looks at Alt first, then Ctrl, then Shift.
  if ((scancode == SDL_SCANCODE_PAUSE || scancode == SDL_SCANCODE_SCROLLLOCK) && ctrl && !alt) {
    return SdlKey{SdlKeyKind::CtrlBreak, 0};
  }
  for (const FixedKey& key : FixedKeys) {
    if (key.scancode == scancode) {
      return Code(alt ? key.alt : ctrl ? key.ctrl : shift ? key.shift : key.plain);
    }
  }
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10) {
    const uint16_t n = static_cast<uint16_t>((scancode - SDL_SCANCODE_F1) << 8);
    return Code(static_cast<uint16_t>((alt     ? 0x6800
                                       : ctrl  ? 0x5E00
                                       : shift ? 0x5400
                                               : 0x3B00) +
                                      n));
  }
  for (const PadKey& key : PadKeys) {
    if (key.scancode == scancode) {
      if (alt) return SdlKey{};  // Alt + keypad digits compose a character (see KeypadDigit)
      if (ctrl) return Code(key.ctrl);
      return Code(numLock != shift ? key.digit : key.plain);
    }
  }
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    const int letter = scancode - SDL_SCANCODE_A;
    const uint8_t scan = UsScan(static_cast<char>('a' + letter));
    if (alt) return Code(static_cast<uint16_t>(scan << 8));
    if (ctrl) return Code(static_cast<uint16_t>(scan << 8 | (letter + 1)));
    return Text(scan);
  }
  for (const CharKey& key : CharKeys) {
    if (key.scancode == scancode) {
      if (alt) return Code(key.alt);
      if (ctrl) return Code(key.ctrl);
      return Text(UsScan(key.plain));
    }
  }
  if (scancode == SDL_SCANCODE_NONUSBACKSLASH)
    return alt || ctrl ? SdlKey{} : Text(NonUsBackslashScan);
  return SdlKey{};
}

std::optional<int> KeypadDigit(SDL_Scancode scancode) {
  if (scancode == SDL_SCANCODE_KP_0) return 0;
  if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9) {
    return scancode - SDL_SCANCODE_KP_1 + 1;
  }
  return std::nullopt;
}

std::vector<uint16_t> KeyCodesForText(std::string_view utf8, uint8_t scanHint) {
  std::vector<uint16_t> codes;
  size_t at = 0;
  while (at < utf8.size()) {
    char32_t c = 0xFFFD;  // a broken sequence stands for one unknown character
    if (!machine::font::NextCodePoint(utf8, at, c)) ++at;
    std::optional<uint16_t> code;
    if (c >= 0x20 && c < 0x7F) {
      code = KeyCodeForChar(static_cast<char>(c));
      if (!code) code = static_cast<uint16_t>(c);
    } else {
      const int cp437 = machine::font::Cp437Code(c);
      if (cp437 >= 0x80) code = static_cast<uint16_t>(cp437);
    }
    const uint8_t scan = scanHint;
    scanHint = 0;  // the key made only the first character
    if (!code) continue;
    if (scan != 0) *code = static_cast<uint16_t>(scan << 8 | (*code & 0xFF));
    codes.push_back(*code);
  }
  return codes;
}

}  // namespace frontend
