// The programmer's notes that roll through the reader frame instead of an article.
// Generated from the rolling text by `qdr-issue tables`.
#pragma once

#include <array>
#include <string_view>

namespace reader {

constexpr int ScrollLineCount = 43;

// Lines 1..43 (slot 0 unused), code page 437.
extern const std::array<std::string_view, ScrollLineCount + 1> ScrollText;
extern const std::string_view ScrollAuthor;
extern const std::string_view ScrollTitle;
extern const std::string_view ScrollLength;  // a fixed text, not counted from the lines

}  // namespace reader
