// The reader's console text as the host's terminal or a log shows it.
#pragma once

#include <string>
#include <string_view>

namespace frontend {

// Code page 437 as UTF-8; line ends, tabs and the bell stay control codes, the other
// control codes become their screen glyphs.
std::string ConsoleTextForHost(std::string_view bytes);

}  // namespace frontend
