#include "machine/keyboard.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "machine/clock.h"
#include "machine/host/keyboard.h"
#include "machine/machine.h"
#include "machine/private/services.h"
#include "machine/video.h"

namespace machine::keyboard {
namespace {

constexpr uint16_t CtrlBreakMark = 0xFFFF;  // inbox marker, never a real key code

std::array<uint8_t, 256> Bda{};
std::function<void()> Int1B;

std::mutex InboxLock;
std::condition_variable InboxSignal;
std::deque<uint16_t> Inbox;
std::atomic<bool> InboxFilled{false};  // raised with every key, so a check costs no lock
bool Interrupted = false;
bool PollsOneByOne = false;  // the yardstick: a polling wait makes every poll

bool Idle = false;        // polling without a key since the last key
uint64_t IdleMicros = 0;  // of waiting while idle
uint64_t LastPollEnd = 0;

uint16_t Next(uint16_t offset) {
  return offset + 2 >= RingEnd ? RingStart : offset + 2;
}

// Function 00h/01h view of an enhanced code: false when the code is to be discarded.
bool Filter(uint16_t& code) {
  const uint8_t scan = code >> 8, ch = code & 0xFF;
  if (ch == 0xE0 && scan != 0) code = static_cast<uint16_t>(scan << 8);
  if (scan == 0xE0) code = static_cast<uint16_t>((ch == 0x2F ? 0x35 : 0x1C) << 8 | ch);
  if ((code >> 8) > 0x84) return false;
  if ((code & 0xFF) == 0xF0 && (code >> 8) != 0) return false;
  return true;
}

// Takes or looks at the head of the ring, discarding codes function 00h would skip.
bool Head(uint16_t* code, bool remove) {
  while (BdaWord(HeadOffset) != BdaWord(TailOffset)) {
    const uint16_t head = BdaWord(HeadOffset);
    uint16_t value = BdaWord(head);
    const bool keep = Filter(value);
    if (!keep || remove) SetBdaWord(HeadOffset, Next(head));
    if (keep) {
      if (code) *code = value;
      return true;
    }
  }
  return false;
}

void WaitForKey() {
  const Host& host = CurrentHost();
  if (host.keyWait) {
    host.keyWait();
    return;
  }
  clock::Advance(clock::PollMicros);
}

// Idle time is what the program spent waiting between polls (delays, retrace waits) plus
// the polls themselves when nothing was drawn in between: work between polls, however
// long, is not waiting, so a long scene that polls for Esc keeps the keys of later waits.
// `foundAt` is when the poll that found a key began.
bool Poll(uint16_t* code, uint64_t& foundAt) {
  TakeInterrupt();
  if (Head(code, false)) {
    Idle = false;
    foundAt = clock::NowMicros();
    return true;
  }
  const bool drew = machine::video::TakeDrawn();
  const uint64_t before = clock::NowMicros();
  clock::Advance(clock::PollMicros);
  machine::Yield();
  const uint64_t now = clock::NowMicros();
  if (!Idle) {
    Idle = true;
    IdleMicros = 0;
  } else {
    IdleMicros += before - LastPollEnd;
    if (!drew) IdleMicros += now - before;
  }
  LastPollEnd = now;
  if (CurrentHost().idlePollIsWait && IdleMicros >= CurrentHost().idleWaitMicros) {
    // A program that polls this long without a key is waiting for one.
    IdleMicros = 0;
    WaitForKey();
    TakeInterrupt();
  }
  foundAt = before;
  return Head(code, false);
}

// Polls needed from `now` until one ends at or after `micros`.
uint64_t PollsToReach(uint64_t now, uint64_t micros) {
  return micros <= now ? 0 : (micros - now + clock::PollMicros - 1) / clock::PollMicros;
}

// Virtual time, right after a poll that found no key: the polls that follow until the first
// that shows (it ends in a new display frame, reaches `untilMicros` or makes the polling a
// wait) would each find the same empty buffer, present nothing and add their time to the
// idle time. All but that one pass at once.
void PassQuietPolls(uint64_t untilMicros) {
  const uint64_t now = clock::NowMicros();
  // Only the plain case: no time, no drawing and no key (a present may bring one) since that
  // poll.
  if (!Idle || now != LastPollEnd || machine::video::Drawn || InboxFilled.load()) return;
  uint64_t polls = std::min(PollsToReach(now, (now / clock::FrameMicros + 1) * clock::FrameMicros),
                            PollsToReach(now, untilMicros));
  if (CurrentHost().idlePollIsWait)
    polls = std::min(polls, PollsToReach(IdleMicros, CurrentHost().idleWaitMicros));
  if (polls <= 1) return;
  const uint64_t passed = (polls - 1) * clock::PollMicros;
  clock::Advance(passed);
  IdleMicros += passed;
  LastPollEnd += passed;
}

// Real time: sleeps until the next poll that shows is due (the deadline, `presentMicros`,
// or the point where the polling is a wait) or until a key comes. False when the host
// interrupted the sleep.
bool SleepToNextPoll(uint64_t untilMicros, uint64_t presentMicros) {
  uint64_t wake = std::min(untilMicros, presentMicros);
  if (CurrentHost().idlePollIsWait && IdleMicros < CurrentHost().idleWaitMicros)
    wake = std::min(wake, LastPollEnd + (CurrentHost().idleWaitMicros - IdleMicros));
  const auto woken = [] { return !Inbox.empty() || Interrupted; };
  bool interrupted = false;
  {
    std::unique_lock lock(InboxLock);
    if (wake >= NoDeadline / 2) {  // none, or past any clock the host can name
      InboxSignal.wait(lock, woken);
    } else {
      InboxSignal.wait_until(lock, clock::HostTimeAt(wake), woken);
    }
    interrupted = Interrupted;
    Interrupted = false;
  }
  clock::SleptUntil(wake);
  return !interrupted;
}

}  // namespace

uint16_t BdaWord(uint16_t offset) {
  return static_cast<uint16_t>(Bda[offset & 0xFF] | Bda[(offset + 1) & 0xFF] << 8);
}
void SetBdaWord(uint16_t offset, uint16_t value) {
  Bda[offset & 0xFF] = value & 0xFF;
  Bda[(offset + 1) & 0xFF] = value >> 8;
}

bool Peek(uint16_t* code) {
  uint64_t foundAt;
  return Poll(code, foundAt);
}

bool PollUntil(uint64_t untilMicros, uint64_t* idleMicros) {
  const uint64_t start = clock::NowMicros();
  // Real time: a picture the program drew in this frame is presented in the next one, so
  // the first sleep ends there; so does the one after the host interrupted a sleep (the
  // present is where it ends the run).
  uint64_t owedFrame = start / clock::FrameMicros;
  bool owed = true;
  uint64_t end = start;  // when the polls that found no key ended
  for (;;) {
    if (Poll(nullptr, end)) {
      if (idleMicros) *idleMicros += end - start;
      return true;
    }
    end = clock::NowMicros();
    if (end >= untilMicros) break;
    if (PollsOneByOne) continue;
    if (clock::IsVirtual()) {
      PassQuietPolls(untilMicros);
      continue;
    }
    if (end / clock::FrameMicros > owedFrame) owed = false;
    if (!SleepToNextPoll(untilMicros, owed ? (owedFrame + 1) * clock::FrameMicros : NoDeadline)) {
      owed = true;
      owedFrame = clock::NowMicros() / clock::FrameMicros;
    }
  }
  if (idleMicros) *idleMicros += end - start;
  return false;
}

uint16_t Read() {
  for (;;) {
    TakeInterrupt();
    uint16_t code;
    if (Head(&code, true)) {
      Idle = false;
      return code;
    }
    machine::Yield();
    WaitForKey();
  }
}

bool Store(uint16_t code) {
  const uint16_t tail = BdaWord(TailOffset);
  const uint16_t next = Next(tail);
  if (next == BdaWord(HeadOffset)) return false;
  SetBdaWord(tail, code);
  SetBdaWord(TailOffset, next);
  return true;
}

void Inject(uint16_t code) {
  {
    std::lock_guard lock(InboxLock);
    Inbox.push_back(code);
    InboxFilled = true;
  }
  InboxSignal.notify_all();
}

// Moves what the hardware received into the BIOS ring.
void TakeInterrupt() {
  // A plain load first: polls run by the hundred thousand and almost never find a key.
  if (!InboxFilled.load(std::memory_order_relaxed) || !InboxFilled.exchange(false)) return;
  std::deque<uint16_t> received;
  {
    std::lock_guard lock(InboxLock);
    received.swap(Inbox);
  }
  for (uint16_t code : received) {
    if (code == CtrlBreakMark) {
      Bda[BreakFlagOffset] |= 0x80;
      SetBdaWord(HeadOffset, BdaWord(TailOffset));
      Store(0x0000);
      if (Int1B) Int1B();
      continue;
    }
    Store(code);  // a full buffer drops the key (the BIOS beeps)
  }
}

void InjectCtrlBreak() {
  Inject(CtrlBreakMark);
}

bool InboxEmpty() {
  std::lock_guard lock(InboxLock);
  return Inbox.empty();
}

void Interrupt() {
  {
    std::lock_guard lock(InboxLock);
    Interrupted = true;
  }
  InboxSignal.notify_all();
}

// Real-time hosts block here until a key arrives or the host interrupts.
bool WaitForInbox(int timeoutMs) {
  std::unique_lock lock(InboxLock);
  InboxSignal.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                       [] { return !Inbox.empty() || Interrupted; });
  const bool interrupted = Interrupted;
  Interrupted = false;
  return !interrupted;
}

void SetBreakHandler(std::function<void()> handler) {
  Int1B = std::move(handler);
}
std::function<void()> BreakHandler() {
  return Int1B;
}

void Reset(bool pollsOneByOne) {
  PollsOneByOne = pollsOneByOne;
  Bda.fill(0);
  SetBdaWord(HeadOffset, RingStart);
  SetBdaWord(TailOffset, RingStart);
  SetBdaWord(0x80, RingStart);
  SetBdaWord(0x82, RingEnd);
  Int1B = nullptr;
  Idle = false;
  IdleMicros = 0;
  LastPollEnd = 0;
  std::lock_guard lock(InboxLock);
  Inbox.clear();
  InboxFilled = false;
  Interrupted = false;
}

}  // namespace machine::keyboard
