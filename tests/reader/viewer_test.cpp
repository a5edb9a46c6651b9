// The article viewer on the headless machine: entry and exit in both display modes, the
// header, length, percentage and bar, the scrolling keys, help and the colour drift.
#include "reader/viewer.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <sstream>

#include "machine/clock.h"
#include "machine/host/keyboard.h"
#include "machine/host/run.h"
#include "machine/video.h"
#include "reader/article_view.h"
#include "reader/glow.h"
#include "reader_fixture.h"

namespace {

using harness::Session;
using readertest::Cells;
using readertest::NumberedLines;
using readertest::Record;
using readertest::SaveShot;
using readertest::SessionIn;
using readertest::ViewerProgram;
namespace video = machine::video;

constexpr uint16_t Enter = textscreen::KeyEnter, Esc = textscreen::KeyEsc;

// Articles of chosen lengths in one file, in the order given.
struct TestIssue {
  harness::TempDir dir;
  std::vector<reader::ArticleLocator> at;
  explicit TestIssue(const std::vector<int>& lengths) {
    std::string file;
    for (int n : lengths) {
      at.push_back(static_cast<reader::ArticleLocator>(file.size()));
      file += Record(std::string("L").append(std::to_string(n)).append(".TXT"), NumberedLines(n));
    }
    dir.Write("QDR7.DAT", file);
  }
};

std::array<uint8_t, 4000> TextPage(const Session& s) {
  std::array<uint8_t, 4000> page;
  std::copy_n(s.Video().text.begin(), 4000, page.begin());
  return page;
}

std::array<uint8_t, 3> DacEntry(const Session& s, int index) {
  const auto& dac = s.Video().dac;
  return {dac[index * 3], dac[index * 3 + 1], dac[index * 3 + 2]};
}

// The percentage as written at row 6, column 59, and the light red cells of the bar.
std::string Percent(const Session& s) {
  return Cells(s, 6, 59, 5);
}
int BrightCells(const Session& s) {
  int n = 0;
  for (int c = 59; c <= 70; ++c) {
    EXPECT_EQ(s.Char(5, c), 223);
    n += s.Attr(5, c) == 0x0C;
    if (s.Attr(5, c) != 0x0C) {
      EXPECT_EQ(s.Attr(5, c), 0x04);
    }
  }
  return n;
}

std::string PadTo(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// The first 8 characters of a text row ("line 186" and the like).
std::string Shown(const Session& s, int row) {
  return Cells(s, row, 1, 8);
}

TEST(Viewer, FromATextInterfaceAndBackCellForCell) {
  const auto issue = harness::SampleIssueDir();
  ASSERT_FALSE(issue.empty()) << "the default build lays out the sample issue";
  Session s(SessionIn(issue, ViewerProgram({62429, 0}, 2)));
  ASSERT_TRUE(s.RunUntilKeyWait());
  const auto before = TextPage(s);
  const auto dacBefore = s.Video().dac;
  const uint16_t cursorBefore = s.Video().cursorShape;

  ASSERT_TRUE(s.Press(Enter));
  EXPECT_EQ(Cells(s, 3, 37, 13), "Introduction ");
  EXPECT_EQ(Cells(s, 4, 37, 8), "Kestrel ");
  EXPECT_EQ(s.Attr(3, 37), 0x0F);
  EXPECT_EQ(s.Row(8), std::string(80, ' '));
  EXPECT_EQ(s.Attr(9, 1), 0x02);
  EXPECT_EQ(DacEntry(s, 2), (std::array<uint8_t, 3>{63, 63, 63}));  // the text starts white
  EXPECT_EQ(s.Video().cursorShape >> 8 & 0x20, 0x20);               // hidden
  SaveShot(s, "viewer-introduction");

  ASSERT_TRUE(s.Press(Esc));
  EXPECT_EQ(TextPage(s), before);
  EXPECT_EQ(s.Video().dac, dacBefore);
  EXPECT_NE(s.Video().cursorShape, cursorBefore);  // the menus run with a hidden cursor

  // Locator 0 is an article like any other.
  ASSERT_TRUE(s.Press(Enter));
  EXPECT_EQ(Cells(s, 3, 37, 15), "Hollis Varnado ");
  EXPECT_EQ(Cells(s, 4, 37, 6), "Sable ");
  ASSERT_TRUE(s.Press(Esc));
  EXPECT_EQ(TextPage(s), before);
}

TEST(Viewer, FromARipInterfaceTheSceneIsDrawnAgain) {
  const auto issue = harness::SampleIssueDir();
  ASSERT_FALSE(issue.empty()) << "the default build lays out the sample issue";
  for (int interface : {4, 5}) {
    SCOPED_TRACE(interface);
    Session s(SessionIn(issue, ViewerProgram({67850}, interface)));
    ASSERT_TRUE(s.RunUntilKeyWait());
    ASSERT_EQ(s.Video().mode, video::ModeEga);
    const frontend::Image before = s.Screen();
    ASSERT_TRUE(s.Press(Enter));
    EXPECT_EQ(s.Video().mode, video::ModeText);
    EXPECT_EQ(Cells(s, 3, 37, 8), "Ossuary ");
    EXPECT_EQ(Cells(s, 4, 37, 10), "Maelstrom ");
    SaveShot(s, "viewer-from-rip-" + std::to_string(interface));
    ASSERT_TRUE(s.Press(Esc));
    EXPECT_EQ(s.Video().mode, video::ModeEga);
    EXPECT_EQ(s.Screen().pixels, before.pixels);
    EXPECT_FALSE(ui::TextModeActive);
  }
}

TEST(Viewer, LocatorsAreComparedInAll32Bits) {
  const auto issue = harness::SampleIssueDir();
  ASSERT_FALSE(issue.empty()) << "the default build lays out the sample issue";
  // 2314 has the low 16 bits of 67850 but no header row: the title stays blank.
  Session s(SessionIn(issue, ViewerProgram({2314})));
  ASSERT_TRUE(s.RunUntilKeyWait());
  ASSERT_TRUE(s.Press(Enter));
  EXPECT_EQ(Cells(s, 3, 37, 16), std::string(16, ' '));
  EXPECT_EQ(Cells(s, 4, 37, 16), std::string(16, ' '));
}

TEST(Viewer, LengthPercentageAndBar) {
  TestIssue issue({32, 96, 5, 16, 200});
  Session s(SessionIn(issue.dir.path(), ViewerProgram(issue.at)));
  ASSERT_TRUE(s.RunUntilKeyWait());

  ASSERT_TRUE(s.Press(Enter));  // 32 lines: half of them in view
  EXPECT_EQ(Cells(s, 5, 37, 9), "32 lines ");
  EXPECT_EQ(Percent(s), "50%  ");
  EXPECT_EQ(BrightCells(s), 6);
  EXPECT_EQ(Shown(s, 9), "line 2  ");  // line 1 is never on the screen
  EXPECT_EQ(Shown(s, 22), "line 15 ");
  SaveShot(s, "viewer-bar-50");
  ASSERT_TRUE(s.Press(textscreen::KeyEnd));
  EXPECT_EQ(Percent(s), "100% ");
  EXPECT_EQ(BrightCells(s), 12);
  EXPECT_EQ(Shown(s, 22), "line 31 ");
  SaveShot(s, "viewer-bar-100");
  ASSERT_TRUE(s.Press(textscreen::KeyHome));
  // At the top Up moves nothing, but the rows, bar and percentage are drawn again.
  uint8_t* text = machine::video::TextMemory();
  for (int column = 0; column < 80; ++column) text[(8 * 80 + column) * 2] = '#';
  text[(5 * 80 + 58) * 2] = '#';
  text[(4 * 80 + 60) * 2] = '#';
  ASSERT_TRUE(s.Press(textscreen::KeyUp));
  EXPECT_EQ(Shown(s, 9), "line 2  ");
  EXPECT_EQ(s.Row(9).substr(8), std::string(72, ' '));
  EXPECT_EQ(Percent(s), "50%  ");
  EXPECT_EQ(BrightCells(s), 6);
  ASSERT_TRUE(s.Press(Esc));

  ASSERT_TRUE(s.Press(Enter));  // 96 lines
  EXPECT_EQ(Percent(s), "17%  ");
  EXPECT_EQ(BrightCells(s), 2);
  ASSERT_TRUE(s.Press(Esc));

  ASSERT_TRUE(s.Press(Enter));  // 5 lines: never above 100, the bar full
  EXPECT_EQ(Percent(s), "100% ");
  EXPECT_EQ(BrightCells(s), 12);
  EXPECT_EQ(Shown(s, 12), "line 5  ");
  EXPECT_EQ(Shown(s, 13), "        ");
  ASSERT_TRUE(s.Press(Esc));

  ASSERT_TRUE(s.Press(Enter));  // 16 lines: cannot scroll, 100 at once
  EXPECT_EQ(Percent(s), "100% ");
  for (uint16_t key : {textscreen::KeyDown, textscreen::KeyEnd, textscreen::KeyPgDn}) {
    ASSERT_TRUE(s.Press(key));
    EXPECT_EQ(Shown(s, 9), "line 2  ");
    EXPECT_EQ(Shown(s, 22), "line 15 ");
  }
  ASSERT_TRUE(s.Press(Esc));

  ASSERT_TRUE(s.Press(Enter));  // 200 lines
  EXPECT_EQ(Percent(s), "8%   ");
  EXPECT_EQ(BrightCells(s), 1);
  SaveShot(s, "viewer-bar-0");
  ASSERT_TRUE(s.Press(textscreen::KeyEnd));
  EXPECT_EQ(Shown(s, 9), "line 186");
  EXPECT_EQ(Shown(s, 22), "line 199");
  EXPECT_EQ(Percent(s), "100% ");
  ASSERT_TRUE(s.Press(textscreen::KeyDown));  // line 200 is never shown
  EXPECT_EQ(Shown(s, 22), "line 199");
}

TEST(Viewer, PageKeysStepThroughTheTypeAheadBuffer) {
  TestIssue issue({21, 60});
  Session s(SessionIn(issue.dir.path(), ViewerProgram(issue.at)));
  ASSERT_TRUE(s.RunUntilKeyWait());
  ASSERT_TRUE(s.Press(Enter));  // 21 lines: 5 left to scroll
  ASSERT_TRUE(s.Press(textscreen::KeyPgDn));
  EXPECT_EQ(Shown(s, 9), "line 7  ");
  EXPECT_EQ(Percent(s), "100% ");
  ASSERT_TRUE(s.Press(textscreen::KeyPgUp));
  EXPECT_EQ(Shown(s, 9), "line 2  ");
  ASSERT_TRUE(s.Press(Esc));

  ASSERT_TRUE(s.Press(Enter));  // 60 lines: 13 down, then 13 up again
  ASSERT_TRUE(s.Press(textscreen::KeyPgDn));
  EXPECT_EQ(Shown(s, 9), "line 15 ");
  ASSERT_TRUE(s.Press(textscreen::KeyPgDn));
  EXPECT_EQ(Shown(s, 9), "line 28 ");
  ASSERT_TRUE(s.Press(textscreen::KeyPgUp));
  EXPECT_EQ(Shown(s, 9), "line 15 ");
}

TEST(Viewer, HelpReturnsToTheArticleAsItWas) {
  TestIssue issue({40});
  Session s(SessionIn(issue.dir.path(), ViewerProgram(issue.at)));
  ASSERT_TRUE(s.RunUntilKeyWait());
  ASSERT_TRUE(s.Press(Enter));
  ASSERT_TRUE(s.Press(textscreen::KeyDown));
  const auto article = TextPage(s);
  ASSERT_TRUE(s.Press(textscreen::KeyF1));
  EXPECT_TRUE(
      std::equal(textscreen::HelpScreen, textscreen::HelpScreen + 4000, TextPage(s).begin()));
  ASSERT_TRUE(s.Press(Esc));  // any key closes help, and is not the viewer's
  EXPECT_EQ(TextPage(s), article);
  ASSERT_TRUE(s.Press(Esc));
  EXPECT_FALSE(s.Press(Enter));  // the viewer had returned: the program waited for its last key
  EXPECT_TRUE(s.Ended());
}

TEST(Viewer, TheDriftIsSwitchedByF3AndKeptAcrossViewings) {
  TestIssue issue({40, 40});
  Session s(SessionIn(issue.dir.path(), ViewerProgram(issue.at)));
  ASSERT_TRUE(s.RunUntilKeyWait());
  const auto dacBefore = s.Video().dac;
  const std::array<uint8_t, 3> white{63, 63, 63};
  ASSERT_TRUE(s.Press(Enter));
  ASSERT_TRUE(s.Press(textscreen::KeyDown));  // a second without a key, drift off
  EXPECT_EQ(DacEntry(s, 2), white);
  SaveShot(s, "viewer-drift-off");

  ASSERT_TRUE(s.Press(textscreen::KeyF3));  // a second of drifting
  EXPECT_NE(DacEntry(s, 2), white);
  // Only entry 2 changes: the frame keeps its colours.
  for (size_t i = 0; i < dacBefore.size(); ++i) {
    if (i / 3 != 2) {
      EXPECT_EQ(s.Video().dac[i], dacBefore[i]) << "component " << i;
    }
  }
  SaveShot(s, "viewer-drift-on");
  ASSERT_TRUE(s.Press(textscreen::KeyF3));
  EXPECT_EQ(DacEntry(s, 2), white);                              // white at once, and stays
  EXPECT_EQ(reader::GlowColour, (reader::GlowRgb{63, 63, 63}));  // the next drift starts white
  ASSERT_TRUE(s.Press(textscreen::KeyF3));
  ASSERT_TRUE(s.Press(Esc));
  EXPECT_EQ(s.Video().dac, dacBefore);  // the palette put back after the drift

  ASSERT_TRUE(s.Press(Enter));  // still on for the next article
  EXPECT_NE(DacEntry(s, 2), white);
  ASSERT_TRUE(s.Press(Esc));
  EXPECT_EQ(s.Video().dac, dacBefore);
}

// A moment of the drift: a key wait, or a picture presented with entry 2 changed.
struct DriftMoment {
  uint64_t micros;
  std::array<uint8_t, 3> entry2;
  bool keyWait;
  bool operator==(const DriftMoment&) const = default;
};

// Two articles viewed with the drift: keys with and without a person's pause, the drift
// switched off and on again, PgDn's queued keys, and the drift kept for the second article.
std::vector<DriftMoment> RecordDrift(bool pollsOneByOne) {
  TestIssue issue({40, 40});
  using namespace textscreen;
  const std::vector<uint16_t> keys = {Enter, KeyF3, KeyDown, KeyPgDn, KeyF3, KeyF3,
                                      KeyUp, Esc,   Enter,   KeyEnd,  Esc,   Enter};
  std::vector<DriftMoment> seen;
  const auto note = [&seen](bool keyWait) {
    const auto& dac = video::Current().dac;
    const DriftMoment moment{machine::clock::NowMicros(), {dac[6], dac[7], dac[8]}, keyWait};
    if (keyWait || seen.empty() || moment.entry2 != seen.back().entry2) seen.push_back(moment);
  };
  size_t next = 0;
  machine::Config config;
  config.directory = issue.dir.path();
  config.pollsOneByOne = pollsOneByOne;
  machine::Host host;
  host.present = [&] { note(false); };
  host.keyWait = [&] {
    note(true);
    if (next >= keys.size()) machine::StopRun(120);
    if (next % 2) machine::clock::Advance(250000);  // a person who takes a while
    machine::keyboard::Inject(keys[next++]);
  };
  EXPECT_EQ(machine::Run(config, host, ViewerProgram(issue.at)), 0);
  return seen;
}

// The drift in virtual time takes every step at the moment and in the colour it took when
// the viewer made each of its idle polls itself: drift_steps.txt holds those, recorded
// from the viewer of that time; the machine's own one-by-one polls give them too.
TEST(Viewer, TheDriftTakesTheSameStepsAsWhenEveryPollWasMade) {
  std::vector<DriftMoment> before;
  std::ifstream file(std::filesystem::path(QDR_SOURCE_DIR) / "tests/reader/drift_steps.txt");
  for (std::string line; std::getline(file, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream in(line);
    DriftMoment m{};
    std::string kind;
    int r, g, b;
    in >> kind >> m.micros >> r >> g >> b;
    m.entry2 = {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
    m.keyWait = kind == "key";
    before.push_back(m);
  }
  ASSERT_GT(before.size(), 200u);
  EXPECT_EQ(RecordDrift(false), before);
  EXPECT_EQ(RecordDrift(true), before);
}

TEST(Viewer, EveryArticleOpensWithItsHeaderAndReturnsToTheSameScreen) {
  ASSERT_FALSE(harness::SampleIssueDir().empty()) << "the default build lays out the sample issue";
  const auto articles = readertest::IssueArticles();
  ASSERT_EQ(articles.size(), 25u);
  std::vector<reader::ArticleLocator> locators;
  for (const auto& article : articles) locators.push_back(article.locator);
  for (int interface : {3, 4}) {
    SCOPED_TRACE(interface);
    Session s(SessionIn(harness::SampleIssueDir(), ViewerProgram(locators, interface)));
    ASSERT_TRUE(s.RunUntilKeyWait());
    const frontend::Image menu = s.Screen();
    const auto page = TextPage(s);
    for (const auto& article : articles) {
      SCOPED_TRACE(article.title);
      ASSERT_TRUE(s.Press(Enter));
      const std::string length =
          std::to_string(1 + std::count(article.source.begin(), article.source.end(), '\n')) +
          " lines";
      EXPECT_EQ(Cells(s, 3, 37, 17), PadTo(article.title, 17));
      EXPECT_EQ(Cells(s, 4, 37, 17), PadTo(article.author, 17));
      EXPECT_EQ(Cells(s, 5, 37, 17), PadTo(length, 17));
      ASSERT_TRUE(s.Press(textscreen::KeyEnd));
      EXPECT_EQ(Percent(s), "100% ");
      ASSERT_TRUE(s.Press(Esc));
      if (interface < 4) {
        EXPECT_EQ(TextPage(s), page);
      } else {
        EXPECT_EQ(s.Screen().pixels, menu.pixels);
      }
    }
  }
}

TEST(ViewerPercentage, IsRoundedAndNeverAbove100) {
  struct Case {
    uint16_t topLine, lineCount;
    int percent;
  };
  for (const Case& c :
       {Case{1, 32, 50}, Case{1, 96, 17}, Case{1, 128, 13}, Case{1, 200, 8}, Case{185, 200, 100},
        Case{1, 16, 100}, Case{1, 15, 100}, Case{1, 6, 100}, Case{1, 1, 100}, Case{2, 33, 52}}) {
    EXPECT_EQ(reader::ArticlePercentage(c.topLine, c.lineCount), c.percent)
        << c.topLine << " of " << c.lineCount;
  }
}

}  // namespace
