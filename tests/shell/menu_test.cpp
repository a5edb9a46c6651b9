// The main menu and the item popups in each of the five interfaces, driven by keys.
#include <gtest/gtest.h>

#include "menu_session.h"

namespace {

using namespace menutest;

// Every test gets its own session, already run to the first key wait in the main menu. `start` is
// the untouched menu, so a test that undoes all its moves can compare the whole screen with it.
class Menus : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    ASSERT_FALSE(harness::SampleIssueDir().empty())
        << "the default build lays out the sample issue";
    ASSERT_TRUE(session.RunUntilKeyWait());
    start = Look();
  }
  // False when the program ended instead of waiting for another key.
  bool Press(uint16_t key) { return session.Press(key); }
  // A failed assertion leaves only this helper. The test that called it goes on with its next
  // line, so later failures may follow from the first.
  void Press(std::initializer_list<uint16_t> keys) {
    for (uint16_t key : keys) ASSERT_TRUE(session.Press(key)) << std::hex << key;
  }

  const int interface = GetParam();
  harness::Session session{InInterface(GetParam())};
  Picture start;
};

TEST_P(Menus, StartOnTheirScreenWithTheFirstCategoryLit) {
  EXPECT_EQ(ui::TextModeActive, !IsRip(interface));
  EXPECT_EQ(video::Mode(), IsRip(interface) ? video::ModeEga : video::ModeText);
  // Exactly one label may be lit: LitLabels looks at all categories, so a second lit one would
  // fail here too.
  EXPECT_EQ(LitLabels(interface), std::vector<int>{1});
  for (int n = 2; n <= 6; ++n)
    EXPECT_EQ(LabelShown(interface, n), shell::LabelColour[interface].normal);
}

TEST_P(Menus, CategoriesWrapAroundBothWays) {
  // The steps run on from each other, starting at category 1. Left goes round to 6 and Right back
  // to 1, then Up and Down do the same before the plain moves.
  const std::pair<uint16_t, int> steps[] = {{KeyLeft, 6}, {KeyRight, 1}, {KeyUp, 6},   {KeyDown, 1},
                                            {KeyDown, 2}, {KeyRight, 3}, {KeyLeft, 2}, {KeyUp, 1}};
  for (auto [key, lit] : steps) {
    ASSERT_TRUE(Press(key));
    EXPECT_EQ(LitLabels(interface), std::vector<int>{lit}) << std::hex << key;
  }
}

TEST_P(Menus, PopupItemsWrapAroundBothWays) {
  struct Case {
    int category;
    std::vector<std::pair<uint16_t, int>> steps;  // key, the item lit after it
  };
  // Category 4 has two items, so every move there is also a wrap or its reverse. Category 2 has
  // thirteen, where Up from 1 must reach 13. Left and Right move like Up and Down.
  const Case cases[] = {
      {4, {{KeyDown, 2}, {KeyDown, 1}, {KeyUp, 2}, {KeyUp, 1}, {KeyRight, 2}, {KeyLeft, 1}}},
      {2, {{KeyUp, 13}, {KeyDown, 1}, {KeyLeft, 13}, {KeyUp, 12}, {KeyRight, 13}}},
  };
  for (const Case& c : cases) {
    // The highlight is on category 1 here, so category 4 takes three downs.
    for (int k = 1; k < c.category; ++k) Press({KeyDown});
    Press({KeyEnter});
    bool othersNormal = false;
    EXPECT_EQ(LitItems(interface, c.category, &othersNormal), std::vector<int>{1});
    EXPECT_TRUE(othersNormal);
    for (auto [key, lit] : c.steps) {
      ASSERT_TRUE(Press(key));
      EXPECT_EQ(LitItems(interface, c.category, &othersNormal), std::vector<int>{lit})
          << "category " << c.category << " key " << std::hex << key;
      EXPECT_TRUE(othersNormal);
    }
    Press({KeyEsc});
    // Takes the highlight back to category 1, which both the comparison with `start` and the next
    // case need.
    for (int k = 1; k < c.category; ++k) Press({KeyUp});
    EXPECT_EQ(Look(), start);
  }
}

TEST_P(Menus, EscInAPopupClosesOnlyThePopup) {
  // Opens the popup of category 2, so that the single Up after Esc has to lead back to category 1.
  Press({KeyDown, KeyEnter});
  const Picture beforeEsc = Look();
  EXPECT_NE(beforeEsc, start);
  Press({KeyEsc});
  EXPECT_FALSE(QuitBoxShown(interface));
  EXPECT_EQ(LitLabels(interface), std::vector<int>{2});
  Press({KeyUp});
  EXPECT_EQ(Look(), start);  // what was under the popup, exactly
  Press({KeyEsc});
  EXPECT_TRUE(QuitBoxShown(interface));
}

TEST_P(Menus, EnterOnExitAsksWithoutAPopup) {
  // Left from the first category wraps to the exit category, the one with no items.
  Press({KeyLeft});
  const Picture onExit = Look();
  Press({KeyEnter});
  EXPECT_TRUE(QuitBoxShown(interface));
  Shot(session, "quit-" + std::to_string(interface));
  // The popup's top left corner is untouched.
  const Picture asked = Look();
  if (IsRip(interface)) {
    EXPECT_EQ(asked.planes[90 * 80 + 35], onExit.planes[90 * 80 + 35]);
  } else {
    // The attribute of row 5, column 25, counted from 1.
    EXPECT_EQ(asked.text[(4 * 80 + 24) * 2 + 1], onExit.text[(4 * 80 + 24) * 2 + 1]);
  }
  Press({Key_n});
  EXPECT_EQ(Look(), onExit);
}

TEST_P(Menus, F2DoesNothingInAPopup) {
  Press({KeyEnter, KeyDown});
  const Picture open = Look();
  Press({KeyF2});
  EXPECT_EQ(Look(), open);
  // The count goes up only when RunMainMenu returns, so 0 shows that the menu never left its own
  // loop.
  EXPECT_EQ(LastChooserReturn.count, 0);
}

TEST_P(Menus, F2GoesBackToTheChooserOnTheTextScreen) {
  Press({KeyDown, KeyF2});
  // F2 makes RunMainMenu return. MenusIn notes the display state at that moment and only then sets
  // the interface up again, so these fields tell what the chooser would find, not what is on the
  // screen now.
  EXPECT_EQ(LastChooserReturn.count, 1);
  EXPECT_TRUE(LastChooserReturn.onText);
  EXPECT_TRUE(LastChooserReturn.flagTrue);
  EXPECT_TRUE(LastChooserReturn.cursorHidden);
  // A new visit starts at the first category.
  EXPECT_EQ(LitLabels(interface), std::vector<int>{1});
  EXPECT_EQ(Look(), start);
}

TEST_P(Menus, F1InTheMenuShowsHelpThenTheMenuAsItWas) {
  Press({KeyDown, KeyDown});
  const Picture before = Look();
  Press({KeyF1});
  EXPECT_TRUE(ShowsImage(HelpScreen));
  // Help is a text screen in the graphics interfaces too, and the flag has to follow the mode
  // while it is up.
  EXPECT_TRUE(ui::TextModeActive);
  Press({KeyEsc});  // closes help only
  EXPECT_FALSE(QuitBoxShown(interface));
  EXPECT_EQ(Look(), before);
}

TEST_P(Menus, F1InAPopupShowsHelpThenThePopupAgain) {
  // Two downs reach category 3, Enter opens its popup, and the last Down lights item 2.
  Press({KeyDown, KeyDown, KeyEnter, KeyDown});
  const Picture before = Look();
  Shot(session, "popup-" + std::to_string(interface));
  Press({KeyF1});
  EXPECT_TRUE(ShowsImage(HelpScreen));
  Shot(session, "help-" + std::to_string(interface));
  Press({KeyUp});  // closes help, and does not move the highlight
  Shot(session, "after-help-" + std::to_string(interface));
  bool othersNormal = false;
  EXPECT_EQ(LitItems(interface, 3, &othersNormal), std::vector<int>{2});
  EXPECT_TRUE(othersNormal);
  if (IsRip(interface)) {
    // Scene, all six labels normal, frame and items again; the category lights up again
    // only when the popup closes.
    EXPECT_EQ(LitLabels(interface), std::vector<int>{});
    EXPECT_EQ(Px(280, 90), 15);
    // The frame's bottom edge for six items: 17 * 6 + 110 = 212.
    EXPECT_EQ(Px(600, 17 * 6 + 110), 15);
    EXPECT_EQ(Px(290, 100), 0);
  } else {
    // The text interfaces get the whole picture back, with the category label still lit. The scene
    // comes back with its label normal, so it can't be compared this way.
    EXPECT_EQ(Look(), before);
  }
  Press({KeyEsc});
  EXPECT_EQ(LitLabels(interface), std::vector<int>{3});
  Press({KeyUp, KeyUp});
  EXPECT_EQ(Look(), start);
}

TEST_P(Menus, EnterOnAnItemKeepsThePopupGoing) {
  // Articles and pictures open through their own parts; the popup reads keys after them.
  for (int category : {1, 5}) {
    // One down less than the category's number, as the highlight starts on category 1: none for 1,
    // four for 5.
    for (int k = 1; k < category; ++k) Press({KeyDown});
    Press({KeyEnter, KeyDown, KeyEnter});
    if (category == 5) Press({KeySpace});  // the picture viewer's key
    if (category != 5) Press({KeyEsc});    // the article viewer, until Esc
    EXPECT_EQ(LitItems(interface, category), std::vector<int>{2});
    Press({KeyDown});
    // Category 5 has two items, so Down from item 2 wraps to 1. In category 1 it goes on to item
    // 3.
    EXPECT_EQ(LitItems(interface, category), std::vector<int>{category == 5 ? 1 : 3});
    Press({KeyEsc});
    for (int k = 1; k < category; ++k) Press({KeyUp});
    EXPECT_EQ(LitLabels(interface), std::vector<int>{1});
  }
}

// The end of the range is left out, so this runs interfaces 1 to 5.
INSTANTIATE_TEST_SUITE_P(EachInterface, Menus, ::testing::Range(1, 6));

}  // namespace
