// Key names to PC keys, and the codes their presses store.
#include "frontend/key_names.h"

#include "frontend/pc_keyboard.h"

namespace frontend {
namespace {

struct NamedKey {
  std::string_view name;
  PcKey key;
};

// The cursor keys are the grey block, as a person presses them in a window or a terminal.
constexpr NamedKey Named[] = {
    {"Enter", PcKey::Enter},   {"Esc", PcKey::Esc},    {"Up", PcKey::Up},
    {"Down", PcKey::Down},     {"Left", PcKey::Left},  {"Right", PcKey::Right},
    {"Home", PcKey::Home},     {"End", PcKey::End},    {"PgUp", PcKey::PageUp},
    {"PgDn", PcKey::PageDown}, {"Ins", PcKey::Insert}, {"Del", PcKey::Delete},
    {"Space", PcKey::Space},   {"Tab", PcKey::Tab},    {"Backspace", PcKey::Backspace},
    {"F1", PcKey::F1},         {"F2", PcKey::F2},      {"F3", PcKey::F3},
    {"F4", PcKey::F4},         {"F5", PcKey::F5},      {"F6", PcKey::F6},
    {"F7", PcKey::F7},         {"F8", PcKey::F8},      {"F9", PcKey::F9},
    {"F10", PcKey::F10},       {"F11", PcKey::F11},    {"F12", PcKey::F12},
};

}  // namespace

// Names match exactly, case included, and come before single characters. A named key is translated
// with no shift held, while a character goes through KeyCodeForChar, so "a" and "A" are different
// entries.
std::optional<uint16_t> KeyCodeForName(std::string_view name) {
  for (const NamedKey& named : Named) {
    if (name == named.name) return TranslatePcKey(named.key, Shifts{}).code;
  }
  if (name == "Comma") return KeyCodeForChar(',');  // the list's own separator
  if (name.size() == 1) return KeyCodeForChar(name[0]);
  return std::nullopt;
}

// `codes` is emptied first, so an empty list succeeds with no keys. After a failure it still holds
// the entries before the bad one.
bool ParseKeyList(std::string_view list, std::vector<uint16_t>& codes, std::string* error) {
  codes.clear();
  if (list.empty()) return true;
  size_t start = 0;
  for (;;) {
    const size_t comma = list.find(',', start);
    // For "Up,Esc" the first comma is at 2, giving "Up"; the next search finds none, and npos as
    // the length takes the rest, "Esc".
    const std::string_view name =
        list.substr(start, comma == std::string_view::npos ? comma : comma - start);
    const auto code = KeyCodeForName(name);
    // An empty entry, as in "Up,,Esc" or after a trailing comma, matches no name and is refused
    // here.
    if (!code) {
      if (error) *error = "unknown key name \"" + std::string(name) + "\"";
      return false;
    }
    codes.push_back(*code);
    if (comma == std::string_view::npos) return true;
    start = comma + 1;
  }
}

}  // namespace frontend
