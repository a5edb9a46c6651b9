#include "frontend/browser/browser_keys.h"

#include <string>

namespace frontend {
namespace {

struct CodeKey {
  std::string_view code;
  PcKey key;
};

// Codes other than the letters, digits, F-keys and keypad digits, which follow a pattern.
constexpr CodeKey Keys[] = {
    {"Escape", PcKey::Esc},
    {"Backspace", PcKey::Backspace},
    {"Tab", PcKey::Tab},
    {"Enter", PcKey::Enter},
    {"Space", PcKey::Space},
    {"Home", PcKey::Home},
    {"ArrowUp", PcKey::Up},
    {"PageUp", PcKey::PageUp},
    {"ArrowLeft", PcKey::Left},
    {"ArrowRight", PcKey::Right},
    {"End", PcKey::End},
    {"ArrowDown", PcKey::Down},
    {"PageDown", PcKey::PageDown},
    {"Insert", PcKey::Insert},
    {"Delete", PcKey::Delete},
    {"NumpadEnter", PcKey::PadEnter},
    {"NumpadDivide", PcKey::PadDivide},
    {"NumpadMultiply", PcKey::PadMultiply},
    {"NumpadSubtract", PcKey::PadMinus},
    {"NumpadAdd", PcKey::PadPlus},
    {"NumpadDecimal", PcKey::PadPeriod},
    {"Minus", PcKey::Minus},
    {"Equal", PcKey::Equals},
    {"BracketLeft", PcKey::LeftBracket},
    {"BracketRight", PcKey::RightBracket},
    {"Semicolon", PcKey::Semicolon},
    {"Quote", PcKey::Apostrophe},
    {"Backquote", PcKey::Grave},
    {"Backslash", PcKey::Backslash},
    {"Comma", PcKey::Comma},
    {"Period", PcKey::Period},
    {"Slash", PcKey::Slash},
    {"IntlBackslash", PcKey::NonUsBackslash},
    {"Pause", PcKey::Pause},
    {"ScrollLock", PcKey::ScrollLock},
};

constexpr PcKey Offset(PcKey first, int by) {
  return static_cast<PcKey>(static_cast<int>(first) + by);
}

// The n of a code "PREFIXn" with n from `low` to `high`; -1 for other codes.
int Numbered(std::string_view code, std::string_view prefix, int low, int high) {
  if (!code.starts_with(prefix) || code.size() == prefix.size() || code.size() > prefix.size() + 2)
    return -1;
  int n = 0;
  for (char c : code.substr(prefix.size())) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  if (code[prefix.size()] == '0' && code.size() > prefix.size() + 1) return -1;
  return n >= low && n <= high ? n : -1;
}

}  // namespace

PcKey BrowserPcKey(std::string_view code) {
  if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z')
    return Offset(PcKey::A, code[3] - 'A');
  if (const int n = Numbered(code, "Digit", 0, 9); n >= 0)
    return n == 0 ? PcKey::Digit0 : Offset(PcKey::Digit1, n - 1);
  if (const int n = Numbered(code, "F", 1, 12); n >= 0) return Offset(PcKey::F1, n - 1);
  if (const int n = Numbered(code, "Numpad", 0, 9); n >= 0)
    return n == 0 ? PcKey::Pad0 : Offset(PcKey::Pad1, n - 1);
  for (const CodeKey& key : Keys) {
    if (key.code == code) return key.key;
  }
  return PcKey::None;
}

BrowserPress TranslateBrowserKey(std::string_view code, std::string_view text, unsigned modifiers) {
  BrowserPress press;
  const PcKey key = BrowserPcKey(code);
  const bool ctrl = modifiers & BrowserCtrl, alt = modifiers & BrowserAlt;
  // Reload, fullscreen and the developer tools stay the browser's; the reader has no use
  // for those keys.
  if (key == PcKey::None || key == PcKey::F5 || key == PcKey::F11 || key == PcKey::F12 ||
      (modifiers & BrowserMeta))
    return press;
  const bool breakKey = key == PcKey::Pause || key == PcKey::ScrollLock || key == PcKey::C;
  if (ctrl && !alt && breakKey) {
    press.taken = press.ctrlBreak = true;
    return press;
  }
  // Ctrl and Alt combinations are the browser's shortcuts (Ctrl+R, Alt+Left).
  if (ctrl || alt) return press;
  const Shifts shifts{(modifiers & BrowserShift) != 0, false, false,
                      (modifiers & BrowserNumLock) != 0};
  const PcCode pc = TranslatePcKey(key, shifts);
  switch (pc.kind) {
    case PcCodeKind::Code:
      press.codes.push_back(pc.code);
      break;
    case PcCodeKind::Text:
      // A character key: the character comes from the layout (a dead key types nothing yet).
      press.codes = KeyCodesForText(text, static_cast<uint8_t>(pc.code >> 8));
      if (press.codes.size() > 1) press.codes.clear();  // a key name, not a character
      break;
    case PcCodeKind::CtrlBreak:
      press.ctrlBreak = true;
      break;
    case PcCodeKind::None:
      break;
  }
  press.taken = press.ctrlBreak || !press.codes.empty() || pc.kind == PcCodeKind::Text;
  return press;
}

}  // namespace frontend
