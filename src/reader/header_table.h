// Titles and authors of the articles, keyed by their locator: the article file
// carries neither. Generated from the manifest by `qdr-issue tables`.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "reader/article_locator.h"

namespace reader {

constexpr int ArticleCount = 25;
constexpr std::size_t HeaderFieldLength = 16;  // longest title or author the frame has room for

struct ArticleHeader {
  ArticleLocator locator;
  std::string_view title;   // code page 437, the same text as the menu item's title
  std::string_view author;  // code page 437
};

// Rows 1..25 of the list are elements 0..24.
extern const std::array<ArticleHeader, ArticleCount> ArticleHeaderTable;

}  // namespace reader
