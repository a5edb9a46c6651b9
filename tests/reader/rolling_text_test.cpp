// The programmer's notes: the white pass, the coloured rolling, the key that ends it, and
// the viewer's exit around it.
#include "reader/rolling_text.h"

#include <gtest/gtest.h>

#include "harness/on_machine.h"
#include "machine/clock.h"
#include "machine/keyboard.h"
#include "machine/video.h"
#include "reader/glow.h"
#include "reader/scroll_text.h"
#include "reader_fixture.h"

namespace {

using readertest::Cells;
using readertest::SessionIn;
using readertest::ViewerProgram;

std::string Padded(std::string_view line) {
  return std::string(line) + std::string(80 - line.size(), ' ');
}

std::string TextRow(int row) {
  const uint8_t* text = machine::video::TextMemory();
  std::string s;
  for (int c = 0; c < 80; ++c) s += static_cast<char>(text[((row - 1) * 80 + c) * 2]);
  return s;
}
uint8_t AttrAt(int row, int column) {
  return machine::video::TextMemory()[((row - 1) * 80 + column - 1) * 2 + 1];
}

TEST(RollingText, AKeyDuringTheWhitePassLetsOneColouredLineThrough) {
  uint64_t took = 0;
  harness::OnMachine([&] {
    shell::StartServices();
    textscreen::ShowScreenImage(textscreen::ReaderFrameScreen);
    machine::keyboard::Inject(textscreen::KeyEsc);  // typed before it starts
    const uint64_t start = machine::clock::NowMicros();
    reader::ShowScrollText();
    took = machine::clock::NowMicros() - start;

    EXPECT_EQ(TextRow(3).substr(36, 17), "VizedeDuvuda (tm)");
    EXPECT_EQ(TextRow(4).substr(36, 12), std::string(reader::ScrollAuthor));
    EXPECT_EQ(TextRow(5).substr(36, 8), "41 lines");
    EXPECT_EQ(AttrAt(3, 37), 0x0F);
    // Three passes of 14 rows and one line over: line 43 in row 9, in white; the coloured
    // rolling begins with line 1 in row 10.
    EXPECT_EQ(TextRow(9), Padded(reader::ScrollText[43]));
    EXPECT_EQ(AttrAt(9, 1), 0x0F);
    EXPECT_EQ(TextRow(10), Padded(reader::ScrollText[1]));
    EXPECT_EQ(AttrAt(10, 1), 0x02);
    EXPECT_EQ(AttrAt(10, 80), 0x02);  // every write fills its row
    EXPECT_EQ(TextRow(11), Padded(reader::ScrollText[31]));
    EXPECT_EQ(AttrAt(11, 1), 0x0F);
    EXPECT_EQ(TextRow(22), Padded(reader::ScrollText[42]));  // 79 dots and a blank
    EXPECT_FALSE(textscreen::KeyWaiting());                  // the key was consumed
    // The frame's percentage and bar are left alone.
    EXPECT_EQ(TextRow(6).substr(58, 2), "0%");
  });
  // 44 lines of 40 ms: the white pass is not shortened.
  EXPECT_GE(took, 44 * 40000u);
  EXPECT_LT(took, 44 * 40000u + 100000u);
}

TEST(RollingText, AnyKeyOnlyEndsItAndTheViewerPutsEverythingBack) {
  const auto issue = harness::SampleIssueDir();
  ASSERT_FALSE(issue.empty()) << "the default build lays out the sample issue";
  for (uint16_t key :
       {textscreen::KeyEsc, textscreen::KeyEnter, textscreen::KeyF1, uint16_t{0x1E61}}) {
    SCOPED_TRACE(key);
    harness::TempDir empty;  // no article file: the rolling text never needs it
    std::filesystem::copy_file(issue / "QDR5.DAT", empty.path() / "QDR5.DAT");
    harness::Session s(SessionIn(empty.path(), ViewerProgram({reader::ScrollTextLocator}, 1)));
    ASSERT_TRUE(s.RunUntilKeyWait());
    std::array<uint8_t, 4000> before;
    std::copy_n(s.Video().text.begin(), 4000, before.begin());
    const auto dac = s.Video().dac;
    ASSERT_TRUE(s.Press(textscreen::KeyEnter));
    readertest::SaveShot(s, "rolling-text");
    // A second into the coloured rolling: entry 2 drifts whatever GlowOn says.
    EXPECT_FALSE(reader::GlowOn);
    EXPECT_NE(std::vector<uint8_t>(s.Video().dac.begin() + 6, s.Video().dac.begin() + 9),
              (std::vector<uint8_t>{63, 63, 63}));
    ASSERT_TRUE(s.Press(key));
    EXPECT_TRUE(std::equal(before.begin(), before.end(), s.Video().text.begin()));
    EXPECT_EQ(s.Video().dac, dac);
    EXPECT_FALSE(s.Press(textscreen::KeyEnter));  // the program's last key: it ends
    EXPECT_EQ(s.ExitCode(), 0);
  }
}

TEST(RollingText, FromARipInterfaceTheSceneComesBack) {
  const auto issue = harness::SampleIssueDir();
  ASSERT_FALSE(issue.empty()) << "the default build lays out the sample issue";
  harness::Session s(SessionIn(issue, ViewerProgram({reader::ScrollTextLocator}, 5)));
  ASSERT_TRUE(s.RunUntilKeyWait());
  const frontend::Image before = s.Screen();
  ASSERT_TRUE(s.Press(textscreen::KeyEnter));
  EXPECT_EQ(s.Video().mode, machine::video::ModeText);
  ASSERT_TRUE(s.Press(textscreen::KeyEsc));
  EXPECT_EQ(s.Video().mode, machine::video::ModeEga);
  EXPECT_EQ(s.Screen().pixels, before.pixels);
}

}  // namespace
