#include "textscreen/strings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "harness/on_machine.h"
#include "harness/session.h"
#include "machine/dos.h"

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
        EXPECT_EQ(UpperCaseChar(0x82), 0x45);
        EXPECT_EQ(UpperCaseChar(0xA4), 0xA5);
        EXPECT_EQ(UpperCaseChar(0xA6), 0xA6);  // above A5h unchanged
        EXPECT_EQ(UpperCaseChar(0xE1), 0xE1);
        EXPECT_EQ(UpperCaseChar('{'), '{');
      },
      dos2);
}

TEST(FilePresent, FilesCountDirectoriesAndEmptyNamesDoNot) {
  harness::TempDir dir;
  dir.Write("Plain.Dat", "x");
  dir.Write("hidden.dat", "x");
  std::filesystem::create_directory(dir.path() / "QDR7.DAT");
  machine::Config config;
  config.directory = dir.path();
  OnMachine(
      [] {
        ASSERT_EQ(
            machine::dos::SetAttributes("hidden.dat", machine::dos::Hidden | machine::dos::System),
            0);
        EXPECT_TRUE(FilePresent("PLAIN.DAT"));
        EXPECT_TRUE(FilePresent("plain.dat"));
        EXPECT_TRUE(FilePresent("C:PLAIN.DAT"));
        EXPECT_TRUE(FilePresent("HIDDEN.DAT"));
        EXPECT_FALSE(FilePresent("qdr7.dat"));
        EXPECT_FALSE(FilePresent(""));
        EXPECT_FALSE(FilePresent("missing.dat"));
        EXPECT_FALSE(FilePresent("NODIR\\PLAIN.DAT"));
        EXPECT_FALSE(FilePresent("A:PLAIN.DAT"));
        machine::SetIoResult(100);  // an earlier error pending: reported once as absent
        EXPECT_FALSE(FilePresent("PLAIN.DAT"));
        EXPECT_TRUE(FilePresent("PLAIN.DAT"));
      },
      config);
}

}  // namespace
