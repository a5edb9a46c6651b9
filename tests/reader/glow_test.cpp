// The colour drift's step rule and the one-entry DAC write.
#include "reader/glow.h"

#include <gtest/gtest.h>

#include "harness/on_machine.h"
#include "machine/clock.h"
#include "machine/host/clock.h"
#include "machine/video.h"

namespace {

TEST(Glow, EachComponentMovesOneUnitOrDrawsANewTarget) {
  harness::OnMachine([] {
    reader::GlowColour = {10, 40, 20};
    reader::GlowTarget = {12, 30, 20};
    reader::GlowStep();
    EXPECT_EQ(reader::GlowColour, (reader::GlowRgb{11, 39, 20}));
    EXPECT_EQ(reader::GlowTarget[0], 12);
    EXPECT_EQ(reader::GlowTarget[1], 30);
    EXPECT_LE(reader::GlowTarget[2], 62);  // arrived: a new target, the colour stays

    // Many steps never leave 0..63, and targets stay within 0..62.
    reader::StartGlow();
    EXPECT_EQ(reader::GlowColour, (reader::GlowRgb{63, 63, 63}));
    for (int i = 0; i < 5000; ++i) {
      reader::GlowStep();
      for (int c = 0; c < 3; ++c) {
        ASSERT_LE(reader::GlowColour[c], 63);
        ASSERT_LE(reader::GlowTarget[c], 62);
      }
    }
  });
}

TEST(Glow, SetDacEntryWaitsForTheRetraceAndWritesOneEntry) {
  harness::OnMachine([] {
    const auto before = machine::video::Current().dac;
    const uint64_t frames = machine::clock::FrameCount();
    reader::SetDacEntry(2, 1, 2, 3);
    EXPECT_GE(machine::clock::FrameCount(), frames + 1);
    auto want = before;
    want[6] = 1, want[7] = 2, want[8] = 3;
    EXPECT_EQ(machine::video::Current().dac, want);
  });
}

}  // namespace
