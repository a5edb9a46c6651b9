// Text, the bevelled box, help, leaving graphics and scene redraws, in either display mode.
#include "ui/drawing.h"

#include <string>

#include "machine/graphics/graph.h"
#include "rip/interpreter.h"
#include "textscreen/screens.h"
#include "textscreen/textscreen.h"
#include "ui/fatal.h"

namespace ui {

namespace {

// A half block shows two colours in one cell, the foreground in its own half and the background in
// the other, so the bevel can be thinner than a text row.
constexpr uint8_t FullBlock = 219, UpperHalf = 223, LowerHalf = 220;

// count copies of one character from (row, column) on.
void WriteRun(uint8_t character, int count, int row, int column, uint8_t attribute) {
  // A box two columns wide has no interior and asks for 0 cells; a negative count would turn into
  // a huge size_t.
  if (count <= 0) return;
  textscreen::ScreenWrite(std::string(static_cast<size_t>(count), static_cast<char>(character)),
                          static_cast<uint8_t>(row), static_cast<uint8_t>(column), attribute);
}

}  // namespace

void PutText(std::string_view text, int16_t rowOrY, int16_t columnOrX, uint8_t colour) {
  if (text.empty()) return;
  if (TextModeActive) {
    textscreen::ScreenWrite(text, static_cast<uint8_t>(rowOrY), static_cast<uint8_t>(columnOrX),
                            colour);
    return;
  }
  // The shadow goes first, 3 pixels right and down in colour 8, so that the text lands on top of
  // it.
  graphics::SetTextStyle(graphics::DefaultFont, graphics::HorizDir, 2);
  graphics::SetColor(8);
  graphics::OutTextXY(columnOrX + 3, rowOrY + 3, text);
  graphics::SetColor(colour);
  graphics::OutTextXY(columnOrX, rowOrY, text);
}

void DrawBox(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) {
  if (!TextModeActive) {
    graphics::Rectangle(x1, y1, x2, y2);
    return;
  }
  // Attributes 0x87 and 0xF7 below have bit 7 set and need it to mean a bright background.
  textscreen::SetBlinking(false);
  WriteRun(FullBlock, 1, y1, x1, 0x7F);
  // This run reaches x2 itself, and the next call overwrites that corner: for columns 26 to 43 it
  // fills 27 to 43, then 43 is redrawn.
  WriteRun(UpperHalf, x2 - x1, y1, x1 + 1, 0x7F);
  WriteRun(UpperHalf, 1, y1, x2, 0x87);
  for (int row = y1 + 1; row < y2; ++row) {
    WriteRun(FullBlock, 1, row, x1, 0x7F);
    WriteRun(' ', x2 - x1 - 1, row, x1 + 1, 0x7F);
    WriteRun(FullBlock, 1, row, x2, 0x08);
  }
  WriteRun(LowerHalf, 1, y2, x1, 0xF7);
  WriteRun(LowerHalf, x2 - x1 - 1, y2, x1 + 1, 0x78);
  WriteRun(FullBlock, 1, y2, x2, 0x08);
}

void ShowHelp() {
  uint8_t* saved = nullptr;
  // The save allocates the buffer; the restore below must name the same rectangle, since it
  // computes the size to free from it.
  if (!textscreen::SaveScreenRect(1, 1, textscreen::ScreenColumns, textscreen::ScreenRows, true,
                                  saved)) {
    FatalNoMemory();
  }
  textscreen::ShowScreenImage(textscreen::HelpScreen);
  textscreen::ReadKeyCode();
  textscreen::RestoreScreenRect(1, 1, textscreen::ScreenColumns, textscreen::ScreenRows, true,
                                saved);
}

void LeaveGraphics() {
  // The flag makes a repeated call harmless, as CloseGraph runs only while graphics is active.
  if (TextModeActive) return;
  graphics::CloseGraph();
  TextModeActive = true;
}

void ShowInterfaceScene(InterfaceNo interface, bool interactive) {
  // Interfaces 1 to 3 match neither test, so nothing is drawn for them.
  if (interface == 4) rip::ShowRipScene("qdr5.dat", 33, interactive);
  if (interface == 5) rip::ShowRipScene("qdr6.dat", 100, interactive);
}

}  // namespace ui
