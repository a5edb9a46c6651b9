/*
 * Checks padding, trimming and upper-casing of strings. Case conversion is tested on two machines
 * with different DOS versions, and InitStrings runs first in each because the results depend on
 * the version it finds.
 */
#include "textscreen/strings.h"

#include <gtest/gtest.h>

#include "harness/on_machine.h"

namespace {

using namespace textscreen;
using harness::OnMachine;

TEST(Strings, RepeatPadAndTrim) {
  EXPECT_EQ(RepeatChar('x', 0), "");
  EXPECT_EQ(RepeatChar('\xDB', 255), std::string(255, '\xDB'));
  EXPECT_EQ(PadWith("abc", '.', 2), "abc");
  EXPECT_EQ(PadWith("abc", '.', 6), "abc...");
  EXPECT_EQ(PadBlanks("ab", 80).size(), 80u);
  EXPECT_EQ(TrimRight("  "), "");
  EXPECT_EQ(TrimRight("ab\t "), "ab");
  // The length 6 is given because the text contains a zero byte, which would otherwise end it
  // after "a b". Control characters are trimmed like blanks, but the inner blank stays.
  EXPECT_EQ(TrimRight(std::string("a b\x00\x1F ", 6)), "a b");
  EXPECT_EQ(TrimRight(std::string(300, 'z')).size(), 255u);  // strings hold 255 characters
}

TEST(Strings, UpperCaseWithTheCountryRoutineAndTheBuiltInTable) {
  machine::Config dos5;
  OnMachine(
      [] {
        InitStrings();
        EXPECT_EQ(UpperCase("qdr7.dat"), "QDR7.DAT");
        EXPECT_EQ(UpperCaseChar(0x82), 0x90);  // the country routine has the capital E acute
        EXPECT_EQ(UpperCaseChar(0x81), 0x9A);
      },
      dos5);
  machine::Config dos2;
  dos2.dosMajor = 2;
  OnMachine(
      [] {
        InitStrings();
        EXPECT_EQ(UpperCase("swap.qdr"), "SWAP.QDR");
        EXPECT_EQ(UpperCaseChar(0x81), 0x9A);
        // Here 82h becomes a plain E (45h), where the DOS 5 run above gives 90h.
        EXPECT_EQ(UpperCaseChar(0x82), 0x45);
        EXPECT_EQ(UpperCaseChar(0xA4), 0xA5);
        EXPECT_EQ(UpperCaseChar(0xA6), 0xA6);  // above A5h unchanged
        EXPECT_EQ(UpperCaseChar(0xE1), 0xE1);
        EXPECT_EQ(UpperCaseChar('{'), '{');
      },
      dos2);
}

}  // namespace
