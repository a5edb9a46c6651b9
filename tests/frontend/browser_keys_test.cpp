/*
 * Checks how TranslateBrowserKey turns a browser key event's code, text and modifier flags into a
 * BrowserPress. Tables of PressCase rows feed the function, and the loops below them compare its
 * results: whether the press was taken, whether it means Ctrl-Break, and which codes it stores.
 * The tests cover presses meant for the program, those that become Ctrl-Break, and those left to
 * the browser.
 */
#include "frontend/browser/browser_keys.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Codes = std::vector<uint16_t>;
using frontend::BrowserAlt, frontend::BrowserCtrl, frontend::BrowserMeta, frontend::BrowserNumLock,
    frontend::BrowserShift;

struct PressCase {
  const char* code;  // KeyboardEvent.code
  const char* text;  // KeyboardEvent.key
  unsigned modifiers;
  Codes stored;  // what goes into the type-ahead ring
};

// For character keys the low byte is the character and the high byte follows the key: y typed on
// KeyY stores 0x1579, on KeyZ 0x2C79. Numpad8 stores 0x4838 with NumLock and 0x4800 without, while
// ArrowUp stores 0x48E0.
TEST(BrowserKeys, TheReadersKeysReachThePcKeyboard) {
  const PressCase cases[] = {
      {"ArrowUp", "ArrowUp", 0, {0x48E0}},
      {"ArrowDown", "ArrowDown", BrowserShift, {0x50E0}},
      {"ArrowLeft", "ArrowLeft", 0, {0x4BE0}},
      {"ArrowRight", "ArrowRight", 0, {0x4DE0}},
      {"PageUp", "PageUp", 0, {0x49E0}},
      {"PageDown", "PageDown", 0, {0x51E0}},
      {"Home", "Home", 0, {0x47E0}},
      {"End", "End", 0, {0x4FE0}},
      {"F1", "F1", 0, {0x3B00}},
      {"F2", "F2", 0, {0x3C00}},
      {"F3", "F3", 0, {0x3D00}},
      {"F10", "F10", 0, {0x4400}},
      {"Enter", "Enter", 0, {0x1C0D}},
      {"NumpadEnter", "Enter", 0, {0xE00D}},
      {"Escape", "Escape", 0, {0x011B}},
      {"Space", " ", 0, {0x3920}},
      {"Numpad8", "8", BrowserNumLock, {0x4838}},
      {"Numpad8", "ArrowUp", 0, {0x4800}},
      // Character keys type what the person's layout gives, with the key's own scan code.
      {"KeyY", "y", 0, {0x1579}},
      {"KeyY", "Y", BrowserShift, {0x1559}},
      {"KeyZ", "y", 0, {0x2C79}},
      {"KeyN", "n", 0, {0x316E}},
      {"KeyV", "V", BrowserShift, {0x2F56}},
      {"Digit1", "!", BrowserShift, {0x0221}},
      {"Digit0", "0", 0, {0x0B30}},
      {"Quote", "Dead", 0, {}},  // a dead key: taken, but nothing typed yet
  };
  for (const PressCase& c : cases) {
    const frontend::BrowserPress press = frontend::TranslateBrowserKey(c.code, c.text, c.modifiers);
    // Checked apart from the codes, because a dead key is taken yet stores nothing.
    EXPECT_TRUE(press.taken) << c.code;
    EXPECT_FALSE(press.ctrlBreak) << c.code;
    EXPECT_EQ(press.codes, c.stored) << c.code << " " << c.text;
  }
}

// Ctrl is what matters for Pause: pressed alone it stays with the browser, as the next test
// checks.
TEST(BrowserKeys, CtrlCAndCtrlBreakAreThePcsCtrlBreak) {
  for (const char* code : {"KeyC", "Pause", "ScrollLock"}) {
    const frontend::BrowserPress press = frontend::TranslateBrowserKey(code, "c", BrowserCtrl);
    EXPECT_TRUE(press.taken && press.ctrlBreak && press.codes.empty()) << code;
  }
}

TEST(BrowserKeys, TheBrowserKeepsItsOwnKeys) {
  // The codes stay empty in these rows. Digit10 would pass for Digit1 if only the first digit were
  // read, and Keya for KeyA if case were ignored.
  const PressCase kept[] = {
      {"F5", "F5", 0, {}},
      {"F11", "F11", 0, {}},
      {"F12", "F12", 0, {}},
      {"KeyR", "r", BrowserCtrl, {}},
      {"KeyC", "c", BrowserCtrl | BrowserAlt, {}},
      {"ArrowLeft", "ArrowLeft", BrowserAlt, {}},
      {"KeyA", "a", BrowserMeta, {}},
      {"ShiftLeft", "Shift", BrowserShift, {}},
      {"Pause", "Pause", 0, {}},
      {"Unidentified", "", 0, {}},
      // Names that only look like a pattern's.
      {"F13", "F13", 0, {}},
      {"F01", "", 0, {}},
      {"Digit10", "", 0, {}},
      {"Numpad", "", 0, {}},
      {"KeyAB", "", 0, {}},
      {"Keya", "a", 0, {}},
  };
  for (const PressCase& c : kept) {
    const frontend::BrowserPress press = frontend::TranslateBrowserKey(c.code, c.text, c.modifiers);
    EXPECT_FALSE(press.taken) << c.code;
    EXPECT_TRUE(press.codes.empty() && !press.ctrlBreak) << c.code;
  }
}

}  // namespace
