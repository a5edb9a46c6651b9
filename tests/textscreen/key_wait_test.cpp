// Headless key feeding: a loop that waits on a poll gets its key after a second of waiting,
// while polls between drawing steps never count as waiting.
#include <gtest/gtest.h>

#include <functional>

#include "harness/on_machine.h"
#include "machine/clock.h"
#include "machine/video.h"
#include "rip/scene_run.h"
#include "textscreen/textscreen.h"

namespace {

struct PollLoop {
  const char* name;
  std::function<void(int step)> step;  // one pass of the loop before its poll
};

const PollLoop Loops[] = {
    {"rolling text: a line, 40 ms, a poll",
     [](int step) {
       uint8_t* text = machine::video::TextMemory();
       text[(step % 25) * 160] = static_cast<uint8_t>('A' + step % 26);
       textscreen::DelayMs(40);
     }},
    {"colour drift: a retrace and a DAC entry every 1000 polls",
     [](int step) {
       if (step % 1000 != 999) return;
       machine::video::WaitRetraceEnd();
       const uint8_t rgb[3] = {static_cast<uint8_t>(step / 1000 & 63), 63, 63};
       machine::video::WriteDac(2, rgb, 1);
     }},
    {"a bare KeyWaiting loop", [](int) {}},
};

TEST(KeyWait, LoopsThatWaitOnAPollGetTheirKeyAfterASecond) {
  for (const PollLoop& loop : Loops) {
    uint64_t waited = 0;
    uint16_t key = 0;
    const auto run = harness::OnMachine(
        [&] {
          const uint64_t start = machine::clock::NowMicros();
          for (int step = 0; !textscreen::KeyWaiting(); ++step) loop.step(step);
          waited = machine::clock::NowMicros() - start;
          key = textscreen::ReadKeyCode();
        },
        {}, {textscreen::KeyEsc});
    EXPECT_EQ(run.keyWaits, 1) << loop.name;
    EXPECT_EQ(key, textscreen::KeyEsc) << loop.name;
    EXPECT_GE(waited, 1000000u) << loop.name;
    EXPECT_LT(waited, 1500000u) << loop.name;
  }
}

// A host may take less polling for a wait (the fuzz targets take 20 ms).
TEST(KeyWait, AHostMayTakeLessThanASecondOfPolling) {
  for (const PollLoop& loop : Loops) {
    uint64_t waited = 0;
    int waits = 0;
    machine::Host host;
    host.idleWaitMicros = 50000;
    host.keyWait = [&] {
      ++waits;
      machine::keyboard::Inject(textscreen::KeyEsc);
    };
    machine::Run({}, host, [&] {
      const uint64_t start = machine::clock::NowMicros();
      for (int step = 0; !textscreen::KeyWaiting(); ++step) loop.step(step);
      waited = machine::clock::NowMicros() - start;
    });
    EXPECT_EQ(waits, 1) << loop.name;
    EXPECT_GE(waited, 50000u) << loop.name;
    EXPECT_LT(waited, 100000u) << loop.name;
  }
}

// Each command of a scene polls for Esc; drawing between the polls is work, so a scene of
// any length leaves the key for the wait after it.
TEST(KeyWait, ALongSceneDoesNotTakeTheNextWaitsKey) {
  for (const int commands : {99000, 101000, 250000}) {
    std::string scene;
    for (int k = 0; k < commands; ++k) scene += "!|X0A0A\n";
    const riptest::SceneRun run = riptest::RunScene(scene);
    EXPECT_EQ(run.exitCode, 0) << commands;
    EXPECT_EQ(run.keyWaits, 0) << commands << " commands";
  }
}

}  // namespace
