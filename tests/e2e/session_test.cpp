// Whole runs of the reader on the sample issue, driven the way a person would drive it.
#include <gtest/gtest.h>

#include "harness/session.h"
#include "machine/video.h"

namespace {

harness::SessionOptions In(const std::filesystem::path& directory) {
  harness::SessionOptions options;
  options.directory = directory;
  return options;
}

TEST(Session, OpeningSceneOfTheSampleIssue) {
  const auto issue = harness::SampleIssueDir();
  ASSERT_FALSE(issue.empty()) << "the default build lays out the sample issue";
  for (int run = 0; run < 2; ++run) {  // sessions follow one another in one process
    harness::Session session(In(issue));
    ASSERT_TRUE(session.RunUntilKeyWait());
    // The scene waits on the graphics screen, in the colours a mode set loads after the fade.
    const auto& video = session.Video();
    EXPECT_EQ(video.mode, machine::video::ModeEga);
    EXPECT_EQ(video.dac, machine::video::DefaultDac(machine::video::ModeEga));
    const frontend::Image screen = session.Screen();
    ASSERT_EQ(screen.width, 640);
    int black = 0;
    for (uint32_t pixel : screen.pixels) black += pixel == 0xFF000000u;
    EXPECT_LT(black, 640 * 350 / 2) << "the opening picture fills the screen";
    EXPECT_EQ(session.Stdout(), "");  // registrations and start-up are silent

    // A key: the picture stretches away and the screen is text again.
    EXPECT_TRUE(session.Press(0x3920));
    EXPECT_EQ(session.Video().mode, machine::video::ModeText);
    EXPECT_EQ(session.Video().crtc[9], 0x4F);
  }
}

TEST(Session, MissingFilesEndBeforeAnyKey) {
  harness::TempDir dir;
  harness::Session session(In(dir.path()));
  EXPECT_FALSE(session.RunUntilKeyWait());
  EXPECT_EQ(session.ExitCode(), 0);
  EXPECT_EQ(session.Row(3).substr(0, 25), "files seem to be missing.");
  EXPECT_EQ(session.Attr(2, 1), 0x07);
}

}  // namespace
