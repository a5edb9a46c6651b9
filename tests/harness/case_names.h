// Names for the cases of parameterised tests, as ctest lists them: short and readable.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace harness {

// Letters and digits kept, anything else '_', at most 40 characters; "empty" for nothing.
inline std::string Identifier(std::string_view text) {
  std::string name;
  for (unsigned char c : text.substr(0, 40))
    name += (std::isalnum(c) && c < 0x80) ? static_cast<char>(c) : '_';
  return name.empty() ? "empty" : name;
}

// For suites run once for each interface (1 to 5).
inline std::string InterfaceName(const testing::TestParamInfo<int>& info) {
  return "Interface" + std::to_string(info.param);
}

}  // namespace harness
