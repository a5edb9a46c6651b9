#include "machine/keyboard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "harness/on_machine.h"
#include "machine/clock.h"
#include "machine/host/keyboard.h"
#include "machine/host/run.h"
#include "machine/video.h"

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

// A polling wait is the loop of polls it stands for, whether the machine makes every poll or
// only those that show: the same presents and key waits at the same times, the same answer,
// the same idle time, and the same keyboard afterwards (the next wait comes at the same
// time). Hosts that answer late, or not at all, and a program that drew just before are
// among the cases.
TEST(Keyboard, APollingWaitIsTheLoopOfPollsItStandsFor) {
  struct Case {
    const char* what;
    uint64_t wait;  // from the start; NoDeadline: none
    bool idlePollIsWait = true;
    bool drawFirst = false;
    uint64_t hostPause = 0;       // a key wait lasts this long before its key
    bool firstWaitEmpty = false;  // the first key wait brings no key
    int keyAtPresent = 0;         // the nth present brings a key (0: none)
  };
  const Case cases[] = {
      {"a deadline before the wait", 500000},
      {"no deadline: the polling becomes a key wait", keyboard::NoDeadline},
      {"a deadline off the poll grid", 12345},
      {"a deadline that has passed: one poll", 0},
      {"a deadline beyond the key wait", 2500000},
      {"a paused key", keyboard::NoDeadline, true, false, 300000},
      {"a wait that brings nothing", 3000000, true, false, 250000, true},
      {"drawn just before", 1500000, true, true},
      {"a host that lets polling run on", 2000000, false},
      {"a key from a present", keyboard::NoDeadline, false, false, 0, false, 10},
  };
  struct Seen {
    std::vector<uint64_t> presents, keyWaits;
    bool found = false;
    uint64_t idle = 0, end = 0, nextWait = 0;
    bool operator==(const Seen&) const = default;
  };
  const auto run = [](const Case& c, bool pollsOneByOne) {
    Seen seen;
    machine::Config config;
    config.pollsOneByOne = pollsOneByOne;
    machine::Host host;
    host.idlePollIsWait = c.idlePollIsWait;
    host.present = [&] {
      seen.presents.push_back(machine::clock::NowMicros());
      if (static_cast<int>(seen.presents.size()) == c.keyAtPresent) keyboard::Inject(0x1E61);
    };
    host.keyWait = [&] {
      seen.keyWaits.push_back(machine::clock::NowMicros());
      machine::clock::Advance(c.hostPause);
      if (seen.keyWaits.size() > 3) machine::StopRun(120);
      if (!(c.firstWaitEmpty && seen.keyWaits.size() == 1)) keyboard::Inject(0x1E61);
    };
    machine::Run(config, host, [&] {
      machine::clock::Advance(3333);  // off the frame grid
      keyboard::Peek();               // already polling, as a loop that came round again
      machine::clock::Advance(777);
      if (c.drawFirst) machine::video::TextMemory();
      const uint64_t start = machine::clock::NowMicros();
      const uint64_t until = c.wait == keyboard::NoDeadline ? c.wait : start + c.wait;
      seen.found = keyboard::PollUntil(until, &seen.idle);
      seen.end = machine::clock::NowMicros();
      if (seen.found) keyboard::Read();
      // The keyboard's idle count goes on where the wait left it.
      const size_t waits = seen.keyWaits.size();
      while (seen.keyWaits.size() == waits && machine::clock::NowMicros() < start + 5000000)
        keyboard::Peek();
      seen.nextWait = machine::clock::NowMicros();
    });
    return seen;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Seen each = run(c, true), modelled = run(c, false);
    EXPECT_EQ(modelled.presents, each.presents);
    EXPECT_EQ(modelled.keyWaits, each.keyWaits);
    EXPECT_EQ(modelled.found, each.found);
    EXPECT_EQ(modelled.idle, each.idle);
    EXPECT_EQ(modelled.end, each.end);
    EXPECT_EQ(modelled.nextWait, each.nextWait);
    EXPECT_FALSE(each.presents.empty());
  }
}

// The same wait measured against a program's own loop of polls, the way a polling screen
// was written before it had the service: the clock read around each poll.
TEST(Keyboard, APollingWaitEndsWhereAProgramsOwnLoopWould) {
  for (const uint64_t wait : {uint64_t{20000}, uint64_t{987654}, uint64_t{2000000}}) {
    SCOPED_TRACE(wait);
    uint64_t loopIdle = 0, loopEnd = 0, serviceIdle = 0, serviceEnd = 0;
    bool loopFound = false, serviceFound = false;
    harness::OnMachine(
        [&] {
          const uint64_t until = machine::clock::NowMicros() + wait;
          for (;;) {
            const uint64_t before = machine::clock::NowMicros();
            if (keyboard::Peek()) {
              loopFound = true;
              break;
            }
            loopIdle += machine::clock::NowMicros() - before;
            if (machine::clock::NowMicros() >= until) break;
          }
          loopEnd = machine::clock::NowMicros();
        },
        {}, {0x1E61});
    harness::OnMachine(
        [&] {
          serviceFound = keyboard::PollUntil(machine::clock::NowMicros() + wait, &serviceIdle);
          serviceEnd = machine::clock::NowMicros();
        },
        {}, {0x1E61});
    EXPECT_EQ(serviceFound, loopFound);
    EXPECT_EQ(serviceFound, wait > 1000000);
    EXPECT_EQ(serviceIdle, loopIdle);
    EXPECT_EQ(serviceEnd, loopEnd);
  }
}

// In real time the wait sleeps: it ends at its deadline, when a key comes from another
// thread, or, when the host interrupts it, at the next present, where the host can end the
// run (as a closed window does).
TEST(Keyboard, APollingWaitInRealTimeEndsAtItsDeadlineAKeyOrTheHostsStop) {
  machine::Config config;
  config.realTime = true;
  std::atomic<bool> closing{false};
  std::atomic<int> presents{0}, presentsBefore{-1};
  machine::Host host;
  host.idlePollIsWait = false;
  host.present = [&] {
    ++presents;
    if (closing) machine::StopRun(7);
  };
  std::thread other;
  const int code = machine::Run(config, host, [&] {
    const uint64_t start = machine::clock::NowMicros();
    EXPECT_FALSE(keyboard::PollUntil(start + 30000));
    EXPECT_GE(machine::clock::NowMicros(), start + 30000);

    other = std::thread([] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      keyboard::Inject(0x1E61);
    });
    EXPECT_TRUE(keyboard::PollUntil(keyboard::NoDeadline));
    EXPECT_EQ(keyboard::Read(), 0x1E61);
    other.join();

    // The stop right after the wait has presented, in the same display frame: the wait
    // presents again at the next one.
    other = std::thread([&] {
      const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(2);
      while ((presentsBefore < 0 || presents == presentsBefore) &&
             std::chrono::steady_clock::now() < limit)
        std::this_thread::yield();
      closing = true;
      keyboard::Interrupt();
      // A wait that missed the stop ends with this key instead of hanging the test.
      std::this_thread::sleep_for(std::chrono::seconds(2));
      keyboard::Inject(0x011B);
    });
    presentsBefore = presents.load();
    keyboard::PollUntil(keyboard::NoDeadline);
    ADD_FAILURE() << "the wait went on after the host's stop";
  });
  other.join();
  EXPECT_EQ(code, 7);
}

}  // namespace
