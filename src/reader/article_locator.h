// Where an article starts in the article file.
#pragma once

#include <cstdint>

namespace reader {

// Byte offset of an article record in the article file; -1 is the built-in rolling text.
using ArticleLocator = std::int32_t;
constexpr ArticleLocator ScrollTextLocator = -1;

}  // namespace reader
