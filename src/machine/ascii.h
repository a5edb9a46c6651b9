// ASCII case, as DOS names and the run-time library's UpCase know it: only a..z change.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace machine {

constexpr char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string AsciiUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = AsciiUpper(c);
  return upper;
}

// Whether two texts are the same without regard to ASCII case.
constexpr bool AsciiCaseEqual(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return AsciiUpper(x) == AsciiUpper(y); });
}

}  // namespace machine
