#include "machine/keyboard.h"

#include <gtest/gtest.h>

#include "harness/on_machine.h"
#include "machine/clock.h"

namespace {

namespace keyboard = machine::keyboard;

TEST(Keyboard, FunctionZeroViewOfEnhancedCodes) {
  harness::OnMachine([] {
    for (uint16_t code : {0x48E0, 0xE00D, 0x8500, 0x0EF0, 0x1E61}) keyboard::Inject(code);
    EXPECT_EQ(keyboard::Read(), 0x4800);  // grey Up
    EXPECT_EQ(keyboard::Read(), 0x1C0D);  // keypad Enter
    EXPECT_EQ(keyboard::Read(), 0x1E61);  // F11 and Alt-Backspace were skipped
  });
}

TEST(Keyboard, PollingASecondWithoutAKeyCountsAsAWait) {
  const auto run = harness::OnMachine(
      [] {
        const uint64_t start = machine::clock::NowMicros();
        while (!keyboard::Peek()) {
        }
        EXPECT_GE(machine::clock::NowMicros() - start, 1000000u);
        EXPECT_EQ(keyboard::Read(), 0x011B);
      },
      {}, {0x011B});
  EXPECT_EQ(run.keyWaits, 1);
  EXPECT_EQ(run.exitCode, 0);
}

}  // namespace
