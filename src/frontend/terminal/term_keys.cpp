// libtermkey's keys as PC keys: the terminal knows the character or the key's name; the PC
// keyboard gives the code for the shifts.
#include "frontend/terminal/term_keys.h"

#include <string>

#include "machine/font/cp437.h"

namespace frontend::terminal {
namespace {

struct SymKey {
  TermKeySym sym;
  PcKey key;
};

constexpr SymKey SymKeys[] = {
    {TERMKEY_SYM_BACKSPACE, PcKey::Backspace},
    {TERMKEY_SYM_DEL, PcKey::Backspace},
    {TERMKEY_SYM_TAB, PcKey::Tab},
    {TERMKEY_SYM_ENTER, PcKey::Enter},
    {TERMKEY_SYM_ESCAPE, PcKey::Esc},
    {TERMKEY_SYM_SPACE, PcKey::Space},
    {TERMKEY_SYM_UP, PcKey::Up},
    {TERMKEY_SYM_DOWN, PcKey::Down},
    {TERMKEY_SYM_LEFT, PcKey::Left},
    {TERMKEY_SYM_RIGHT, PcKey::Right},
    {TERMKEY_SYM_BEGIN, PcKey::Pad5},
    {TERMKEY_SYM_FIND, PcKey::Home},
    {TERMKEY_SYM_SELECT, PcKey::End},
    {TERMKEY_SYM_INSERT, PcKey::Insert},
    {TERMKEY_SYM_DELETE, PcKey::Delete},
    {TERMKEY_SYM_PAGEUP, PcKey::PageUp},
    {TERMKEY_SYM_PAGEDOWN, PcKey::PageDown},
    {TERMKEY_SYM_HOME, PcKey::Home},
    {TERMKEY_SYM_END, PcKey::End},
    {TERMKEY_SYM_KP0, PcKey::Pad0},
    {TERMKEY_SYM_KP1, PcKey::Pad1},
    {TERMKEY_SYM_KP2, PcKey::Pad2},
    {TERMKEY_SYM_KP3, PcKey::Pad3},
    {TERMKEY_SYM_KP4, PcKey::Pad4},
    {TERMKEY_SYM_KP5, PcKey::Pad5},
    {TERMKEY_SYM_KP6, PcKey::Pad6},
    {TERMKEY_SYM_KP7, PcKey::Pad7},
    {TERMKEY_SYM_KP8, PcKey::Pad8},
    {TERMKEY_SYM_KP9, PcKey::Pad9},
    {TERMKEY_SYM_KPENTER, PcKey::PadEnter},
    {TERMKEY_SYM_KPPLUS, PcKey::PadPlus},
    {TERMKEY_SYM_KPMINUS, PcKey::PadMinus},
    {TERMKEY_SYM_KPMULT, PcKey::PadMultiply},
    {TERMKEY_SYM_KPDIV, PcKey::PadDivide},
    {TERMKEY_SYM_KPPERIOD, PcKey::PadPeriod},
};

std::vector<PcCode> Codes(const std::vector<uint16_t>& codes) {
  std::vector<PcCode> out;
  for (uint16_t code : codes) out.push_back(PcCode{PcCodeKind::Code, code});
  return out;
}

std::vector<PcCode> One(PcCode code) {
  if (code.kind == PcCodeKind::None || code.kind == PcCodeKind::Text) return {};
  return {code};
}

std::vector<PcCode> Character(const TermKeyKey& key) {
  const bool ctrl = (key.modifiers & TERMKEY_KEYMOD_CTRL) != 0;
  const bool alt = (key.modifiers & TERMKEY_KEYMOD_ALT) != 0;
  const long c = key.code.codepoint;
  if (!ctrl && !alt) {
    std::string utf8;
    machine::font::AppendUtf8(utf8, static_cast<char32_t>(c));
    return Codes(KeyCodesForText(utf8, 0));
  }
  // With Ctrl or Alt the key counts, not the character: Ctrl-A and Alt-X have codes of
  // their own.
  bool shifted = false;
  const PcKey pcKey = c >= 0 && c < 0x80 ? KeyForChar(static_cast<char>(c), &shifted) : PcKey::None;
  const bool shift = shifted || (key.modifiers & TERMKEY_KEYMOD_SHIFT) != 0;
  return One(TranslatePcKey(pcKey, Shifts{shift, ctrl, alt, false}));
}

}  // namespace

std::vector<PcCode> TranslateTermKey(const TermKeyKey& key) {
  const Shifts shifts{(key.modifiers & TERMKEY_KEYMOD_SHIFT) != 0,
                      (key.modifiers & TERMKEY_KEYMOD_CTRL) != 0,
                      (key.modifiers & TERMKEY_KEYMOD_ALT) != 0, true};
  switch (key.type) {
    case TERMKEY_TYPE_UNICODE:
      return Character(key);
    case TERMKEY_TYPE_FUNCTION: {
      // xterm's terminfo names shifted function keys F13 and up: twelve each for Shift,
      // Ctrl, Ctrl-Shift and Alt.
      const int number = key.code.number;
      if (number < 1 || number > 60) return {};
      Shifts with = shifts;
      const int group = (number - 1) / 12;
      with.shift |= group == 1 || group == 3;
      with.ctrl |= group == 2 || group == 3;
      with.alt |= group == 4;
      const int base = (number - 1) % 12;
      return One(TranslatePcKey(static_cast<PcKey>(static_cast<int>(PcKey::F1) + base), with));
    }
    case TERMKEY_TYPE_KEYSYM:
      for (const SymKey& sym : SymKeys) {
        if (sym.sym == key.code.sym) {
          // The keypad's digits as a PC with NumLock on types them.
          return One(TranslatePcKey(sym.key, shifts));
        }
      }
      return {};
    default:
      return {};
  }
}

}  // namespace frontend::terminal
