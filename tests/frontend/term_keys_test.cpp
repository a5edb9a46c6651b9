// Terminal key sequences, parsed by libtermkey, as the BIOS codes the window gives too.
#include "frontend/terminal/term_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The codes the bytes give, one key after another; a partial sequence left at the end is
// taken as it stands (the lone Esc after its wait).
std::vector<uint16_t> CodesOf(const std::string& bytes) {
  // An abstract instance reads no terminal: bytes are pushed in by hand and NOTERMIOS leaves the
  // terminal settings alone. The UTF8 flag makes the decoding independent of the locale the test
  // runs in.
  TermKey* tk = termkey_new_abstract("xterm", TERMKEY_FLAG_UTF8 | TERMKEY_FLAG_NOTERMIOS);
  EXPECT_NE(tk, nullptr);
  termkey_push_bytes(tk, bytes.data(), bytes.size());
  std::vector<uint16_t> codes;
  TermKeyKey key;
  for (;;) {
    TermKeyResult result = termkey_getkey(tk, &key);
    // AGAIN means the bytes could be the start of a longer sequence. No more will come, so the key
    // is forced out; this is how a lone ESC becomes 0x011B.
    if (result == TERMKEY_RES_AGAIN) result = termkey_getkey_force(tk, &key);
    if (result != TERMKEY_RES_KEY) break;
    for (const frontend::PcCode& code : frontend::terminal::TranslateTermKey(key)) {
      // Anything other than a plain code becomes 0xFFFF, which no case expects, so it fails the
      // comparison and is not silently dropped.
      codes.push_back(code.kind == frontend::PcCodeKind::Code ? code.code : 0xFFFF);
    }
  }
  termkey_destroy(tk);
  return codes;
}

TEST(TermKeys, SequencesGiveTheWindowsCodes) {
  struct Case {
    const char* what;
    std::string bytes;
    // The high byte is the scan code, the low byte the character: a is 1E and 61, and Ctrl-A keeps
    // 1E with 01. Alt combinations and function keys have a low byte of 0, the separate cursor
    // keys E0. Characters without a key of their own, such as 0x0082, have scan code 0, and an
    // empty list means the key gives nothing.
    std::vector<uint16_t> codes;
  } const cases[] = {
      {"F1 (SS3)", "\x1bOP", {0x3B00}},
      {"F2", "\x1bOQ", {0x3C00}},
      {"F3", "\x1bOR", {0x3D00}},
      {"F1 (CSI)", "\x1b[11~", {0x3B00}},
      {"Shift-F1", "\x1b[1;2P", {0x5400}},
      {"F10", "\x1b[21~", {0x4400}},
      {"Home", "\x1b[H", {0x47E0}},
      {"End", "\x1b[F", {0x4FE0}},
      {"Home (vt)", "\x1b[1~", {0x47E0}},
      {"End (vt)", "\x1b[4~", {0x4FE0}},
      {"PgUp", "\x1b[5~", {0x49E0}},
      {"PgDn", "\x1b[6~", {0x51E0}},
      {"Up", "\x1b[A", {0x48E0}},
      {"Down (application)", "\x1bOB", {0x50E0}},
      {"Ctrl-Left", "\x1b[1;5D", {0x73E0}},
      {"Enter", "\r", {0x1C0D}},
      {"Tab", "\t", {0x0F09}},
      {"Shift-Tab", "\x1b[Z", {0x0F00}},
      {"Backspace", "\x7f", {0x0E08}},
      {"lone Esc", "\x1b", {0x011B}},
      {"letters", "aZ", {0x1E61, 0x2C5A}},
      {"space and digits", " 1!", {0x3920, 0x0231, 0x0221}},
      {"Ctrl-A", "\x01", {0x1E01}},
      {"Alt-X", "\x1bx", {0x2D00}},
      {"Alt-Shift-X", "\x1bX", {0x2D00}},
      {"Alt-1",
       "\x1b"
       "1",
       {0x7800}},
      {"Alt-F4", "\x1b[1;3S", {0x6B00}},
      {"Ctrl-F5", "\x1b[15;5~", {0x6200}},
      {"Shift-F2 (CSI)", "\x1b[12;2~", {0x5500}},
      {"e acute", "\xC3\xA9", {0x0082}},
      {"box drawing", "\xE2\x95\x90", {0x00CD}},
      {"outside code page 437", "\xE2\x82\xAC", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(CodesOf(c.bytes), c.codes) << c.what;
}

}  // namespace
