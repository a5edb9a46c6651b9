// Code page 437, the machine's character set, and the UTF-8 that hosts and sources use.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace machine::font {

// The glyph each of the 256 codes shows on the text screen (0 shows a blank; 01h..1Fh and
// 7Fh are symbols, FFh a no-break space).
extern const std::array<char32_t, 256> Cp437Glyph;

// The code that shows a character, or -1 when code page 437 has none. Control characters
// have none: the low codes stand for their screen glyphs (U+263A for 1, and so on).
int Cp437Code(char32_t c);

// Decodes the UTF-8 sequence at `pos` and moves past it; false for a malformed, overlong
// or cut one (pos then stays).
bool NextCodePoint(std::string_view utf8, std::size_t& pos, char32_t& c);
void AppendUtf8(std::string& out, char32_t c);

// Converts UTF-8 to code page 437. False, with `problem` saying which character at which
// column, when the text is not valid UTF-8 or holds a character outside the code page.
bool Utf8ToCp437(std::string_view utf8, std::string& out, std::string& problem);

std::string Cp437ToUtf8(std::string_view bytes);

}  // namespace machine::font
