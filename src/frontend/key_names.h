// The key names of a scripted run (--keys), each pressed on the PC keyboard.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace frontend {

// The code the PC keyboard stores for "Enter", "Esc", "Up", ..., "F1".."F12", "Ins", "Del",
// "Space", "Tab", "Backspace", "Comma", or one printable character (Shift as it needs).
std::optional<uint16_t> KeyCodeForName(std::string_view name);
// A comma-separated list of names; false with `error` naming the first bad entry.
bool ParseKeyList(std::string_view list, std::vector<uint16_t>& codes, std::string* error);

}  // namespace frontend
