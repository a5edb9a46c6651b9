// The built-in screens as a person sees them: bright backgrounds stay steady while the
// display's blink runs.
#include <gtest/gtest.h>

#include <cstdlib>

#include "frontend/png.h"
#include "harness/session.h"
#include "machine/graphics/graph.h"
#include "machine/video.h"
#include "rip/scene_graphics.h"
#include "shell/chooser.h"
#include "shell/startup.h"
#include "textscreen/screens.h"
#include "textscreen/strings.h"
#include "textscreen/textscreen.h"
#include "ui/state.h"

namespace {

constexpr uint64_t BlinkShownFrame = 0, BlinkHiddenFrame = 16;  // blink phases, cursor on in both

// Shows an image through the text services right after start-up, and waits.
harness::SessionOptions ShowingImage(const std::filesystem::path& directory,
                                     const textscreen::TextScreenImage& image,
                                     bool& blinkingBefore) {
  harness::SessionOptions options;
  options.directory = directory;
  options.program = [&image, &blinkingBefore] {
    textscreen::InitTextScreen();
    blinkingBefore = machine::video::BlinkEnabled();
    textscreen::ShowScreenImage(image);
    textscreen::ReadKeyCode();
  };
  return options;
}

// Every pixel of the 9x16 cell at (row, column), 1-based, has the given colour.
bool CellIsAll(const frontend::Image& screen, int row, int column, uint32_t colour) {
  for (int y = (row - 1) * 16; y < row * 16; ++y)
    for (int x = (column - 1) * 9; x < column * 9; ++x)
      if (screen.At(x, y) != colour) return false;
  return true;
}

void SaveForLooking(const frontend::Image& image, const std::string& name) {
  if (const char* dir = std::getenv("QDR_SHOT_DIR"))
    frontend::WritePng(std::filesystem::path(dir) / name, image);
}

// The screen the session waits on looks the same in both blink phases, its blank cells with
// bit 7 show their bright background, and with blinking on the same screen would blink.
// Returns the number of cells with bit 7.
int ExpectSteadyBrightBackgrounds(const harness::Session& session, const std::string& name) {
  const machine::video::State& video = session.Video();
  EXPECT_FALSE(machine::video::BlinkEnabled()) << name;
  const frontend::Image shown = session.Screen(BlinkShownFrame);
  const frontend::Image hidden = session.Screen(BlinkHiddenFrame);
  SaveForLooking(shown, name + "-blink-shown.png");
  SaveForLooking(hidden, name + "-blink-hidden.png");
  EXPECT_TRUE(shown.pixels == hidden.pixels) << name << ": some cells blink";

  int brightCells = 0, checkedBlanks = 0, notBright = 0;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const uint8_t attr = session.Attr(row, column);
      if ((attr & 0x80) == 0) continue;
      ++brightCells;
      if (session.Char(row, column) != ' ') continue;
      ++checkedBlanks;
      const uint32_t bright = frontend::IndexColour(video, attr >> 4);
      if (!CellIsAll(shown, row, column, bright)) ++notBright;
    }
  }
  EXPECT_GT(checkedBlanks, 100) << name;
  EXPECT_EQ(notBright, 0) << name << ": blank cells with bit 7 not on their bright background";

  // The same cells with blinking left on lose their characters in the hidden phase.
  machine::video::State blinking = video;
  blinking.modeControl |= 0x08;
  frontend::Image blinkShown, blinkHidden;
  frontend::RenderDisplay(blinking, BlinkShownFrame, blinkShown);
  frontend::RenderDisplay(blinking, BlinkHiddenFrame, blinkHidden);
  SaveForLooking(blinkHidden, name + "-blinking-hidden.png");
  EXPECT_FALSE(blinkShown.pixels == blinkHidden.pixels) << name;
  EXPECT_FALSE(blinkShown.pixels == shown.pixels) << name;
  return brightCells;
}

TEST(BuiltInScreens, ShownImageKeepsBrightBackgroundsSteadyAcrossBlinkPhases) {
  harness::TempDir dir;
  bool blinkingBefore = false;
  harness::Session session(ShowingImage(dir.path(), textscreen::ChooserScreen, blinkingBefore));
  ASSERT_TRUE(session.RunUntilKeyWait());
  EXPECT_TRUE(blinkingBefore) << "the mode set leaves blinking on";
  EXPECT_EQ(ExpectSteadyBrightBackgrounds(session, "image"), 175);
}

TEST(BuiltInScreens, ChooserKeepsBrightBackgroundsSteadyAcrossBlinkPhases) {
  const auto issue = harness::SampleIssueDir();
  ASSERT_FALSE(issue.empty()) << "the sample issue was not built";
  harness::SessionOptions options;
  options.directory = issue;
  options.program = [] {  // the start-up services, then the chooser as the shell runs it
    shell::StartServices();
    shell::ChooseInterface();
  };
  harness::Session session(options);
  ASSERT_TRUE(session.RunUntilKeyWait());
  ASSERT_EQ(session.Row(13).substr(2, 4), "Use ");
  EXPECT_GT(ExpectSteadyBrightBackgrounds(session, "chooser"), 100);
}

}  // namespace
