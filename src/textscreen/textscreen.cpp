#include "textscreen/textscreen.h"

#include <algorithm>
#include <cstring>

#include "machine/clock.h"
#include "machine/dos.h"
#include "machine/heap.h"
#include "machine/keyboard.h"
#include "machine/machine.h"
#include "machine/speaker.h"
#include "machine/video.h"

namespace textscreen {

uint8_t ScreenColumns = 80;
uint8_t ScreenRows = 25;
uint8_t TextAttribute = 0x07;
bool BreakPending = false;
uint16_t LoopsPerMs = 1;

namespace {

namespace video = machine::video;
namespace keyboard = machine::keyboard;

constexpr uint64_t PassMicros = 1;  // one pass of the delay loop on the modelled machine

size_t CellOffset(int row, int column) {
  return (static_cast<size_t>(row - 1) * ScreenColumns + static_cast<size_t>(column - 1)) * 2;
}

void StoreCell(long offset, uint8_t ch, uint8_t attribute) {
  // Text that would leave the 32 KB text window is dropped rather than wrapped.
  if (offset < 0 || offset + 1 >= video::TextWindowBytes) return;
  uint8_t* text = video::TextMemory();
  text[offset] = ch;
  text[offset + 1] = attribute;
}

uint32_t RectBytes(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom) {
  return static_cast<uint32_t>(right - left + 1) * static_cast<uint32_t>(bottom - top + 1) * 2;
}

void ScrollUp() {
  uint8_t* text = video::TextMemory();
  const size_t rowBytes = static_cast<size_t>(ScreenColumns) * 2;
  std::memmove(text, text + rowBytes, rowBytes * (ScreenRows - 1));
  for (size_t i = rowBytes * (ScreenRows - 1); i < rowBytes * ScreenRows; i += 2) {
    text[i] = ' ';
    text[i + 1] = TextAttribute;
  }
}

void Beep() {
  // The BIOS teletype's bell: a short tone, the cursor stays.
  machine::speaker::Start(static_cast<uint16_t>(machine::speaker::TimerHz / 800));
  machine::clock::Advance(100000);
  machine::speaker::Stop();
}

// Runs delay-loop passes while the timer tick count stays `tick`, at most `budget` of them,
// and returns how many ran. A pass only moves the clock on, so the count follows from where
// the next tick starts and the loop need not be stepped through. In real time that also
// keeps the host out of the count: stepped through, a pass that the host's scheduler
// delays past a frame carries the clock to the next tick early, the count comes out short,
// and every later delay with it.
uint32_t RunDelayLoop(uint32_t tick, uint32_t budget) {
  namespace clock = machine::clock;
  if (clock::BiosTicks() != tick) return 0;
  const uint64_t now = clock::NowMicros();
  const uint64_t untilNext = clock::NextTickStart(now) - now;
  const auto passes =
      static_cast<uint32_t>(std::min<uint64_t>(budget, (untilNext + PassMicros - 1) / PassMicros));
  clock::Advance(passes * PassMicros);
  return passes;
}

void ActOnBreak() {
  BreakPending = false;
  keyboard::SetBdaWord(keyboard::HeadOffset, keyboard::BdaWord(keyboard::TailOffset));
  ConsoleOutput("^C\r\n");
  // DOS's Ctrl-C interrupt: the run-time library's handler ends the program.
  machine::Halt(255);
}

}  // namespace

void InitTextScreen() {
  const bool savedBreakChecking = machine::dos::BreakChecking();
  machine::dos::SetBreakChecking(false);
  machine::AddExitProc(
      [savedBreakChecking] { machine::dos::SetBreakChecking(savedBreakChecking); });

  const video::State& state = video::Current();
  ScreenColumns = state.columns;
  ScreenRows = state.rows;
  const size_t underCursor =
      (static_cast<size_t>(state.cursorRow) * ScreenColumns + state.cursorColumn) * 2;
  TextAttribute = video::TextMemory()[underCursor + 1] & 0x7F;

  BreakPending = false;
  auto savedBreakVector = keyboard::BreakHandler();
  keyboard::SetBreakHandler([] { BreakPending = true; });
  machine::AddExitProc([savedBreakVector] { keyboard::SetBreakHandler(savedBreakVector); });

  // Count delay-loop passes over one timer tick, after waiting for a tick to start.
  const uint32_t start = machine::clock::BiosTicks();
  RunDelayLoop(start, ~uint32_t{0});
  const uint32_t passes = RunDelayLoop(machine::clock::BiosTicks(), 65535);
  LoopsPerMs = static_cast<uint16_t>(std::max<uint32_t>(1, passes / 55));

  machine::SetStdoutRoute([](std::string_view bytes) { ConsoleOutput(bytes); });

  uint16_t& shape = video::Current().cursorShape;
  if (shape == 0x0607 && state.mode == 7) shape = 0x0B0C;
  if (shape == 0x0067) shape = 0x0607;
}

void ScreenWrite(std::string_view text, uint8_t row, uint8_t column, uint8_t attribute) {
  long offset =
      ((static_cast<long>(row) - 1) * ScreenColumns + (static_cast<long>(column) - 1)) * 2;
  for (unsigned char ch : text) {
    StoreCell(offset, ch, attribute);
    offset += 2;
  }
}

void ScreenWriteCentred(std::string_view text, uint8_t row, uint8_t attribute) {
  ScreenWrite(text, row, static_cast<uint8_t>(41 - text.size() / 2), attribute);
}

bool SaveScreenRect(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, bool allocate,
                    uint8_t*& buffer) {
  const uint32_t size = RectBytes(left, top, right, bottom);
  if (allocate) {
    auto* block = static_cast<uint8_t*>(machine::heap::GetMem(size));
    if (block == nullptr) return false;
    buffer = block;
  }
  const size_t width = static_cast<size_t>(right - left + 1) * 2;
  uint8_t* out = buffer;
  for (int row = top; row <= bottom; ++row, out += width) {
    std::memcpy(out, video::TextMemory() + CellOffset(row, left), width);
  }
  return true;
}

void RestoreScreenRect(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, bool release,
                       uint8_t*& buffer) {
  if (buffer == nullptr) return;  // nothing was saved (or it was restored already)
  const size_t width = static_cast<size_t>(right - left + 1) * 2;
  const uint8_t* in = buffer;
  for (int row = top; row <= bottom; ++row, in += width) {
    std::memcpy(video::TextMemory() + CellOffset(row, left), in, width);
  }
  if (release) {
    machine::heap::FreeMem(buffer, RectBytes(left, top, right, bottom));
    buffer = nullptr;
  }
}

void HideCursor() {
  SetCursorShape(0x20, 0);
}

void NormalCursor() {
  if (ScreenRows > 25) {
    SetCursorShape(5, 7);
  } else if (video::Mode() == 7) {
    SetCursorShape(11, 12);
  } else {
    SetCursorShape(6, 7);
  }
}

void SetCursorShape(uint8_t start, uint8_t end) {
  video::SetCursorShape(start, end);
}

void SetBlinking(bool blink) {
  video::SetBlinking(blink);
}

bool KeyWaiting() {
  return keyboard::Peek();
}

bool KeyWaitingUntil(uint64_t untilMicros, uint64_t* idleMicros) {
  return keyboard::PollUntil(untilMicros, idleMicros);
}

KeyCode ReadKeyCode() {
  return keyboard::Read();
}

void QueueKeyCode(KeyCode code) {
  const uint16_t tail = keyboard::BdaWord(keyboard::TailOffset);
  const uint16_t newTail = tail == 0x3C ? 0x1E : tail + 2;
  if (newTail == keyboard::BdaWord(keyboard::HeadOffset)) return;  // full: dropped
  keyboard::SetBdaWord(tail, code);
  keyboard::SetBdaWord(keyboard::TailOffset, newTail);
}

void SetTextColour(uint8_t colour) {
  if (colour < 16) {
    TextAttribute = static_cast<uint8_t>((TextAttribute & 0x70) | colour);
  } else {
    TextAttribute = static_cast<uint8_t>((TextAttribute & 0x70) | (colour & 0x0F) | 0x80);
  }
}

void SetTextBackground(uint8_t colour) {
  TextAttribute = static_cast<uint8_t>((TextAttribute & 0x8F) | ((colour & 7) << 4));
}

void MoveCursor(uint8_t column, uint8_t row) {
  if (column < 1 || column > ScreenColumns || row < 1 || row > ScreenRows) return;
  video::SetCursorPosition(static_cast<uint8_t>(row - 1), static_cast<uint8_t>(column - 1));
  machine::DropEchoLine();
}

void ClearScreen() {
  for (int row = 1; row <= ScreenRows; ++row) {
    for (int column = 1; column <= ScreenColumns; ++column) {
      StoreCell(static_cast<long>(CellOffset(row, column)), ' ', TextAttribute);
    }
  }
  video::SetCursorPosition(0, 0);
}

void ConsoleOutput(std::string_view characters) {
  machine::EchoStdout(characters);
  int column = video::Current().cursorColumn + 1, row = video::Current().cursorRow + 1;
  const auto lineFeed = [&row] {
    if (row == ScreenRows) {
      ScrollUp();
    } else {
      ++row;
    }
  };
  for (unsigned char ch : characters) {
    switch (ch) {
      case 13:
        column = 1;
        break;
      case 10:
        lineFeed();
        break;
      case 8:
        if (column > 1) --column;
        break;
      case 7:
        Beep();
        break;
      default:
        StoreCell(static_cast<long>(CellOffset(row, column)), ch, TextAttribute);
        if (++column > ScreenColumns) {
          column = 1;
          lineFeed();
        }
        break;
    }
  }
  video::SetCursorPosition(static_cast<uint8_t>(row - 1), static_cast<uint8_t>(column - 1));
  if (BreakPending) ActOnBreak();
}

void ConsoleLine(std::string_view characters) {
  std::string line(characters);
  line += "\r\n";
  ConsoleOutput(line);
}

void DelayMs(uint16_t milliseconds) {
  if (milliseconds == 0) return;
  // n rounds of LoopsPerMs passes, each pass a fixed amount of work.
  machine::clock::Advance(static_cast<uint64_t>(milliseconds) * LoopsPerMs * PassMicros);
  machine::Yield();
}

void SpeakerTone(uint16_t frequency) {
  if (frequency <= 18) return;
  machine::speaker::Start(static_cast<uint16_t>(1193180 / frequency));
}

void SpeakerOff() {
  machine::speaker::Stop();
}

uint8_t CursorColumn() {
  return static_cast<uint8_t>(video::Current().cursorColumn + 1);
}
uint8_t CursorRow() {
  return static_cast<uint8_t>(video::Current().cursorRow + 1);
}

}  // namespace textscreen
