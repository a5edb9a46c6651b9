/*
 * Checks the palette block, fade and scan-line routines by running them on the emulated machine
 * and then reading its DAC, frame counter and CRTC register directly. A palette is a flat array of
 * components, three to a colour, so colour n starts at index 3n. The fades are judged both by
 * their end state and by how many display frames they take, which makes their timing part of what
 * is tested.
 */
#include "rip/vga.h"

#include <gtest/gtest.h>

#include "harness/on_machine.h"
#include "machine/clock.h"
#include "machine/host/clock.h"
#include "machine/host/run.h"
#include "machine/video.h"

namespace {

using harness::OnMachine;
using rip::DacPalette;

// Components climb 0 to 63 and start again, so index 63 holds 63 and index 64 holds 0.
DacPalette Ramp() {
  DacPalette p;
  for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>(i % 64);
  return p;
}

TEST(Dac, BlockRoundTripAndCountZero) {
  OnMachine([] {
    const DacPalette written = Ramp();
    rip::SetDacBlock(0, 256, written.data());
    DacPalette read{};
    rip::GetDacBlock(0, 256, read.data());
    EXPECT_EQ(read, written);

    // 0xAA is above any value in the ramp, so a stray write would show.
    DacPalette untouched;
    untouched.fill(0xAA);
    rip::GetDacBlock(0, 0, untouched.data());
    EXPECT_EQ(untouched[0], 0xAA);
    rip::SetDacBlock(5, 0, untouched.data());
    EXPECT_EQ(machine::video::Current().dac[15], written[15]);

    const uint8_t two[3] = {1, 2, 3};
    // Colour 2 covers components 6 to 8.
    rip::SetDacBlock(2, 1, two);
    EXPECT_EQ(machine::video::Current().dac[6], 1);
    EXPECT_EQ(machine::video::Current().dac[8], 3);
  });
}

TEST(Fade, OutTakes63FramesAndLeavesZeros) {
  OnMachine([] {
    DacPalette palette = Ramp();
    const uint64_t start = machine::clock::FrameCount();
    rip::FadeOutPalette(palette);
    EXPECT_EQ(machine::clock::FrameCount() - start, 63u);
    EXPECT_EQ(palette, DacPalette{});
    EXPECT_EQ(machine::video::Current().dac, DacPalette{});
    // A palette that is already black still takes 63 frames: the length does not depend on the
    // contents.
    DacPalette black{};
    const uint64_t again = machine::clock::FrameCount();
    rip::FadeOutPalette(black);
    EXPECT_EQ(machine::clock::FrameCount() - again, 63u);
    EXPECT_EQ(black, DacPalette{});
  });
}

TEST(Fade, InTakes64FramesNeverLowersAndKeepsTheTarget) {
  OnMachine([] {
    DacPalette start{};
    start[3] = 50;  // above its target: stays above
    rip::SetDacBlock(0, 256, start.data());
    DacPalette target = Ramp();
    const DacPalette targetCopy = target;
    const uint64_t before = machine::clock::FrameCount();
    rip::FadeInPalette(target);
    EXPECT_EQ(machine::clock::FrameCount() - before, 64u);
    EXPECT_EQ(target, targetCopy);
    const auto& dac = machine::video::Current().dac;
    EXPECT_EQ(dac[3], 50);
    EXPECT_EQ(dac[63], 63);
    EXPECT_EQ(dac[64], targetCopy[64]);
  });
}

TEST(Fade, OneStepPerDisplayFrameWithTheComponentPath) {
  // Sample the DAC at every frame through the host's present hook.
  std::vector<std::array<uint8_t, 3>> seen;
  machine::Host host;
  host.present = [&] {
    const auto& dac = machine::video::Current().dac;
    seen.push_back({dac[0], dac[1], dac[2]});
  };
  machine::Run({}, host, [] {
    DacPalette p{};
    p[0] = 63;
    p[1] = 40;  // stays for 23 steps, then falls by one a step
    rip::FadeOutPalette(p);
  });
  // Each step waits for a retrace, so frame k shows the colours of step k - 1.
  ASSERT_EQ(seen.size(), 63u);
  // Frame 0 comes before the first step. Frame 24 has threshold 40, so the second component first
  // drops there, to 39; the last frame, 62, still shows 1.
  for (int k = 1; k < 63; ++k) {
    const int threshold = 63 - (k - 1);
    EXPECT_EQ(seen[k][0], threshold - 1) << k;
    EXPECT_EQ(seen[k][1], std::min(40, threshold - 1)) << k;
    EXPECT_EQ(seen[k][2], 0) << k;
  }
}

// Bits 0-4 hold the last scan line of a character row; the 0x40 above them must survive each
// change.
TEST(MaxScanLine, KeepsTheHighBitsAndSetsTheLines) {
  OnMachine([] {
    EXPECT_EQ(machine::video::ReadCrtc(9), 0x4F);
    rip::SetMaxScanLine(1);
    EXPECT_EQ(machine::video::ReadCrtc(9), 0x41);
    rip::SetMaxScanLine(15);
    EXPECT_EQ(machine::video::ReadCrtc(9), 0x4F);
  });
}

}  // namespace
