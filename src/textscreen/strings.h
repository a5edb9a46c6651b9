// String routines on length-prefixed strings (at most 255 characters, code page 437).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace textscreen {

constexpr size_t MaxStringLength = 255;

// Chooses the case-map routine for characters 80h and up (run once at start-up).
void InitStrings();

std::string RepeatChar(char character, uint8_t count);
std::string PadWith(std::string_view text, char fill, uint8_t width);
std::string PadBlanks(std::string_view text, uint8_t width);
std::string TrimRight(std::string_view text);
std::string UpperCase(std::string_view text);
uint8_t UpperCaseChar(uint8_t character);

}  // namespace textscreen
