// Code page 437, the character set of the issue's texts, and the UTF-8 the sources are
// written in.
#pragma once

#include <string>
#include <string_view>

namespace issue {

// The glyph each of the 256 codes shows on the text screen (0 shows a blank).
extern const char32_t Cp437Glyph[256];

// The code that shows a character, or -1 when code page 437 has none. Control characters
// have none: the low codes stand for their screen glyphs (U+263A for 1, and so on).
int Cp437Code(char32_t c);

// Converts UTF-8 to code page 437. False, with `problem` saying which character at which
// column, when the text is not valid UTF-8 or holds a character outside the code page.
bool Utf8ToCp437(std::string_view utf8, std::string& out, std::string& problem);

std::string Cp437ToUtf8(std::string_view bytes);

// The number of characters in a UTF-8 text (each is one byte in code page 437).
std::size_t Utf8Length(std::string_view utf8);

}  // namespace issue
