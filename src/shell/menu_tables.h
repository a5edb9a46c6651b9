// The menu tables of this issue: category and item titles, the article each item opens,
// where each interface shows its category labels and in which colours, and the credits
// of the five interfaces. The definitions are generated from the manifest by
// `qdr-issue tables`; every table is numbered from 1 and slot 0 is unused.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "reader/article_locator.h"

namespace shell {

using reader::ArticleLocator;

constexpr int CategoryCount = 6;
constexpr int ArticleCategoryCount = 4;  // categories 1..4 open articles
constexpr int ArtworkCategory = 5;
constexpr int ExitCategory = 6;
constexpr int MaxItems = 13;        // the largest category, and the width of ArticleTable
constexpr int ItemTitleCount = 28;  // all item titles, one run in category order
constexpr int InterfaceCount = 5;
constexpr int CreditLength = 17;

struct LabelPosition {
  std::int16_t rowOrY;     // text row (interfaces 1..3) or pixel y (4 and 5)
  std::int16_t columnOrX;  // text column or pixel x
};

struct LabelColours {
  std::uint8_t normal;
  std::uint8_t highlighted;
};

// Texts are code page 437 bytes.
extern const std::array<std::string_view, CategoryCount + 1> CategoryTitle;
extern const std::array<std::uint8_t, CategoryCount + 1> ItemCount;
extern const std::array<std::string_view, ItemTitleCount + 1> ItemTitle;
extern const std::array<std::array<ArticleLocator, MaxItems + 1>, ArticleCategoryCount + 1>
    ArticleTable;
extern const std::array<std::array<LabelPosition, CategoryCount + 1>, InterfaceCount + 1> LabelPos;
extern const std::array<LabelColours, InterfaceCount + 1> LabelColour;
extern const std::array<std::string_view, InterfaceCount + 1> InterfaceCredit;

// Run position of the first item title of category c.
inline int ItemTitleStart(int c) {
  int start = 1;
  for (int k = 1; k < c; ++k) start += ItemCount[k];
  return start;
}

// Title of item i of category c, both counted from 1.
inline std::string_view ItemTitleOf(int c, int i) {
  return ItemTitle[ItemTitleStart(c) + i - 1];
}

}  // namespace shell
