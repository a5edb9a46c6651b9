#include "machine/keyboard.h"

#include <gtest/gtest.h>

#include <vector>

#include "harness/on_machine.h"
#include "machine/clock.h"
#include "machine/host/keyboard.h"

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

// The ring holds 16 words, and one always stays free so that a full ring differs from an
// empty one: 15 keys fit, wherever in the ring the head stands.
TEST(Keyboard, TheRingKeepsFifteenKeysAndDropsTheSixteenth) {
  const struct {
    const char* how;
    bool (*put)(uint16_t code);  // false when the key was refused
  } ways[] = {
      {"INT 16h function 05h", keyboard::Store},
      {"the keyboard interrupt",
       [](uint16_t code) {
         keyboard::Inject(code);
         return true;  // the interrupt drops what does not fit
       }},
  };
  for (const auto& way : ways) {
    for (const int takenBefore : {0, 1, 7, 15, 16}) {
      harness::OnMachine([&] {
        // Moves the head on, so that the 15 keys wrap around the end of the ring.
        for (int i = 0; i < takenBefore; ++i) {
          ASSERT_TRUE(keyboard::Store(0x3920));
          keyboard::Read();
        }
        int refused = 0;
        for (uint16_t n = 0; n < 16; ++n) refused += way.put(0x1E61 + n) ? 0 : 1;
        std::vector<uint16_t> kept;
        uint16_t code;
        while (keyboard::Peek(&code)) kept.push_back(keyboard::Read());
        std::vector<uint16_t> first15;
        for (uint16_t n = 0; n < 15; ++n) first15.push_back(0x1E61 + n);
        EXPECT_EQ(kept, first15) << way.how << ", " << takenBefore << " taken before";
        if (way.put == keyboard::Store) {
          EXPECT_EQ(refused, 1) << takenBefore << " taken before";
        }
      });
    }
  }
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
