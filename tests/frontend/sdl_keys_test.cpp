/*
 * Checks how SDL key presses and typed text become the 16-bit codes a PC program reads, with the
 * scan code in the high byte and the character in the low byte. A key press goes through
 * TranslateSdlKey, whose result is a finished code, a request to wait for text, Ctrl-Break or
 * nothing. Finished codes are then stored in an emulated keyboard and read back, so the big table
 * states what the program sees and not what was stored. Text goes through KeyCodesForText, which
 * can take the scan code of the key that produced it.
 */
#include "frontend/sdl/sdl_keys.h"

#include <gtest/gtest.h>

#include <optional>

#include "harness/on_machine.h"
#include "machine/keyboard.h"

namespace {

using PcCodeKind = frontend::PcCodeKind;

// What INT 16h function 00h gives the program for a stored code; nullopt when it drops it.
std::optional<uint16_t> ThroughBios(uint16_t stored) {
  // Stays empty unless the lambda, which captures it by reference, gets a key back from the
  // keyboard.
  std::optional<uint16_t> seen;
  harness::OnMachine([&] {
    machine::keyboard::Store(stored);
    uint16_t code;
    // Peek has to come first: Read waits for a key, so after a dropped code it would hang the test
    // instead of giving nullopt.
    if (machine::keyboard::Peek(&code)) seen = machine::keyboard::Read();
  });
  return seen;
}

// One key press and its expected result. Different keys may share a result: grey Up and keypad 8
// with NumLock off both reach the program as 0x4800.
struct KeyCase {
  const char* what;
  SDL_Scancode scancode;
  uint16_t modifiers;
  std::optional<uint16_t> program;  // the code function 00h returns, nullopt: dropped
};

TEST(SdlKeys, KeysReachTheProgramAsTheBiosReturnsThem) {
  // The low byte shows what a modifier did. Enter is 0x1C0D and Ctrl-Enter 0x1C0A, the same scan
  // code with another character. Ctrl with a letter gives its place in the alphabet, so C, the
  // third, is 0x2E03. Alt leaves the character 0 and wins over Ctrl. On the keypad Shift reverses
  // NumLock: 8 gives 0x4838 with either one alone, but 0x4800 with both or neither.
  const KeyCase cases[] = {
      {"Esc", SDL_SCANCODE_ESCAPE, KMOD_NONE, 0x011B},
      {"Alt-Esc", SDL_SCANCODE_ESCAPE, KMOD_LALT, std::nullopt},
      {"Enter", SDL_SCANCODE_RETURN, KMOD_NONE, 0x1C0D},
      {"Ctrl-Enter", SDL_SCANCODE_RETURN, KMOD_LCTRL, 0x1C0A},
      {"Backspace", SDL_SCANCODE_BACKSPACE, KMOD_NONE, 0x0E08},
      {"Ctrl-Backspace", SDL_SCANCODE_BACKSPACE, KMOD_RCTRL, 0x0E7F},
      {"Tab", SDL_SCANCODE_TAB, KMOD_NONE, 0x0F09},
      {"Shift-Tab", SDL_SCANCODE_TAB, KMOD_LSHIFT, 0x0F00},
      {"Ctrl-Tab", SDL_SCANCODE_TAB, KMOD_LCTRL, std::nullopt},
      {"Space", SDL_SCANCODE_SPACE, KMOD_NONE, 0x3920},
      {"Ctrl-Space", SDL_SCANCODE_SPACE, KMOD_LCTRL, 0x3920},
      {"F1", SDL_SCANCODE_F1, KMOD_NONE, 0x3B00},
      {"F2", SDL_SCANCODE_F2, KMOD_NONE, 0x3C00},
      {"F3", SDL_SCANCODE_F3, KMOD_NONE, 0x3D00},
      {"F10", SDL_SCANCODE_F10, KMOD_NONE, 0x4400},
      {"Shift-F1", SDL_SCANCODE_F1, KMOD_RSHIFT, 0x5400},
      {"Ctrl-F5", SDL_SCANCODE_F5, KMOD_LCTRL, 0x6200},
      {"Alt-F10", SDL_SCANCODE_F10, KMOD_LALT, 0x7100},
      {"F12", SDL_SCANCODE_F12, KMOD_NONE, std::nullopt},
      {"grey Up", SDL_SCANCODE_UP, KMOD_NONE, 0x4800},
      {"grey Down", SDL_SCANCODE_DOWN, KMOD_LSHIFT, 0x5000},
      {"grey Left", SDL_SCANCODE_LEFT, KMOD_NONE, 0x4B00},
      {"grey Right", SDL_SCANCODE_RIGHT, KMOD_NONE, 0x4D00},
      {"grey Home", SDL_SCANCODE_HOME, KMOD_NONE, 0x4700},
      {"grey End", SDL_SCANCODE_END, KMOD_NONE, 0x4F00},
      {"grey PgUp", SDL_SCANCODE_PAGEUP, KMOD_NONE, 0x4900},
      {"grey PgDn", SDL_SCANCODE_PAGEDOWN, KMOD_NONE, 0x5100},
      {"grey Ins", SDL_SCANCODE_INSERT, KMOD_NONE, 0x5200},
      {"grey Del", SDL_SCANCODE_DELETE, KMOD_NONE, 0x5300},
      {"Ctrl grey Home", SDL_SCANCODE_HOME, KMOD_LCTRL, 0x7700},
      {"Ctrl grey PgUp", SDL_SCANCODE_PAGEUP, KMOD_LCTRL, 0x8400},
      {"Ctrl grey Up", SDL_SCANCODE_UP, KMOD_LCTRL, std::nullopt},
      {"Alt grey Home", SDL_SCANCODE_HOME, KMOD_LALT, std::nullopt},
      {"keypad Enter", SDL_SCANCODE_KP_ENTER, KMOD_NONE, 0x1C0D},
      {"keypad /", SDL_SCANCODE_KP_DIVIDE, KMOD_NONE, 0x352F},
      {"keypad 8, NumLock off", SDL_SCANCODE_KP_8, KMOD_NONE, 0x4800},
      {"keypad 8, NumLock on", SDL_SCANCODE_KP_8, KMOD_NUM, 0x4838},
      {"keypad 8, NumLock on and Shift", SDL_SCANCODE_KP_8, KMOD_NUM | KMOD_LSHIFT, 0x4800},
      {"keypad 8, Shift", SDL_SCANCODE_KP_8, KMOD_LSHIFT, 0x4838},
      {"keypad 5, NumLock off", SDL_SCANCODE_KP_5, KMOD_NONE, std::nullopt},
      {"keypad 7, Ctrl", SDL_SCANCODE_KP_7, KMOD_LCTRL, 0x7700},
      {"keypad -", SDL_SCANCODE_KP_MINUS, KMOD_NONE, 0x4A2D},
      {"keypad +", SDL_SCANCODE_KP_PLUS, KMOD_NUM, 0x4E2B},
      {"keypad .", SDL_SCANCODE_KP_PERIOD, KMOD_NUM, 0x532E},
      {"Ctrl-A", SDL_SCANCODE_A, KMOD_LCTRL, 0x1E01},
      {"Ctrl-C", SDL_SCANCODE_C, KMOD_RCTRL, 0x2E03},
      {"Ctrl-Shift-Z", SDL_SCANCODE_Z, KMOD_LCTRL | KMOD_LSHIFT, 0x2C1A},
      {"Alt-X", SDL_SCANCODE_X, KMOD_LALT, 0x2D00},
      {"Ctrl-Alt-X is Alt-X", SDL_SCANCODE_X, KMOD_LALT | KMOD_LCTRL, 0x2D00},
      {"Ctrl-2", SDL_SCANCODE_2, KMOD_LCTRL, 0x0300},
      {"Ctrl-6", SDL_SCANCODE_6, KMOD_LCTRL, 0x071E},
      {"Ctrl--", SDL_SCANCODE_MINUS, KMOD_LCTRL, 0x0C1F},
      {"Ctrl-[", SDL_SCANCODE_LEFTBRACKET, KMOD_LCTRL, 0x1A1B},
      {"Ctrl-\\", SDL_SCANCODE_BACKSLASH, KMOD_LCTRL, 0x2B1C},
      {"Alt-1", SDL_SCANCODE_1, KMOD_LALT, 0x7800},
      {"Alt-=", SDL_SCANCODE_EQUALS, KMOD_RALT, 0x8300},
      {"Alt-[", SDL_SCANCODE_LEFTBRACKET, KMOD_LALT, std::nullopt},
      {"Alt-/", SDL_SCANCODE_SLASH, KMOD_LALT, std::nullopt},
  };
  for (const KeyCase& c : cases) {
    const frontend::PcCode key = frontend::TranslateSdlKey(c.scancode, c.modifiers);
    // Rows that expect nullopt must be of kind Code too: the translation still yields a code for
    // them, and it is the BIOS read that drops it.
    ASSERT_EQ(key.kind, PcCodeKind::Code) << c.what;
    EXPECT_EQ(ThroughBios(key.code), c.program) << c.what << std::hex << " stored " << key.code;
  }
}

TEST(SdlKeys, CharacterKeysWaitForTheirTextOrGiveNothing) {
  // Plain and shifted character keys take their character from the desktop's layout.
  const struct {
    SDL_Scancode scancode;
    uint16_t modifiers;
    // The expected high byte; the low byte is left unchecked, since the character is not known
    // until the text arrives.
    uint8_t scan;
  } textKeys[] = {
      {SDL_SCANCODE_A, KMOD_NONE, 0x1E},
      {SDL_SCANCODE_Q, KMOD_LSHIFT, 0x10},
      {SDL_SCANCODE_M, KMOD_CAPS, 0x32},
      {SDL_SCANCODE_1, KMOD_LSHIFT, 0x02},
      {SDL_SCANCODE_SLASH, KMOD_NONE, 0x35},
      {SDL_SCANCODE_GRAVE, KMOD_NONE, 0x29},
      {SDL_SCANCODE_NONUSBACKSLASH, KMOD_NONE, 0x56},
  };
  for (const auto& k : textKeys) {
    const frontend::PcCode key = frontend::TranslateSdlKey(k.scancode, k.modifiers);
    EXPECT_EQ(key.kind, PcCodeKind::Text) << k.scancode;
    EXPECT_EQ(key.code >> 8, k.scan) << k.scancode;
  }
  // Ctrl with a key that has no Ctrl code, modifiers alone, and Alt on the keypad: nothing.
  EXPECT_EQ(frontend::TranslateSdlKey(SDL_SCANCODE_1, KMOD_LCTRL).kind, PcCodeKind::None);
  EXPECT_EQ(frontend::TranslateSdlKey(SDL_SCANCODE_LSHIFT, KMOD_LSHIFT).kind, PcCodeKind::None);
  // Alt outweighs NumLock here; NumLock alone would make a keypad key give its digit.
  EXPECT_EQ(frontend::TranslateSdlKey(SDL_SCANCODE_KP_6, KMOD_LALT | KMOD_NUM).kind,
            PcCodeKind::None);
  EXPECT_EQ(frontend::TranslateSdlKey(SDL_SCANCODE_PAUSE, KMOD_NONE).kind, PcCodeKind::None);
  // Ctrl-Break has a kind of its own, so it can't be mistaken for a code to store. Ctrl turns both
  // Pause and Scroll Lock into it.
  EXPECT_EQ(frontend::TranslateSdlKey(SDL_SCANCODE_PAUSE, KMOD_LCTRL).kind, PcCodeKind::CtrlBreak);
  EXPECT_EQ(frontend::TranslateSdlKey(SDL_SCANCODE_SCROLLLOCK, KMOD_RCTRL).kind,
            PcCodeKind::CtrlBreak);
}

TEST(SdlKeys, TypedTextBecomesKeyCodes) {
  using Codes = std::vector<uint16_t>;
  EXPECT_EQ(frontend::KeyCodesForText("a", 0x1E), Codes{0x1E61});
  // Upper case comes from the text alone, as no modifiers are passed: 'A' is 0x41, which with scan
  // code 0x1E makes 0x1E41.
  EXPECT_EQ(frontend::KeyCodesForText("A", 0x1E), Codes{0x1E41});
  EXPECT_EQ(frontend::KeyCodesForText("!", 0x02), Codes{0x0221});
  // A layout's own key: its scan code with the layout's character (z on the US Y key).
  EXPECT_EQ(frontend::KeyCodesForText("z", 0x15), Codes{0x157A});
  // Text without a key press (an input method): the US key's scan code.
  EXPECT_EQ(frontend::KeyCodesForText("ab", 0), (Codes{0x1E61, 0x3062}));
  // The scan code given applies to the first character only. Reused for 'b' it would make 0x1E62
  // instead of 0x3062.
  EXPECT_EQ(frontend::KeyCodesForText("ab", 0x1E), (Codes{0x1E61, 0x3062}));
  // Code page 437 characters beyond ASCII come without a scan code, others not at all.
  EXPECT_EQ(frontend::KeyCodesForText("\xC3\xA9", 0), Codes{0x0082});      // é
  // Three UTF-8 bytes make one character and so one key code, not three.
  EXPECT_EQ(frontend::KeyCodesForText("\xE2\x96\x91", 0), Codes{0x00B0});  // ░
  EXPECT_EQ(frontend::KeyCodesForText("\xE2\x82\xAC", 0x12), Codes{});     // €
  // The literal is split because a hex escape takes every hex digit that follows, and 'b' is one.
  // The euro sign yields no code but still uses up the 0x12, so 'b' gets its own 0x30.
  EXPECT_EQ(frontend::KeyCodesForText("\xE2\x82\xAC"
                                      "b",
                                      0x12),
            Codes{0x3062});                                  // hint not reused
  // 0xC3 opens a two-byte sequence, so text that ends there holds no whole character and gives no
  // code.
  EXPECT_EQ(frontend::KeyCodesForText("\xC3", 0), Codes{});  // cut short
}

// Digit 0 must differ from no digit, hence the optional. The 0 of the top row is not a keypad
// digit, so the PC key has to keep the two apart.
TEST(SdlKeys, KeypadDigits) {
  EXPECT_EQ(frontend::PadDigit(frontend::SdlPcKey(SDL_SCANCODE_KP_0)), 0);
  EXPECT_EQ(frontend::PadDigit(frontend::SdlPcKey(SDL_SCANCODE_KP_1)), 1);
  EXPECT_EQ(frontend::PadDigit(frontend::SdlPcKey(SDL_SCANCODE_KP_9)), 9);
  EXPECT_EQ(frontend::PadDigit(frontend::SdlPcKey(SDL_SCANCODE_KP_PERIOD)), std::nullopt);
  EXPECT_EQ(frontend::PadDigit(frontend::SdlPcKey(SDL_SCANCODE_0)), std::nullopt);
}

}  // namespace
