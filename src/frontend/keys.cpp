/*
 * Looks up BIOS key codes in fixed tables, with the scan code in the high byte and the character
 * in the low byte. ParseKeyList splits a list at its commas and passes each entry to
 * KeyCodeForName, which tries the named keys and then hands a single character to KeyCodeForChar.
 */
#include "frontend/keys.h"

#include <cctype>
#include <cstring>

namespace frontend {
namespace {

struct NamedKey {
  const char* name;
  uint16_t code;
};

// Keys without a character have a low byte of 0, as "Up" with 0x4800; Enter carries 0x0D. "Comma"
// has a name because ParseKeyList splits at the character itself.
constexpr NamedKey Named[] = {
    {"Enter", 0x1C0D}, {"Esc", 0x011B},  {"Up", 0x4800},        {"Down", 0x5000},  {"Left", 0x4B00},
    {"Right", 0x4D00}, {"Home", 0x4700}, {"End", 0x4F00},       {"PgUp", 0x4900},  {"PgDn", 0x5100},
    {"Space", 0x3920}, {"Tab", 0x0F09},  {"Backspace", 0x0E08}, {"Comma", 0x332C}, {"F1", 0x3B00},
    {"F2", 0x3C00},    {"F3", 0x3D00},   {"F4", 0x3E00},        {"F5", 0x3F00},    {"F6", 0x4000},
    {"F7", 0x4100},    {"F8", 0x4200},   {"F9", 0x4300},        {"F10", 0x4400},   {"F11", 0x8500},
    {"F12", 0x8600},   {"Ins", 0x5200},  {"Del", 0x5300},
};

// Scan codes of the letters a..z.
constexpr uint8_t LetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                    0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                    0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// Other printable characters: plain and shifted character of each key, and its scan code.
struct SymbolKey {
  char plain, shifted;
  uint8_t scan;
};
// Space is listed with the same character twice, since Shift does not change it.
constexpr SymbolKey Symbols[] = {
    {'1', '!', 0x02},  {'2', '@', 0x03}, {'3', '#', 0x04},  {'4', '$', 0x05}, {'5', '%', 0x06},
    {'6', '^', 0x07},  {'7', '&', 0x08}, {'8', '*', 0x09},  {'9', '(', 0x0A}, {'0', ')', 0x0B},
    {'-', '_', 0x0C},  {'=', '+', 0x0D}, {'[', '{', 0x1A},  {']', '}', 0x1B}, {';', ':', 0x27},
    {'\'', '"', 0x28}, {'`', '~', 0x29}, {'\\', '|', 0x2B}, {',', '<', 0x33}, {'.', '>', 0x34},
    {'/', '?', 0x35},  {' ', ' ', 0x39},
};

}  // namespace

std::optional<uint16_t> KeyCodeForChar(char c) {
  // Unsigned, so that a char above 0x7F cannot spread its sign bits into the scan code byte.
  const auto ch = static_cast<unsigned char>(c);
  // 'a' gives 0x1E61 and 'A' 0x1E41: one key, so one scan code, with the case only in the low
  // byte.
  if (ch >= 'a' && ch <= 'z') return static_cast<uint16_t>(LetterScan[ch - 'a'] << 8 | ch);
  if (ch >= 'A' && ch <= 'Z') return static_cast<uint16_t>(LetterScan[ch - 'A'] << 8 | ch);
  for (const SymbolKey& key : Symbols) {
    // The low byte is the character asked for, not the key's plain one: '!' gives 0x0221 and '1'
    // 0x0231.
    if (key.plain == c || key.shifted == c) return static_cast<uint16_t>(key.scan << 8 | ch);
  }
  return std::nullopt;
}

std::optional<uint16_t> KeyCodeForName(std::string_view name) {
  for (const NamedKey& key : Named) {
    if (name == key.name) return key.code;
  }
  if (name.size() == 1) return KeyCodeForChar(name[0]);
  return std::nullopt;
}

// Fills `codes` from the start and stops at the first bad entry, leaving those before it in place.
// An empty list is valid, but an empty entry between two commas is not.
bool ParseKeyList(std::string_view list, std::vector<uint16_t>& codes, std::string* error) {
  codes.clear();
  if (list.empty()) return true;
  size_t start = 0;
  for (;;) {
    const size_t comma = list.find(',', start);
    const std::string_view name =
        list.substr(start, comma == std::string_view::npos ? comma : comma - start);
    const auto code = KeyCodeForName(name);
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
