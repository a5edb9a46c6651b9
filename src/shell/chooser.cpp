// The interface chooser: a stretched-in screen with a scaled preview of the highlighted
// interface, V for its full view and Enter to take it, zooming in or fading to its scene.
#include "shell/chooser.h"

#include <cstring>

#include "rip/vga.h"
#include "shell/highlight.h"
#include "shell/menu_tables.h"
#include "shell/palettes.h"
#include "shell/scaler.h"
#include "textscreen/screens.h"
#include "textscreen/textscreen.h"
#include "ui/drawing.h"
#include "ui/fatal.h"
#include "ui/state.h"

namespace shell {

namespace {

using textscreen::KeyCode;
using ui::CurrentInterface;

constexpr KeyCode KeyUpperV = 0x2F56, KeyLowerV = 0x2F76;
constexpr double PreviewFx = 2.7, PreviewFy = 3.4;
constexpr uint8_t PreviewColumn = 3, PreviewRow = 2;

textscreen::TextScreenImage PreviewBuffer;

const textscreen::TextScreenImage& MenuScreenOf(ui::InterfaceNo interface) {
  if (interface == 2) return textscreen::MenuScreen2;
  if (interface == 3) return textscreen::MenuScreen3;
  return textscreen::MenuScreen1;
}

bool IsTextInterface(ui::InterfaceNo interface) {
  return interface <= 3;
}

// The chooser screen squeezed into the top rows, then its rows grow to full height.
void OpenChooser() {
  textscreen::HideCursor();
  textscreen::SetBlinking(false);
  rip::SetMaxScanLine(1);
  textscreen::ShowScreenImage(textscreen::ChooserScreen);
  for (uint8_t v = 1; v <= 15; ++v) {
    rip::SetMaxScanLine(v);
    textscreen::DelayMs(25);
  }
  CurrentInterface = 1;
}

void DrawPreview() {
  if (IsTextInterface(CurrentInterface)) {
    std::memcpy(PreviewBuffer, MenuScreenOf(CurrentInterface), sizeof PreviewBuffer);
    DrawScaledScreen(PreviewColumn, PreviewRow, PreviewBuffer, PreviewFx, PreviewFy);
  } else {
    for (uint8_t row = 2; row <= 8; ++row) {
      for (uint8_t column = 3; column <= 32; ++column)
        textscreen::ScreenWrite(" ", row, column, 0x07);
    }
    textscreen::ScreenWrite("RIP", 4, 16, 0x0F);
    textscreen::ScreenWrite("Interface", 5, 13, 0x0F);
    textscreen::ScreenWrite("Press 'V' to view!", 7, 9, 0x0F);
  }
  ui::PutText(InterfaceCredit[CurrentInterface], 10, 3, 0x7F);
}

// V: the highlighted interface full screen until a key, then the chooser as it was.
void ShowFullView() {
  uint8_t* saved = nullptr;
  if (!textscreen::SaveScreenRect(1, 1, textscreen::ScreenColumns, textscreen::ScreenRows, true,
                                  saved)) {
    ui::FatalNoMemory();
  }
  if (IsTextInterface(CurrentInterface)) {
    textscreen::ShowScreenImage(MenuScreenOf(CurrentInterface));
    textscreen::ReadKeyCode();
  } else {
    ui::ShowInterfaceScene(CurrentInterface, true);
  }
  textscreen::RestoreScreenRect(1, 1, textscreen::ScreenColumns, textscreen::ScreenRows, true,
                                saved);
}

// The preview grows from its box to the full screen in 30 frames. Each frame waits for the
// display's retrace, so every frame is seen for one refresh (about 0.43 s in all) however
// fast the scaler runs; in virtual time the waits cost nothing.
void ZoomIn() {
  const int steps = 30;
  double fx = PreviewFx, fy = PreviewFy;
  const double dx = 1.7 / steps, dy = 2.4 / steps;
  do {
    DrawScaledScreen(PreviewColumn, PreviewRow, PreviewBuffer, fx, fy);
    rip::WaitVerticalRetrace();
    fx -= dx;
    fy -= dy;
  } while (!(fx < 1.0 || fy < 1.0));
  DrawScaledScreen(1, 1, PreviewBuffer, 1.0, 1.0);
}

void EnterChosenInterface() {
  if (!IsTextInterface(CurrentInterface)) ui::TextModeActive = false;
  rip::GetDacBlock(0, 256, WorkPalette.data());
  SavedPalette = WorkPalette;
  if (ui::TextModeActive) {
    ZoomIn();
    return;
  }
  rip::FadeOutPalette(WorkPalette);
  rip::SetDacBlock(0, 256, SavedPalette.data());
  ui::ShowInterfaceScene(CurrentInterface, false);
}

}  // namespace

void ChooseInterface() {
  OpenChooser();
  for (;;) {
    textscreen::SetBlinking(false);
    textscreen::HideCursor();
    DrawPreview();
    const KeyCode key = textscreen::ReadKeyCode();
    if (key == textscreen::KeyEnter) break;
    if (key == KeyUpperV || key == KeyLowerV) {
      ShowFullView();  // the key that closed the view counts as Esc: it never chooses
    } else {
      CurrentInterface = StepHighlight(CurrentInterface, InterfaceCount, key);
    }
  }
  EnterChosenInterface();
}

}  // namespace shell
