// Entering and leaving the graphics screen around a scene.
#include <gtest/gtest.h>

#include <algorithm>

#include "machine/clock.h"
#include "scene_run.h"
#include "shell/opening_scene.h"
#include "shell/palettes.h"

namespace {

using riptest::RunScene;

TEST(SceneGraphics, RegistrationOfTheLinkedResourcesIsSilent) {
  std::string output;
  machine::Host host;
  // Whatever the program prints is collected here, so the empty string expected below means that
  // start-up printed nothing.
  host.stdoutEcho = [&output](std::string_view bytes) { output.append(bytes); };
  machine::Run({}, host, [] { rip::StartSceneServices(); });
  EXPECT_EQ(output, "");
}

TEST(SceneGraphics, FailedStartReportsTwoLinesTakesOneKeyAndOpensNoFile) {
  riptest::SceneOptions options;
  options.registerGraphics = false;  // no driver: InitGraph cannot start
  options.writeFile = false;         // opening the scene would stop the run
  options.interactive = true;
  riptest::SceneRun run = RunScene("", options);
  EXPECT_EQ(run.exitCode, 0);
  // rfind with position 0 matches at the start only, so nothing may come before the error message.
  EXPECT_EQ(run.output.rfind("Graphics error : ", 0), 0u) << run.output;
  EXPECT_NE(run.output.find("\r\nDisplay aborted...\r\n"), std::string::npos) << run.output;
  EXPECT_EQ(run.keyWaits, 1);
  EXPECT_EQ(run.videoMode, machine::video::ModeText);
}

TEST(SceneGraphics, EachSceneStartsFromTheDefaultState) {
  // Pixel, bar, line and text each depend on settings that the first scene changes, so a setting
  // carried over would show in the picture.
  const std::string second = "!|X0101|B0A0A1414|L00003232|@2828text";
  // The reference: the same scene in a run of its own, with no scene before it.
  riptest::SceneRun alone = RunScene(second);
  riptest::SceneDirectory directory;
  directory.Write("first.rip",
                  "!|c0C|S020E|W01|=01000003|Y02010400|m6464|Q0102030405060708090A0B0C0D0E0F00");
  directory.Write("second.rip", second);
  machine::Config config;
  config.directory = directory.path;
  riptest::Screen after;
  machine::Run(config, {}, [&after] {
    rip::StartSceneServices();
    rip::ShowRipScene("first.rip", 100, false);  // left on the screen, library initialised
    rip::ShowRipScene("second.rip", 100, false);
    // The screen is taken inside the run, straight after the second scene.
    after = riptest::TakeScreen();
  });
  EXPECT_EQ(after, alone.screen);
  // Guards against two equal but empty screens: something must be drawn in colour 15, the default.
  EXPECT_GT(riptest::CountColour(alone.screen, 15), 0);
}

TEST(SceneGraphics, StretchTakesTwentyFiveStepsThenClosesToText) {
  // The maximum scan line, the low five bits of CRTC register 9, at each frame presented in EGA
  // mode. Frames shown after the return to text are left out by the mode check.
  std::vector<uint8_t> seen;
  uint64_t elapsed = 0;
  machine::Host host;
  host.present = [&seen] {
    if (machine::video::Mode() == machine::video::ModeEga)
      seen.push_back(machine::video::ReadCrtc(9) & 0x1F);
  };
  uint8_t modeAfter = 0, scanLineAfter = 0;
  machine::Run({}, host, [&] {
    rip::StartSceneServices();
    ASSERT_EQ(rip::EnterSceneGraphics(), 0);
    // Drops the frames presented while graphics was being entered, so the list covers the stretch
    // alone.
    seen.clear();
    uint64_t start = machine::clock::NowMicros();
    rip::StretchAndCloseGraphics();
    elapsed = machine::clock::NowMicros() - start;
    modeAfter = machine::video::Mode();
    scanLineAfter = machine::video::ReadCrtc(9) & 0x1F;
  });
  ASSERT_FALSE(seen.empty());
  // Equal neighbours are allowed, since several frames can be presented during one step.
  for (size_t k = 1; k < seen.size(); k++) EXPECT_LE(seen[k - 1], seen[k]);
  EXPECT_EQ(seen.back(), 25);
  // Twenty-five steps of about 25 ms: at least 600 ms, allowing 1 ms less a step, and under 725
  // ms, allowing 100 ms for the rest.
  EXPECT_GE(elapsed, 25u * 24 * 1000);  // DelayMs is as exact as its calibration
  EXPECT_LT(elapsed, 25u * 25 * 1000 + 100 * 1000);
  EXPECT_EQ(modeAfter, machine::video::ModeText);
  // Text characters are 16 scan lines high, numbered 0 to 15.
  EXPECT_EQ(scanLineAfter, 15);
}

TEST(SceneGraphics, OpeningSceneFadesThenShowsQdr4Interactively) {
  riptest::SceneDirectory directory;
  directory.Write("QDR4.DAT", "!|c0C|X0101");
  machine::Config config;
  config.directory = directory.path;
  int keyWaits = 0;
  bool pixelSeen = false;
  machine::Host host;
  // Called while the scene waits for its key, when the picture is still up. The pixel is checked
  // here because the screen may be gone once the scene returns; the injected Enter then ends the
  // wait.
  host.keyWait = [&] {
    keyWaits++;
    pixelSeen = machine::video::Mode() == machine::video::ModeEga && graphics::GetPixel(1, 1) == 12;
    machine::keyboard::Inject(textscreen::KeyEnter);
  };
  uint64_t elapsed = 0;
  bool paletteBlack = false;
  machine::Run(config, host, [&] {
    rip::StartSceneServices();
    // 0x3F is 63, the brightest 6-bit palette level, so a fade by one level a frame needs 63
    // frames to reach black. That is the least time expected below.
    shell::WorkPalette.fill(0x3F);
    uint64_t start = machine::clock::NowMicros();
    shell::ShowOpeningScene();
    elapsed = machine::clock::NowMicros() - start;
    paletteBlack = std::all_of(shell::WorkPalette.begin(), shell::WorkPalette.end(),
                               [](uint8_t c) { return c == 0; });
  });
  EXPECT_EQ(keyWaits, 1);
  EXPECT_TRUE(pixelSeen);
  EXPECT_TRUE(paletteBlack);
  EXPECT_GE(elapsed, 63 * machine::clock::FrameMicros);  // the fade, before the scene
}

}  // namespace
