// BIOS key codes of a US keyboard, and the key names hosts and tests use.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace frontend {

// The code INT 16h function 00h returns for a printable character typed on a US keyboard.
std::optional<uint16_t> KeyCodeForChar(char c);
// "Enter", "Esc", "Up", ..., "F1".."F12", "Space", "Tab", "Backspace", "Comma", or one
// printable character.
std::optional<uint16_t> KeyCodeForName(std::string_view name);
// A comma-separated list of names; false with `error` naming the first bad entry.
bool ParseKeyList(std::string_view list, std::vector<uint16_t>& codes, std::string* error);

}  // namespace frontend
