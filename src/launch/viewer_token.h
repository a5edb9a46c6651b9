// The word the picture viewer expects as the last argument of its command line.
// Generated from the manifest by `qdr-issue tables`.
#pragma once

#include <cstddef>
#include <string_view>

namespace launch {

constexpr std::size_t ViewerTokenLength = 20;

extern const std::string_view ViewerToken;

}  // namespace launch
