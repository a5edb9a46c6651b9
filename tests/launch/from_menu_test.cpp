// Enter on an Artwork item in the menus of each interface: the picture, then the menu as
// it was (text interfaces cell for cell; RIP interfaces drawn again in normal colours).
#include <gtest/gtest.h>

#include <cstdio>

#include "frontend/png.h"
#include "harness/process.h"
#include "launch/launch_fixture.h"
#include "machine/drives.h"
#include "machine/ems.h"
#include "machine/exec.h"
#include "machine/memory.h"
#include "shell/menu_session.h"

namespace {

using namespace menutest;
using launchtest::IssueCopy;

// Gives the base name of snapshot n relative to the issue's directory, padded to four digits: 7
// becomes snap/0007. The callers add .txt or .png.
std::string Numbered(int n) {
  char name[32];
  std::snprintf(name, sizeof name, "snap/%04d", n);
  return name;
}

// With expandedMemory false the reader is swapped out to SWAP.QDR instead of expanded memory. The
// default lets the ordinary cases name just the interface and the item.
struct Case {
  int interface;
  int item;
  bool expandedMemory = true;
};

class ArtworkFromTheMenu : public testing::TestWithParam<Case> {};

TEST_P(ArtworkFromTheMenu, ShowsThePictureAndTheMenuComesBack) {
  const Case c = GetParam();
  IssueCopy issue;
  QDR_NEED_ISSUE(issue);
  harness::SessionOptions options;
  options.directory = issue.dir.path();
  options.program = [c] {
    // This has to come before the menus start, so that the launch finds no expanded memory and
    // takes the swap file.
    if (!c.expandedMemory) machine::ems::Reset(0);
    MenusIn(c.interface)();
  };
  harness::Session session(options);
  ASSERT_TRUE(session.RunUntilKeyWait());
  // Four Downs and Enter open the Artwork popup with item 1 lit; item 2 needs one more Down.
  for (uint16_t key : {KeyDown, KeyDown, KeyDown, KeyDown, KeyEnter})
    ASSERT_TRUE(session.Press(key));
  if (c.item == 2) {
    ASSERT_TRUE(session.Press(KeyDown));
  }
  // Taken with the popup open and the item lit, just before Enter, so the later comparison covers
  // the highlight too.
  const Picture before = Look();
  ASSERT_EQ(LitItems(c.interface, shell::ArtworkCategory), std::vector<int>{c.item});

  ASSERT_TRUE(session.Press(KeyEnter));
  ASSERT_EQ(video::Mode(), video::ModeVga256);
  const launchtest::Picture picture =
      launchtest::DecodePcxFile(issue / (c.item == 1 ? "QDR2.DAT" : "QDR3.DAT"));
  EXPECT_TRUE(std::equal(picture.pixels.begin(), picture.pixels.end(), video::LinearMemory()));
  // The swap file exists only while the viewer runs, so it is looked for here at the viewer's key
  // wait and must be gone after the next key.
  EXPECT_EQ(issue.Has("SWAP.QDR"), !c.expandedMemory);
  Shot(session, "artwork-" + std::to_string(c.interface) + "-" + std::to_string(c.item));

  ASSERT_TRUE(session.Press(KeySpace)) << "back in the popup";
  Shot(session, "artwork-" + std::to_string(c.interface) + "-" + std::to_string(c.item) + "-after");
  EXPECT_TRUE(issue.Has("QDR1.DAT"));
  EXPECT_FALSE(issue.Has("TEMP.EXE"));
  EXPECT_FALSE(issue.Has("SWAP.QDR"));
  EXPECT_EQ(ui::TextModeActive, !IsRip(c.interface));
  // Starts false, so the check below passes only if LitItems really reports the other items as
  // normal.
  bool othersNormal = false;
  EXPECT_EQ(LitItems(c.interface, shell::ArtworkCategory, &othersNormal), std::vector<int>{c.item})
      << "the popup's highlight is back";
  EXPECT_TRUE(othersNormal);
  if (!IsRip(c.interface)) {
    EXPECT_EQ(Look(), before) << "menu, popup and highlight cell for cell";
  } else {
    EXPECT_EQ(video::Mode(), video::ModeEga);
    for (int n = 1; n <= shell::CategoryCount; ++n) {
      const shell::LabelPosition at = shell::LabelPos[c.interface][n];
      // Labels the popup may cover are skipped, taking 16 pixels as the least width and the
      // height. A label at x 400, y 80 reaches y 96, past the popup's top at 90, and is skipped;
      // one at x 100 ends at 116, left of 280, and is checked.
      if (at.rowOrY + 16 >= 90 && at.rowOrY <= 144 && at.columnOrX + 16 >= 280)
        continue;  // under the popup
      EXPECT_EQ(LabelShown(c.interface, n), shell::LabelColour[c.interface].normal) << n;
    }
    EXPECT_EQ(Px(280, 90), 15) << "the popup's white frame";
    EXPECT_EQ(Px(600, 144), 15);
    EXPECT_EQ(Px(286, 96), 0) << "and its black inside";
  }
  // The popup goes on: Esc closes it and the main menu reads keys again.
  ASSERT_TRUE(session.Press(KeyEsc));
}

INSTANTIATE_TEST_SUITE_P(EachInterface, ArtworkFromTheMenu,
                         testing::Values(Case{1, 1}, Case{1, 2}, Case{2, 1}, Case{3, 2}, Case{4, 1},
                                         Case{4, 2}, Case{5, 2}, Case{1, 2, false},
                                         Case{5, 1, false}),
                         [](const auto& info) {
                           // The suffix keeps Case{1, 2} and Case{1, 2, false} apart, since test
                           // names must be unique: Interface1Item2 and Interface1Item2SwapFile.
                           return "Interface" + std::to_string(info.param.interface) + "Item" +
                                  std::to_string(info.param.item) +
                                  (info.param.expandedMemory ? "" : "SwapFile");
                         });

// When the viewer cannot run, nothing shows and the menu is back at once.
struct Refusal {
  // Becomes the test's name, so it may hold only letters, digits and underscores.
  const char* what;
  // Changes the issue's files before the session is made. Either function may be null, and the
  // test checks before calling, because calling an empty std::function throws.
  std::function<void(const IssueCopy&)> onHost;
  std::function<void()> onMachine;  // before the reader starts
};

class ArtworkFromTheMenuRefused : public testing::TestWithParam<Refusal> {};

TEST_P(ArtworkFromTheMenuRefused, ShowsNothingAndTheMenuIsBack) {
  const Refusal r = GetParam();
  // One text and one RIP interface, each with a fresh copy of the issue, so nothing left by the
  // first run can affect the second.
  for (int interface : {1, 4}) {
    IssueCopy issue;
    QDR_NEED_ISSUE(issue);
    if (r.onHost) r.onHost(issue);
    harness::SessionOptions options;
    options.directory = issue.dir.path();
    // The reference to r is good for the whole session, as r is declared outside the loop.
    options.program = [interface, &r] {
      if (r.onMachine) r.onMachine();
      MenusIn(interface)();
    };
    harness::Session session(options);
    ASSERT_TRUE(session.RunUntilKeyWait());
    for (uint16_t key : {KeyDown, KeyDown, KeyDown, KeyDown, KeyEnter})
      ASSERT_TRUE(session.Press(key));
    const Picture before = Look();
    ASSERT_TRUE(session.Press(KeyEnter));
    EXPECT_NE(video::Mode(), video::ModeVga256) << "the next key wait is the popup's";
    EXPECT_EQ(LitItems(interface, shell::ArtworkCategory), std::vector<int>{1});
    if (!IsRip(interface)) {
      EXPECT_EQ(Look(), before);
    }
    EXPECT_TRUE(issue.Has("QDR1.DAT"));
    EXPECT_FALSE(issue.Has("TEMP.EXE"));
    EXPECT_FALSE(issue.Has("SWAP.QDR"));
    ASSERT_TRUE(session.Press(KeyEsc)) << "the popup goes on reading keys";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArtworkFromTheMenuRefused,
    testing::Values(
        Refusal{"DisketteWithoutExpandedMemory", nullptr,
                [] {
                  // Lack of expanded memory alone is not enough for a refusal: the launch then
                  // swaps to a file, as Case{1, 2, false} shows. The diskette as current drive is
                  // what makes the difference.
                  machine::ems::Reset(0);
                  machine::dos::PlaceDirectoryOn('A', machine::dos::DriveKind::Diskette);
                  // DOS counts drives from 0, so this is drive A, placed on the line before.
                  machine::dos::SetCurrentDrive(0);
                }},
        Refusal{"ComspecUnset", nullptr,
                [] { machine::dos::SetEnvironmentVariable("COMSPEC", ""); }},
        Refusal{"ViewerFileNotAProgram",
                [](const IssueCopy& i) { i.dir.Write("QDR1.DAT", "not a program\r\n"); }, nullptr}),
    [](const auto& info) { return std::string(info.param.what); });

// The reader as a person runs it headless: one snapshot, at the viewer's key wait, is the
// picture in mode 13h; the next one is the menu with its popup again.
TEST(ArtworkHeadless, TheLauncherShowsThePictureInModeThirteen) {
  IssueCopy issue;
  QDR_NEED_ISSUE(issue);
  // The second Enter after the four Downs starts item 1 and the Space after it closes the picture.
  // The remaining keys leave the reader, which is why the status is 0.
  const auto run = harness::RunProgram(
      "quandrelle", {"-C", issue.dir.path().string(), "--display=headless", "--keys",
                     "Space,Enter,Down,Down,Down,Down,Enter,Enter,Space,Esc,Esc,Y,Space",
                     "--snapshot", (issue.dir.path() / "snap").string()});
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<int> pictures;
  // Snapshots are numbered from 1 without gaps, so the first missing text file ends the search.
  for (int n = 1; std::filesystem::exists(issue / (Numbered(n) + ".txt")); ++n) {
    if (issue.dir.Read(Numbered(n) + ".txt") == "graphics 320x200\n") pictures.push_back(n);
  }
  ASSERT_EQ(pictures.size(), 1u);
  frontend::Image image;
  ASSERT_TRUE(frontend::ReadPng(issue / (Numbered(pictures[0]) + ".png"), image));
  const launchtest::Picture picture = launchtest::DecodePcxFile(issue / "QDR2.DAT");
  // Samples the pixel at x 160, y 100: its index 32160 holds a colour number, and each colour
  // takes three palette bytes.
  const uint8_t* rgb = &picture.palette[picture.pixels[100 * 320 + 160] * 3];
  // The snapshot is 640x480, so x doubles to 320 and y grows 2.4 times to 240; one more row stays
  // inside the same pixel. Colours are compared in the six bits the VGA palette keeps: shifting by
  // 18 drops red's low two bits.
  EXPECT_EQ(image.At(320, 241) >> 18 & 0x3F, rgb[0] >> 2u);
  EXPECT_EQ(image.At(320, 241) >> 10 & 0x3F, rgb[1] >> 2u);
  EXPECT_EQ(image.At(320, 241) >> 2 & 0x3F, rgb[2] >> 2u);
  EXPECT_NE(issue.dir.Read(Numbered(pictures[0] + 1) + ".txt").find("Harbor Dusk (VGA)"),
            std::string::npos);
  EXPECT_TRUE(issue.Has("QDR1.DAT"));
  EXPECT_FALSE(issue.Has("TEMP.EXE"));
}

}  // namespace

// The host ends the run while the picture is up (the key list used up here; a closed window
// or a hang-up alike): the viewer's file gets its name back, so the issue still starts.
TEST(ArtworkHeadless, EndingTheRunDuringThePictureKeepsTheIssueWhole) {
  IssueCopy issue;
  QDR_NEED_ISSUE(issue);
  // The same keys as above, but the list stops at the Enter that starts the viewer, so the run
  // ends at the picture's key wait.
  const auto run =
      harness::RunProgram("quandrelle", {"-C", issue.dir.path().string(), "--display=headless",
                                         "--keys", "Space,Enter,Down,Down,Down,Down,Enter,Enter"});
  // 120 is the status of a run that ended because its keys were used up, which shows that the
  // reader did not leave by itself.
  EXPECT_EQ(run.status, 120) << run.err;
  // While the picture is up the viewer's file is called TEMP.EXE, so both names are checked.
  EXPECT_TRUE(issue.Has("QDR1.DAT"));
  EXPECT_FALSE(issue.Has("TEMP.EXE"));
}
