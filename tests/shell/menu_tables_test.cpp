// The menu tables against the screens and the limits the menus rely on.
#include "shell/menu_tables.h"

#include <gtest/gtest.h>

#include <string>

#include "textscreen/screens.h"

namespace {

// Row and column count from 1, and a cell takes two bytes with the character first. Row 2, column
// 3 starts at ((2 - 1) * 80 + 3 - 1) * 2 = 164, and the factor 2 steps over the attributes.
std::string ImageText(const textscreen::TextScreenImage& image, int row, int column, size_t n) {
  std::string text;
  for (size_t k = 0; k < n; ++k)
    text += static_cast<char>(image[((row - 1) * 80 + column - 1 + k) * 2]);
  return text;
}

TEST(MenuTables, TextLabelsAreWrittenOverTheSameWordsOfTheirScreen) {
  // Interfaces count from 1, so the null pointer only fills index 0 and must stay as long as the
  // loop starts at 1.
  const textscreen::TextScreenImage* screens[] = {
      nullptr, &textscreen::MenuScreen1, &textscreen::MenuScreen2, &textscreen::MenuScreen3};
  for (int f = 1; f <= 3; ++f) {
    for (int n = 1; n <= shell::CategoryCount; ++n) {
      const shell::LabelPosition at = shell::LabelPos[f][n];
      const std::string_view title = shell::CategoryTitle[n];
      // The title's last column: 11 characters from column 70 end exactly at 80. It is checked
      // first, since a longer title would make ImageText read on into the next row.
      ASSERT_LE(at.columnOrX + title.size() - 1, 80u);
      EXPECT_EQ(ImageText(*screens[f], at.rowOrY, at.columnOrX, title.size()), title)
          << "interface " << f << " category " << n;
    }
  }
}

TEST(MenuTables, EveryLabelAndPopupFitsOnItsScreen) {
  for (int f = 4; f <= 5; ++f) {
    for (int n = 1; n <= shell::CategoryCount; ++n) {
      const shell::LabelPosition at = shell::LabelPos[f][n];
      // 16 pixels a character, and the shadow 3 more.
      EXPECT_LE(at.columnOrX + 16 * static_cast<int>(shell::CategoryTitle[n].size()) + 2, 639);
      // Glyphs are 16 pixels high, so they end at y + 15, and the shadow takes it to y + 18. Row
      // 349 is the last of the 350.
      EXPECT_LE(at.rowOrY + 18, 349);
    }
  }
  EXPECT_EQ(shell::ItemCount[shell::ExitCategory], 0);
  for (int c = 1; c <= shell::ArtworkCategory; ++c) {
    const int n = shell::ItemCount[c];
    EXPECT_LE(n, shell::MaxItems);
    // Item i stands in row i + 5, which puts the last one in row n + 5 and the border just below
    // it.
    EXPECT_LE(n + 6, 25);          // the text box's bottom row
    EXPECT_LE(17 * n + 110, 349);  // the graphics frame's bottom
    for (int i = 1; i <= n; ++i) {
      EXPECT_LE(29 + shell::ItemTitleOf(c, i).size() - 1, 54u) << c << "/" << i;  // inside the box
      // The tighter of the two limits: 18 characters end at 302 + 288 + 2 = 592, while 19 would
      // reach 608. The text box would take 26.
      EXPECT_LE(302 + 16 * shell::ItemTitleOf(c, i).size() + 2, 595u) << c << "/" << i;
    }
  }
  // Holds only while MaxItems is 13, as 17 * 13 + 110 = 331. A larger limit has to be checked
  // against the frame again.
  EXPECT_EQ(17 * shell::MaxItems + 110, 331);
}

TEST(MenuTables, TitlesHaveTheLengthsOfTheIssue) {
  EXPECT_EQ(shell::ItemTitleOf(2, 9).size(), 14u);
  EXPECT_EQ(shell::ArticleTable[2][9], 0);  // the first byte of the article file
  EXPECT_EQ(shell::ArticleTable[1][5], -1);
  for (int i = 1; i <= shell::ItemCount[3]; ++i) {
    EXPECT_GE(shell::ItemTitleOf(3, i).size(), 3u);
    EXPECT_LE(shell::ItemTitleOf(3, i).size(), 7u);
  }
  EXPECT_EQ(shell::ItemTitleOf(4, 1).size(), 16u);
  EXPECT_EQ(shell::ItemTitleOf(4, 2).size(), 15u);
  for (int i = 1; i <= 2; ++i) {
    EXPECT_TRUE(shell::ItemTitleOf(4, i).ends_with(" Interview"));
    EXPECT_EQ(shell::ItemTitleOf(5, i).size(), 17u);
    EXPECT_TRUE(shell::ItemTitleOf(5, i).ends_with(" (VGA)"));
  }
}

}  // namespace
