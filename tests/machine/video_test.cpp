// The adapter as a run finds it and as a mode set leaves it, whatever came before.
#include "machine/video.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "harness/on_machine.h"

namespace {

namespace video = machine::video;

// Every register and every byte of memory: a run starts on the display the first run of
// the process found, however the last one left it.
TEST(Video, EveryRunStartsOnTheSameDisplay) {
  auto first = std::make_unique<video::State>(), second = std::make_unique<video::State>();
  harness::OnMachine([&] {
    *first = video::Current();
    std::memset(static_cast<void*>(&video::Current()), 0xA5, sizeof(video::State));
  });
  harness::OnMachine([&] { *second = video::Current(); });
  EXPECT_EQ(std::memcmp(first.get(), second.get(), sizeof(video::State)), 0);
  EXPECT_EQ(second->mode, video::ModeText);
  EXPECT_EQ(second->dac, video::DefaultDac(video::ModeText));
  for (size_t i = 0; i < second->text.size(); i += 2) {
    ASSERT_EQ(second->text[i], 0x20) << i;
    ASSERT_EQ(second->text[i + 1], 0x07) << i;
  }
  for (const auto& plane : second->planes)
    for (uint8_t byte : plane) ASSERT_EQ(byte, 0);
  for (uint8_t byte : second->linear) ASSERT_EQ(byte, 0);
  EXPECT_EQ(second->speakerHz, 0);
}

// A mode set clears its mode's memory unless asked to keep it.
TEST(Video, AModeSetClearsItsMemoryUnlessItKeepsIt) {
  harness::OnMachine([] {
    for (const uint8_t mode : {video::ModeEga, video::ModeVga256}) {
      SCOPED_TRACE(static_cast<int>(mode));
      video::SetMode(mode);
      uint8_t* memory = mode == video::ModeEga ? video::Plane(3) : video::LinearMemory();
      memory[1000] = 0x5A;
      video::SetMode(mode, true);
      EXPECT_EQ(memory[1000], 0x5A);
      video::SetMode(mode);
      EXPECT_EQ(memory[1000], 0);
    }
  });
}

}  // namespace
