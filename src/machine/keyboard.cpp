#include "machine/keyboard.h"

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

}  // namespace

uint16_t BdaWord(uint16_t offset) {
  return static_cast<uint16_t>(Bda[offset & 0xFF] | Bda[(offset + 1) & 0xFF] << 8);
}
void SetBdaWord(uint16_t offset, uint16_t value) {
  Bda[offset & 0xFF] = value & 0xFF;
  Bda[(offset + 1) & 0xFF] = value >> 8;
}

// Idle time is what the program spent waiting between polls (delays, retrace waits) plus
// the polls themselves when nothing was drawn in between: work between polls, however
// long, is not waiting, so a long scene that polls for Esc keeps the keys of later waits.
bool Peek(uint16_t* code) {
  TakeInterrupt();
  if (Head(code, false)) {
    Idle = false;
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
  return Head(code, false);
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

void Reset() {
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
