#include "frontend/sdl/sdl_view.h"

#include <gtest/gtest.h>

#include <vector>

#include "frontend/sdl/sdl_speaker.h"

namespace {

using frontend::FitView;
using frontend::ViewRect;

TEST(SdlView, TextAndGraphicsBothShowAtFourToThree) {
  const struct {
    int width, height;
    ViewRect shape;
  } cases[] = {
      {720, 400, {0, 0, 720, 540}},  // text, 9-dot cells
      {640, 350, {0, 0, 640, 480}},  // mode 10h
      {640, 400, {0, 0, 640, 480}},  // mode 13h, pixels doubled
  };
  for (const auto& c : cases) {
    const ViewRect shape = frontend::DisplayShape(c.width, c.height);
    EXPECT_EQ(shape.width, c.shape.width) << c.width << "x" << c.height;
    EXPECT_EQ(shape.height, c.shape.height) << c.width << "x" << c.height;
  }
}

TEST(SdlView, FitsWholeStepsCentredOrSmoothly) {
  const ViewRect text{0, 0, 720, 540}, graphics{0, 0, 640, 480};
  const struct {
    ViewRect shape;
    int outputWidth, outputHeight;
    bool smooth;
    ViewRect view;
  } cases[] = {
      {text, 720, 540, false, {0, 0, 720, 540}},  // the first window on a small desktop
      {graphics, 720, 540, false, {40, 30, 640, 480}},
      {text, 1440, 1080, false, {0, 0, 1440, 1080}},
      {graphics, 1440, 1080, false, {80, 60, 1280, 960}},
      {text, 1439, 1080, false, {359, 270, 720, 540}},  // one pixel short of 2: back to 1
      {text, 2000, 900, false, {640, 180, 720, 540}},
      {text, 1920, 1080, false, {240, 0, 1440, 1080}},  // fullscreen
      {text, 1920, 1080, true, {240, 0, 1440, 1080}},   // smooth fills one side
      {graphics, 1920, 1200, true, {160, 0, 1600, 1200}},
      {text, 500, 300, false, {50, 0, 400, 300}},  // smaller than one step: shrunk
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
