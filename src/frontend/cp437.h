// Code page 437 as Unicode, for text dumps and terminals.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace frontend {

extern const std::array<char16_t, 256> Cp437ToUnicode;
std::string Cp437ToUtf8(std::string_view bytes);

}  // namespace frontend
