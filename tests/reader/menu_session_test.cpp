// The whole reader on the sample issue: every article item of every category opens the
// viewer with its title, author and length, and Esc brings back the same screen, from a
// text and from a RIP interface; the programmer's notes roll.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "reader/header_table.h"
#include "reader_fixture.h"
#include "shell/menu_tables.h"

namespace {

using harness::Session;
using readertest::Cells;

constexpr uint16_t Enter = textscreen::KeyEnter, Esc = textscreen::KeyEsc;
constexpr uint16_t Space = 0x3920;

std::string PadTo(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// What the screen shows: the text page in text mode, the pixels on the graphics screen.
std::vector<uint32_t> Picture(const Session& s) {
  if (s.Video().mode == machine::video::ModeText) {
    return std::vector<uint32_t>(s.Video().text.begin(), s.Video().text.begin() + 4000);
  }
  return s.Screen().pixels;
}

// From the opening scene through the chooser to the menus of `interface`.
void EnterMenus(Session& s, int interface) {
  ASSERT_TRUE(s.RunUntilKeyWait());  // the opening scene
  ASSERT_TRUE(s.Press(Space));       // the chooser, interface 1 selected
  for (int i = 1; i < interface; ++i) ASSERT_TRUE(s.Press(textscreen::KeyDown));
  ASSERT_TRUE(s.Press(Enter));  // the menus, category 1
}

TEST(FromTheMenus, EveryArticleOpensFromItsItemAndReturnsToTheSameScreen) {
  const auto issue = harness::SampleIssueDir();
  ASSERT_FALSE(issue.empty()) << "the default build lays out the sample issue";
  for (int interface = 1; interface <= 5; ++interface) {
    SCOPED_TRACE(interface);
    harness::SessionOptions options;
    options.directory = issue;  // nothing is saved
    Session s(options);
    EnterMenus(s, interface);
    int opened = 0;
    for (int c = 1; c <= shell::ArticleCategoryCount; ++c) {
      ASSERT_TRUE(s.Press(Enter));  // the popup, item 1
      for (int i = 1; i <= shell::ItemCount[c]; ++i) {
        if (i > 1) {
          ASSERT_TRUE(s.Press(textscreen::KeyDown));
        }
        // On the graphics screen the menus redraw the scene, the labels (none lit), the popup
        // and its items after the viewer, as they do after help: that is the screen to return to.
        if (interface >= 4) {
          ASSERT_TRUE(s.Press(textscreen::KeyF1));
          ASSERT_TRUE(s.Press(Space));
        }
        const auto before = Picture(s);
        ASSERT_TRUE(s.Press(Enter));
        ASSERT_EQ(s.Video().mode, machine::video::ModeText);
        const reader::ArticleLocator locator = shell::ArticleTable[c][i];
        if (locator == reader::ScrollTextLocator) {
          EXPECT_EQ(Cells(s, 3, 37, 17), "VizedeDuvuda (tm)");
          EXPECT_EQ(Cells(s, 5, 37, 8), "41 lines");
        } else {
          const auto row =
              std::find_if(reader::ArticleHeaderTable.begin(), reader::ArticleHeaderTable.end(),
                           [&](const reader::ArticleHeader& h) { return h.locator == locator; });
          ASSERT_NE(row, reader::ArticleHeaderTable.end());
          SCOPED_TRACE(std::string(row->title));
          EXPECT_EQ(Cells(s, 3, 37, 17), PadTo(std::string(row->title), 17));
          EXPECT_EQ(Cells(s, 4, 37, 17), PadTo(std::string(row->author), 17));
          EXPECT_NE(Cells(s, 5, 37, 17).find(" lines"), std::string::npos);
          ++opened;
        }
        ASSERT_TRUE(s.Press(Esc));
        EXPECT_TRUE(Picture(s) == before) << "item " << i << " of category " << c;
      }
      ASSERT_TRUE(s.Press(Esc));                   // the popup closes
      ASSERT_TRUE(s.Press(textscreen::KeyRight));  // the next category
    }
    EXPECT_EQ(opened, reader::ArticleCount);
  }
}

}  // namespace
