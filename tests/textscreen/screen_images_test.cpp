// The texts and fields of the built-in screens that the reader's code writes over or relies on,
// read back from the images embedded in the program.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "textscreen/screens.h"

namespace {

using textscreen::TextScreenImage;

uint8_t Char(const TextScreenImage& image, int row, int col) {
  return image[((row - 1) * 80 + (col - 1)) * 2];
}
uint8_t Attribute(const TextScreenImage& image, int row, int col) {
  return image[((row - 1) * 80 + (col - 1)) * 2 + 1];
}

constexpr int AnyAttribute = -1;

struct FixedText {
  const char* screen;
  const TextScreenImage& image;
  int row, col;
  std::string text;        // code page 437 bytes
  std::vector<int> attrs;  // one for all characters, one per character, or AnyAttribute
};

std::string Repeat(char ch, int count) {
  return std::string(static_cast<size_t>(count), ch);
}

std::vector<int> Each(const std::string& text, int attr, char special = 0, int specialAttr = 0) {
  std::vector<int> out;
  for (char ch : text) out.push_back(special != 0 && ch == special ? specialAttr : attr);
  return out;
}

std::vector<FixedText> Table() {
  using namespace textscreen;
  const std::string hint = "Use \x18 or \x19 and \x11\xD9 to select";
  std::vector<int> hintAttrs(hint.size(), 0x7F);
  for (size_t i : {4u, 9u, 15u, 16u}) hintAttrs[i] = 0x7E;

  std::vector<FixedText> table = {
      {"Chooser", ChooserScreen, 13, 3, hint, hintAttrs},
      {"Chooser", ChooserScreen, 14, 3, "Hit V for a fullscreen view",
       Each("Hit V for a fullscreen view", 0x7F, 'V', 0x7E)},
      {"Chooser", ChooserScreen, 16, 3, "Available Interfaces:", {AnyAttribute}},
      {"Chooser", ChooserScreen, 16, 25, "5", {AnyAttribute}},
      {"Chooser", ChooserScreen, 10, 20, "  ", {AnyAttribute}},

      {"ReaderFrame", ReaderFrameScreen, 3, 29, "Title :", {0x0F}},
      {"ReaderFrame", ReaderFrameScreen, 3, 36, Repeat(' ', 20), {AnyAttribute}},
      {"ReaderFrame", ReaderFrameScreen, 4, 29, "Author:", {0x0F}},
      {"ReaderFrame", ReaderFrameScreen, 4, 36, Repeat(' ', 20), {AnyAttribute}},
      {"ReaderFrame", ReaderFrameScreen, 5, 29, "Length:", {0x0F}},
      {"ReaderFrame", ReaderFrameScreen, 5, 36, Repeat(' ', 20), {AnyAttribute}},
      {"ReaderFrame", ReaderFrameScreen, 5, 59, Repeat('\xDF', 12), {AnyAttribute}},
      {"ReaderFrame", ReaderFrameScreen, 6, 59, "0%", {AnyAttribute}},
      {"ReaderFrame", ReaderFrameScreen, 23, 1, Repeat('\xDC', 80), {AnyAttribute}},
      {"ReaderFrame", ReaderFrameScreen, 24, 13, "Quandrelle Magazine Issue #4", {0x7F}},
      {"ReaderFrame", ReaderFrameScreen, 24, 42, "\xF9", {0x7F}},
      {"ReaderFrame", ReaderFrameScreen, 24, 72, "F1/Help", {0x70}},
      {"ReaderFrame", ReaderFrameScreen, 25, 1, Repeat('\xDF', 80), {AnyAttribute}},

      {"Help", HelpScreen, 8, 1, "Quandrelle Online Help:", {0x0F}},
      {"Help", HelpScreen, 10, 1, "In both menus and reader:", {0x07}},
      {"Help", HelpScreen, 12, 1, "F1          - Help", {0x07}},
      {"Help", HelpScreen, 13, 1, "F2          - Change Menu Selection", {0x07}},
      {"Help", HelpScreen, 14, 1, "Up/Down     - Scroll Selections", {0x07}},
      {"Help", HelpScreen, 15, 1, "Left/Right  - Scroll Selections", {0x07}},
      {"Help", HelpScreen, 16, 1, "Enter       - Execute Selection", {0x07}},
      {"Help", HelpScreen, 17, 1, "ESC         - Exit Current Selection", {0x07}},
      {"Help", HelpScreen, 19, 1, "In reader only:", {0x07}},
      {"Help", HelpScreen, 21, 1, "PGup/PGdown - Jump through article", {0x07}},
      {"Help", HelpScreen, 22, 1, "Home/End    - Jump to Top/Bottom of article", {0x07}},
      {"Help", HelpScreen, 23, 1, "Enter       - Write article to file", {0x07}},
      {"Help", HelpScreen, 24, 1, "F3          - Colour drift on/off", {0x07}},

      {"Menu1", MenuScreen1, 14, 4, "QDR Issue No.4", {AnyAttribute}},
      {"Menu2", MenuScreen2, 1, 10, "ESC=EXIT", {AnyAttribute}},
  };

  // The category titles stand where the menus repaint them, in the labels' normal colour.
  const char* titles[] = {"General", "Editorials", "Group News", "Interviews", "Artwork", "Exit"};
  const int menu1Cols[] = {7, 6, 6, 6, 7, 9}, menu2Cols[] = {66, 65, 65, 65, 66, 68},
            menu3Cols[] = {7, 18, 32, 46, 60, 71};
  for (int i = 0; i < 6; ++i) {
    table.push_back({"Menu1", MenuScreen1, 16 + i, menu1Cols[i], titles[i], {0x07}});
    table.push_back({"Menu2", MenuScreen2, 3 + i, menu2Cols[i], titles[i], {0x07}});
    table.push_back({"Menu3", MenuScreen3, 25, menu3Cols[i], titles[i], {0x40}});
  }

  // Rows the viewer and the help and exit screens expect to be empty.
  for (int row = 8; row <= 22; ++row) {
    table.push_back({"ReaderFrame", ReaderFrameScreen, row, 1, Repeat(' ', 80), {AnyAttribute}});
  }
  for (int row : {7, 9, 11, 18, 20, 25}) {
    table.push_back({"Help", HelpScreen, row, 1, Repeat(' ', 80), {AnyAttribute}});
  }
  for (int row : {23, 24, 25}) {
    table.push_back({"Exit", ExitScreen, row, 1, Repeat(' ', 80), {AnyAttribute}});
  }
  return table;
}

TEST(ScreenImages, FixedTextsStandInPlaceWithTheirColours) {
  for (const FixedText& fixed : Table()) {
    for (size_t i = 0; i < fixed.text.size(); ++i) {
      const int col = fixed.col + static_cast<int>(i);
      SCOPED_TRACE(std::string(fixed.screen) + " row " + std::to_string(fixed.row) + " column " +
                   std::to_string(col));
      EXPECT_EQ(Char(fixed.image, fixed.row, col), static_cast<uint8_t>(fixed.text[i]));
      const int attr = fixed.attrs.size() == 1 ? fixed.attrs[0] : fixed.attrs[i];
      if (attr != AnyAttribute) {
        EXPECT_EQ(Attribute(fixed.image, fixed.row, col), attr);
      }
    }
  }
}

TEST(ScreenImages, HelpRowsHoldNothingAfterTheirText) {
  // The lines are short; the rest of each row up to column 80 is empty.
  for (int row = 7; row <= 25; ++row) {
    int last = 0;
    for (int col = 1; col <= 80; ++col) {
      if (Char(textscreen::HelpScreen, row, col) != ' ') last = col;
    }
    EXPECT_LE(last, 43) << "row " << row;
  }
}

TEST(ScreenImages, CreditFieldsAndChooserBrightBackgrounds) {
  const TextScreenImage& image = textscreen::ChooserScreen;
  for (int col = 3; col <= 19; ++col) EXPECT_EQ(Attribute(image, 10, col), 0x7F) << col;
  // The sample credit is a name padded with blanks, as the chooser's credits are.
  EXPECT_NE(Char(image, 10, 3), ' ');
  int bright = 0;
  for (int cell = 0; cell < 2000; ++cell) bright += (image[cell * 2 + 1] & 0x80) != 0;
  EXPECT_GT(bright, 0) << "the chooser is drawn for bright backgrounds";
  // The reader frame's credit field in the status line.
  for (int col = 44; col <= 69; ++col) {
    EXPECT_EQ(Attribute(textscreen::ReaderFrameScreen, 24, col), 0x7F) << col;
  }
}

TEST(ScreenImages, ScreensShownAfterAModeSetNeedNoBrightBackgrounds) {
  // The reader frame, help and exit screens can follow a mode set (blinking on), so an attribute
  // with bit 7 would blink there.
  const std::pair<const char*, const TextScreenImage*> screens[] = {
      {"ReaderFrame", &textscreen::ReaderFrameScreen},
      {"Help", &textscreen::HelpScreen},
      {"Exit", &textscreen::ExitScreen}};
  for (const auto& [name, image] : screens) {
    for (int cell = 0; cell < 2000; ++cell) {
      EXPECT_EQ((*image)[cell * 2 + 1] & 0x80, 0) << name << " cell " << cell;
    }
  }
}

TEST(ScreenImages, ReaderFrameLeavesColourTwoToTheText) {
  // The viewer drifts DAC entry 2 for the article text; the frame must not show that colour.
  for (int cell = 0; cell < 2000; ++cell) {
    const uint8_t attr = textscreen::ReaderFrameScreen[cell * 2 + 1];
    const uint8_t ch = textscreen::ReaderFrameScreen[cell * 2];
    if (ch != ' ' && ch != 0) {
      EXPECT_NE(attr & 0x0F, 2) << "cell " << cell;
    }
    EXPECT_NE((attr >> 4) & 7, 2) << "cell " << cell;
  }
}

}  // namespace
