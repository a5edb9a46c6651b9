#include "frontend/sdl/sdl_view.h"

#include <gtest/gtest.h>

#include <vector>

#include "frontend/sdl/sdl_speaker.h"

namespace {

using frontend::FitView;
using frontend::ViewRect;

TEST(SdlView, RastersKeepTheMonitorShape) {
  const ViewRect text = frontend::DisplayShape(720, 400);
  EXPECT_EQ(text.width, 720);
  EXPECT_EQ(text.height, 400);
  const ViewRect ega = frontend::DisplayShape(640, 350);
  EXPECT_EQ(ega.width, 640);
  EXPECT_EQ(ega.height, 480);
  const ViewRect vga = frontend::DisplayShape(640, 400);
  EXPECT_EQ(vga.height, 480);
}

TEST(SdlView, FitsWholeStepsCentredOrSmoothly) {
  const ViewRect text{0, 0, 720, 400}, graphics{0, 0, 640, 480};
  const struct {
    ViewRect shape;
    int outputWidth, outputHeight;
    bool smooth;
    ViewRect view;
  } cases[] = {
      {text, 1440, 960, false, {0, 80, 1440, 800}},  // the window opens at this size
      {graphics, 1440, 960, false, {80, 0, 1280, 960}},
      {text, 1439, 960, false, {359, 280, 720, 400}},  // one pixel short of 2: back to 1
      {text, 2000, 900, false, {280, 50, 1440, 800}},
      {text, 1920, 1080, true, {0, 6, 1920, 1067}},  // smooth fills one side
      {graphics, 1920, 1080, true, {240, 0, 1440, 1080}},
      {text, 500, 300, false, {0, 11, 500, 278}},  // smaller than one step: shrunk
      {graphics, 0, 480, false, {0, 0, 0, 0}},     // minimised
  };
  for (const auto& c : cases) {
    const ViewRect view = FitView(c.shape, c.outputWidth, c.outputHeight, c.smooth);
    EXPECT_EQ(view.x, c.view.x) << c.outputWidth << "x" << c.outputHeight;
    EXPECT_EQ(view.y, c.view.y) << c.outputWidth << "x" << c.outputHeight;
    EXPECT_EQ(view.width, c.view.width) << c.outputWidth << "x" << c.outputHeight;
    EXPECT_EQ(view.height, c.view.height) << c.outputWidth << "x" << c.outputHeight;
  }
}

TEST(SdlSpeaker, SquareWaveHasTheToneFrequency) {
  std::vector<int16_t> samples(800);
  double phase = 0;
  frontend::FillSquareWave(samples.data(), static_cast<int>(samples.size()), 1000, 8000, phase);
  int rises = 0, high = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    if (samples[i] > 0) ++high;
    if (i > 0 && samples[i - 1] <= 0 && samples[i] > 0) ++rises;
  }
  EXPECT_EQ(rises, 99);  // 100 periods in 0.1 s; the first starts high
  EXPECT_EQ(high, 400);

  // The wave continues across blocks without a jump in phase.
  std::vector<int16_t> first(30), second(30), whole(60);
  double a = 0, b = 0;
  frontend::FillSquareWave(first.data(), 30, 440, 8000, a);
  frontend::FillSquareWave(second.data(), 30, 440, 8000, a);
  frontend::FillSquareWave(whole.data(), 60, 440, 8000, b);
  first.insert(first.end(), second.begin(), second.end());
  EXPECT_EQ(first, whole);

  // Silence, and tones the sample rate cannot carry.
  for (uint32_t hz : {0u, 30000u}) {
    phase = 0.3;
    frontend::FillSquareWave(samples.data(), 100, hz, 48000, phase);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(samples[i], 0) << hz;
  }
}

}  // namespace
