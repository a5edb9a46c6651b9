// The built-in rolling text: rows 9..22 overwritten one line at a time, top to bottom.
#include "reader/rolling_text.h"

#include "reader/glow.h"
#include "reader/scroll_text.h"
#include "textscreen/strings.h"
#include "textscreen/textscreen.h"

namespace reader {

namespace {

constexpr uint8_t FirstRow = 9, LastRow = 22;
constexpr uint16_t LineDelayMs = 40;

void WriteLine(int j, uint8_t& row, uint8_t attribute) {
  textscreen::ScreenWrite(textscreen::PadBlanks(ScrollText[j], 80), row, 1, attribute);
  row = row == LastRow ? FirstRow : static_cast<uint8_t>(row + 1);
}

}  // namespace

void ShowScrollText() {
  textscreen::SetTextColour(15);
  textscreen::SetTextBackground(0);
  textscreen::MoveCursor(37, 4);
  textscreen::ConsoleOutput(ScrollAuthor);
  textscreen::MoveCursor(37, 3);
  textscreen::ConsoleOutput(ScrollTitle);
  textscreen::MoveCursor(37, 5);
  textscreen::ConsoleOutput(ScrollLength);

  uint8_t row = FirstRow;
  for (int j = 1; j <= ScrollLineCount; ++j) {
    WriteLine(j, row, 0x0F);
    textscreen::DelayMs(LineDelayMs);
  }

  int j = 1;
  StartGlow();
  do {  // at least one line, even when a key came during the white pass
    GlowStep();
    SetDacEntry(TextColourEntry, GlowColour);
    WriteLine(j, row, 0x02);
    j = j == ScrollLineCount ? 1 : j + 1;
    textscreen::DelayMs(LineDelayMs);
  } while (!textscreen::KeyWaiting());
  textscreen::ReadKeyCode();
}

}  // namespace reader
