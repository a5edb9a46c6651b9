/*
 * Exercises the text screen layer on an emulated machine: direct cell writes, saved rectangles,
 * the key ring, cursor, console output, delays and speaker. Each program calls InitTextScreen
 * before the other screen functions, then reads video memory, registers or the virtual clock to
 * see the effect. Console output is followed on two paths, the cells on the screen and the text
 * the host receives.
 */
#include "textscreen/textscreen.h"

#include <gtest/gtest.h>

#include "harness/on_machine.h"
#include "machine/clock.h"
#include "machine/heap.h"
#include "machine/host/keyboard.h"
#include "machine/host/run.h"
#include "machine/keyboard.h"
#include "machine/machine.h"
#include "machine/video.h"

namespace {

using namespace textscreen;
using harness::OnMachine;

// Rows and columns count from 1, and a cell is two bytes with the character first. Row 2, column 1
// is therefore at offset 160 and its attribute at 161.
uint8_t CellChar(int row, int column) {
  return machine::video::TextMemory()[((row - 1) * 80 + column - 1) * 2];
}
uint8_t CellAttr(int row, int column) {
  return machine::video::TextMemory()[((row - 1) * 80 + column - 1) * 2 + 1];
}

TEST(ScreenWrite, RunsOnIntoTheNextRowPastColumn80) {
  OnMachine([] {
    InitTextScreen();
    // Columns 78 to 80 take "abc", and "de" goes on at the start of row 2.
    ScreenWrite("abcde", 1, 78, 0x1E);
    EXPECT_EQ(CellChar(1, 78), 'a');
    EXPECT_EQ(CellChar(1, 80), 'c');
    EXPECT_EQ(CellChar(2, 1), 'd');
    EXPECT_EQ(CellChar(2, 2), 'e');
    EXPECT_EQ(CellAttr(2, 2), 0x1E);
    EXPECT_EQ(CellChar(2, 3), ' ');
    // Control characters are stored as glyphs; the cursor does not move.
    ScreenWrite("\r\n\x07", 5, 1, 0x07);
    EXPECT_EQ(CellChar(5, 2), '\n');
    EXPECT_EQ(CursorColumn(), 1);
    EXPECT_EQ(CursorRow(), 1);
  });
}

TEST(ScreenWrite, CentresWithTheExtraColumnOnTheLeft) {
  OnMachine([] {
    InitTextScreen();
    // 35 characters leave 45 free columns, 23 on the left and 22 on the right, so the text covers
    // columns 24 to 58.
    ScreenWriteCentred(std::string(35, 'x'), 3, 0x0F);
    EXPECT_EQ(CellChar(3, 23), ' ');
    EXPECT_EQ(CellChar(3, 24), 'x');
    EXPECT_EQ(CellChar(3, 58), 'x');
    EXPECT_EQ(CellChar(3, 59), ' ');
    const uint8_t before = CellAttr(4, 41);
    // Column 41 is where a text of length 0 would start, so a stray attribute write would show
    // there.
    ScreenWriteCentred("", 4, 0x4F);
    EXPECT_EQ(CellAttr(4, 41), before);
  });
}

TEST(ScreenRect, RestoresExactlyTheSavedCellsAndFreesTheBuffer) {
  OnMachine([] {
    InitTextScreen();
    ScreenWrite("0123456789", 10, 1, 0x17);
    ScreenWrite("0123456789", 11, 1, 0x17);
    const uint32_t freeBefore = machine::heap::MemAvail();
    uint8_t* buffer = nullptr;
    ASSERT_TRUE(SaveScreenRect(3, 10, 6, 11, true, buffer));
    ASSERT_NE(buffer, nullptr);
    // The arguments are left, top, right, bottom: 4 columns by 2 rows at 2 bytes a cell make 16
    // bytes.
    EXPECT_EQ(machine::heap::MemAvail(), freeBefore - 16);
    ScreenWrite(std::string(10, '#'), 10, 1, 0x70);
    ScreenWrite(std::string(10, '#'), 11, 1, 0x70);
    RestoreScreenRect(3, 10, 6, 11, true, buffer);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(machine::heap::MemAvail(), freeBefore);
    EXPECT_EQ(CellChar(10, 2), '#');  // outside the rectangle
    EXPECT_EQ(CellChar(10, 3), '2');
    EXPECT_EQ(CellAttr(11, 6), 0x17);
    EXPECT_EQ(CellChar(11, 7), '#');
  });
}

TEST(ScreenRect, RestoreFromAnEmptyBufferDoesNothing) {
  const auto run = OnMachine([] {
    InitTextScreen();
    ScreenWrite("kept", 1, 1, 0x1E);
    uint8_t* buffer = nullptr;
    ASSERT_TRUE(SaveScreenRect(1, 1, 80, 25, true, buffer));
    const uint32_t freeAfterSave = machine::heap::MemAvail();
    RestoreScreenRect(1, 1, 80, 25, true, buffer);
    // New text after the first restore makes a second one visible: if the old cells were copied
    // again, "kept" would replace "next".
    ScreenWrite("next", 1, 1, 0x4F);
    RestoreScreenRect(1, 1, 80, 25, true, buffer);  // the same pointer, now null
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(CellChar(1, 1), 'n');
    EXPECT_EQ(CellAttr(1, 1), 0x4F);
    // The heap grows by one screen, 80 * 25 * 2 = 4000 bytes, so the buffer is released once and
    // not twice.
    EXPECT_EQ(machine::heap::MemAvail(), freeAfterSave + 4000);
    ConsoleOutput("on");
  });
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.stdoutText, "on");
}

TEST(ScreenRect, WholeScreenNeeds4000BytesAndFailsOnAShortHeap) {
  machine::Config config;
  // Eight bytes short of the 4000 that a whole screen needs.
  config.heapBytes = 3992;
  OnMachine(
      [] {
        InitTextScreen();
        uint8_t marker = 0;
        // The pointer starts out non-null so that the test can tell a failed save that leaves it
        // alone from one that sets it to null.
        uint8_t* buffer = &marker;
        EXPECT_FALSE(SaveScreenRect(1, 1, ScreenColumns, ScreenRows, true, buffer));
        EXPECT_EQ(buffer, &marker);
        EXPECT_TRUE(SaveScreenRect(1, 1, 80, 24, true, buffer));  // 3840 bytes fit
      },
      config);
}

TEST(TypeAhead, KeepsFifteenOfTwentyCodesInOrder) {
  OnMachine(
      [] {
        InitTextScreen();
        for (uint16_t i = 0; i < 20; ++i) QueueKeyCode(static_cast<KeyCode>(0x1E00 + i));
        // The first fifteen codes come back, 1E00h to 1E0Eh, so a full ring drops the newest keys
        // and keeps the oldest.
        for (uint16_t i = 0; i < 15; ++i) EXPECT_EQ(ReadKeyCode(), 0x1E00 + i);
        EXPECT_FALSE(KeyWaiting());
      },
      {}, {});
}

TEST(TypeAhead, WrapsRoundTheEndOfTheRing) {
  OnMachine([] {
    InitTextScreen();
    // Thirty codes pass through a ring that holds fifteen, with at most ten waiting at a time, so
    // the positions must wrap without any loss. The round is part of the code, so a stale entry
    // from an earlier round would be noticed.
    for (int round = 0; round < 3; ++round) {
      for (uint16_t i = 0; i < 10; ++i) QueueKeyCode(static_cast<KeyCode>(0x3000 + round * 16 + i));
      for (uint16_t i = 0; i < 10; ++i) ASSERT_EQ(ReadKeyCode(), 0x3000 + round * 16 + i);
    }
  });
}

TEST(TextAttribute, ColourAndBackgroundRules) {
  OnMachine([] {
    InitTextScreen();
    EXPECT_EQ(TextAttribute, 0x07);
    SetTextBackground(1);
    SetTextColour(31);
    // 31 is 16 + 15: the 16 becomes the blink bit 80h, and with background 10h and foreground 0Fh
    // that gives 9Fh.
    EXPECT_EQ(TextAttribute, 0x9F);  // foreground 15, blinking, background kept
    SetTextColour(4);
    // A colour below 16 clears the blink bit again.
    EXPECT_EQ(TextAttribute, 0x14);
    SetTextBackground(12);
    // Only the low three bits of a background count, so 12 becomes 4 and can't set the blink bit.
    EXPECT_EQ(TextAttribute, 0x44);
  });
}

TEST(Cursor, MovesOnlyInsideTheScreen) {
  OnMachine([] {
    InitTextScreen();
    MoveCursor(10, 5);
    // Each pair breaks one limit by one, and the whole move is refused rather than clipped, so the
    // cursor stays at 10, 5.
    for (auto [column, row] : {std::pair{81, 1}, {1, 26}, {0, 3}, {3, 0}}) {
      MoveCursor(static_cast<uint8_t>(column), static_cast<uint8_t>(row));
      EXPECT_EQ(CursorColumn(), 10);
      EXPECT_EQ(CursorRow(), 5);
    }
    MoveCursor(80, 25);
    EXPECT_EQ(CursorColumn(), 80);
    EXPECT_EQ(CursorRow(), 25);
    HideCursor();
    // Bit 5 of the cursor start register switches the cursor off.
    EXPECT_TRUE(machine::video::ReadCrtc(0x0A) & 0x20);
    NormalCursor();
    EXPECT_EQ(machine::video::ReadCrtc(0x0A), 0x0D);
    EXPECT_EQ(machine::video::ReadCrtc(0x0B), 0x0E);
  });
}

TEST(ConsoleOutput, ControlCharactersAndScrolling) {
  OnMachine([] {
    InitTextScreen();
    // The first backspace has nowhere to go, "ab" moves the cursor to column 3, and the last
    // backspace takes it to column 2 with the b still shown.
    ConsoleOutput("\bab\b");
    EXPECT_EQ(CursorColumn(), 2);  // backspace in column 1 stays there; nothing erased
    EXPECT_EQ(CellChar(1, 2), 'b');
    ConsoleOutput("\rX\n");
    EXPECT_EQ(CellChar(1, 1), 'X');
    EXPECT_EQ(CursorColumn(), 2);  // line feed keeps the column
    EXPECT_EQ(CursorRow(), 2);

    SetTextColour(14);
    MoveCursor(1, 25);
    ConsoleOutput("bottom");
    ConsoleOutput("\r\n");
    EXPECT_EQ(CursorRow(), 25);
    EXPECT_EQ(CellChar(24, 1), 'b');  // the whole screen moved up one row
    EXPECT_EQ(CellChar(25, 1), ' ');
    EXPECT_EQ(CellAttr(25, 1), 0x0E);  // the new row is blank in the text attribute
    EXPECT_EQ(CellChar(1, 1), ' ');    // "Xb" of row 1 is gone, row 2 moved up

    MoveCursor(79, 10);
    // The 1 and 2 fill columns 79 and 80, and the 3 wraps to row 11, leaving the cursor in column
    // 2.
    ConsoleOutput("123");
    EXPECT_EQ(CellChar(10, 80), '2');
    EXPECT_EQ(CellChar(11, 1), '3');
    EXPECT_EQ(CursorColumn(), 2);
    EXPECT_EQ(CursorRow(), 11);
  });
}

TEST(ConsoleOutput, CtrlBreakWritesCaretCAndEndsWith255) {
  // The break is an interrupt: it is seen by the next output whether or not a key poll
  // came in between.
  for (const bool pollFirst : {true, false}) {
    bool exitProcRan = false;
    const auto run = OnMachine([&] {
      InitTextScreen();
      machine::AddExitProc([&] { exitProcRan = true; });
      QueueKeyCode(KeyEnter);
      machine::keyboard::InjectCtrlBreak();
      if (pollFirst) {
        EXPECT_TRUE(KeyWaiting());  // the break stores an empty code after emptying the ring
        EXPECT_TRUE(BreakPending);
      }
      // The text is written before the break is acted on, which is why "x" comes ahead of "^C" in
      // the output.
      ConsoleOutput("x");
      // Reached only if ConsoleOutput returns, since the break ends the run from inside that call.
      ADD_FAILURE() << "the program went on after Ctrl-Break";
    });
    EXPECT_EQ(run.exitCode, 255) << pollFirst;
    EXPECT_EQ(run.stdoutText, "x^C\r\n") << pollFirst;
    EXPECT_TRUE(exitProcRan) << pollFirst;
  }
}

TEST(ConsoleOutput, CtrlBreakDuringADelayIsSeenByTheNextOutput) {
  std::string shownAtExit;
  const auto run = OnMachine([&] {
    InitTextScreen();
    // The screen is copied in an exit procedure, which runs while the machine still holds the
    // program's last picture.
    machine::AddExitProc([&] {
      for (int column = 1; column <= 4; ++column)
        shownAtExit += static_cast<char>(CellChar(1, column));
    });
    ConsoleOutput("a");
    machine::keyboard::InjectCtrlBreak();
    DelayMs(100);
    EXPECT_TRUE(BreakPending);
    EXPECT_EQ(CellChar(1, 1), 'a');
    ConsoleOutput("b");
  });
  EXPECT_EQ(run.exitCode, 255);
  EXPECT_EQ(run.stdoutText, "ab^C\r\n");
  EXPECT_EQ(shownAtExit, "ab^C");
}

TEST(Delay, LastsAsLongAsAskedInVirtualTime) {
  OnMachine([] {
    InitTextScreen();
    EXPECT_GT(LoopsPerMs, 900);
    for (uint16_t ms : {1, 25, 1000}) {
      const uint64_t before = machine::clock::NowMicros();
      DelayMs(ms);
      const double took = static_cast<double>(machine::clock::NowMicros() - before) / 1000.0;
      // The tolerance is 2 percent plus 0.1 ms, which is 0.6 ms for a delay of 25 ms.
      EXPECT_NEAR(took, ms, ms * 0.02 + 0.1) << ms;
    }
    const uint64_t before = machine::clock::NowMicros();
    DelayMs(0);
    EXPECT_EQ(machine::clock::NowMicros(), before);
  });
}

// The delay loop stepped pass by pass, one microsecond each, as the calibration describes it.
struct SteppedCalibration {
  uint16_t loopsPerMs;
  uint64_t endMicros;
};

// Works out the expected calibration on a machine of its own, so its clock begins at the same
// point as that of the InitTextScreen run it is compared with.
SteppedCalibration StepCalibration(uint64_t startMicros) {
  SteppedCalibration result{};
  OnMachine([&] {
    namespace clock = machine::clock;
    clock::Advance(startMicros);
    // The count must begin on a tick edge. Starting inside a tick would measure only what is left
    // of it and give too few loops.
    const uint32_t start = clock::BiosTicks();
    while (clock::BiosTicks() == start) clock::Advance(1);
    const uint32_t tick = clock::BiosTicks();
    uint32_t passes = 0;
    // The limit keeps the count within 16 bits should the tick not change.
    while (passes < 65535 && clock::BiosTicks() == tick) {
      clock::Advance(1);
      ++passes;
    }
    // A BIOS tick lasts about 54925 microseconds, so at one pass each the result is near 54925 /
    // 55 = 998 loops per millisecond.
    result = {static_cast<uint16_t>(passes / 55), clock::NowMicros()};
  });
  return result;
}

TEST(Delay, VirtualCalibrationCountsWhatTheSteppedLoopWould) {
  // Starts on a tick edge, one microsecond either side of one, and inside ticks.
  for (const uint64_t start : {0ull, 1ull, 54924ull, 54925ull, 54926ull, 109850ull, 109851ull,
                               1234567ull, 3600000000ull}) {
    const SteppedCalibration stepped = StepCalibration(start);
    OnMachine([&] {
      machine::clock::Advance(start);
      InitTextScreen();
      EXPECT_EQ(LoopsPerMs, stepped.loopsPerMs) << start;
      // Equal end times show that the calibration uses up as much virtual time as the stepped
      // loop, besides reaching the same count.
      EXPECT_EQ(machine::clock::NowMicros(), stepped.endMicros) << start;
    });
  }
}

TEST(Speaker, IgnoresFrequenciesUpTo18Hz) {
  OnMachine([] {
    InitTextScreen();
    SpeakerTone(18);
    EXPECT_EQ(machine::video::Current().speakerHz, 0);
    SpeakerTone(100);
    EXPECT_NEAR(machine::video::Current().speakerHz, 100, 1);
    SpeakerOff();
    EXPECT_EQ(machine::video::Current().speakerHz, 0);
  });
}

TEST(ClearScreen, FillsWithTheTextAttributeAndHomesTheCursor) {
  OnMachine([] {
    InitTextScreen();
    ConsoleOutput("hello");
    SetTextBackground(1);
    ClearScreen();
    EXPECT_EQ(CellChar(1, 1), ' ');
    // Background 1 joins the default foreground 7, giving 17h as far as the last cell.
    EXPECT_EQ(CellAttr(25, 80), 0x17);
    EXPECT_EQ(CursorColumn(), 1);
    EXPECT_EQ(CursorRow(), 1);
  });
}

}  // namespace

namespace {

// The host hears the console's messages line by line; text written at a cursor the program
// placed (a header field, a percentage) is screen drawing and never reaches it.
TEST(ConsoleEcho, TheHostGetsWholeLinesNotTextPlacedOnTheScreen) {
  struct Case {
    const char* what;
    std::function<void()> program;
    const char* heard;
  };
  // Text without a line end is held back, and moving the cursor discards it: "35%" is lost in the
  // third case while the line after it is heard.
  const Case cases[] = {
      {"lines", [] { ConsoleLine("one"), ConsoleOutput("two\r\n"); }, "one\r\ntwo\r\n"},
      {"placed text", [] { MoveCursor(37, 5), ConsoleOutput("46 lines"), MoveCursor(59, 6); }, ""},
      {"placed, then a line", [] { ConsoleOutput("35%"), MoveCursor(1, 1), ConsoleLine("x"); },
       "x\r\n"},
      {"a last partial line at the program's end", [] { ConsoleOutput("bye"); }, "bye"},
      {"a partial line when the host stops the run",
       [] {
         ConsoleOutput("35%");
         // No key is supplied, so the host stops the run at this wait and the unfinished "35%" is
         // dropped. The "bye" case ends by itself and its partial line is delivered.
         ReadKeyCode();
       },
       ""},
  };
  for (const Case& c : cases) {
    const auto run = OnMachine([&] {
      InitTextScreen();
      c.program();
    });
    EXPECT_EQ(run.stdoutText, c.heard) << c.what;
  }
}

}  // namespace
