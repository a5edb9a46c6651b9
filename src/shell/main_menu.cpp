// The main menu: the six category labels, the keys that move between them, help, F2 and
// the two ways to the quit question.
#include <algorithm>

#include "display/drawing.h"
#include "shell/menu_tables.h"
#include "shell/menus.h"
#include "shell/quit.h"

namespace shell {

uint8_t CurrentCategory = 1;
uint8_t CurrentItem = 1;
uint8_t PreviousIndex = 1;
textscreen::KeyCode LastKey = 0;
bool QuitRequested = false;

void DrawLabel(uint8_t n, bool highlighted) {
  const int interface = std::clamp(display::CurrentInterface, 1, InterfaceCount);
  const LabelPosition& at = LabelPos[interface][n];
  const LabelColours& colours = LabelColour[interface];
  display::PutText(CategoryTitle[n], at.rowOrY, at.columnOrX,
                   highlighted ? colours.highlighted : colours.normal);
}

void DrawAllLabels() {
  for (uint8_t n = 1; n <= CategoryCount; ++n) DrawLabel(n, false);
}

void RedrawSceneAndLabels() {
  display::ShowInterfaceScene(display::CurrentInterface, false);
  DrawAllLabels();
}

void BeepNoRoom() {
  textscreen::SpeakerTone(100);
  textscreen::DelayMs(100);
  textscreen::SpeakerOff();
}

void RunHelpSequence() {
  display::LeaveGraphics();
  display::ShowHelp();
  if (display::CurrentInterface == 4 || display::CurrentInterface == 5) {
    display::TextModeActive = false;
    display::ShowInterfaceScene(display::CurrentInterface, false);
  }
}

void RunMainMenu() {
  QuitRequested = false;
  CurrentCategory = 1;
  PreviousIndex = 1;
  DrawAllLabels();
  for (;;) {
    DrawLabel(PreviousIndex, false);
    DrawLabel(CurrentCategory, true);
    LastKey = textscreen::ReadKeyCode();
    PreviousIndex = CurrentCategory;
    switch (LastKey) {
      case textscreen::KeyLeft:
      case textscreen::KeyUp:
        CurrentCategory = CurrentCategory == 1 ? CategoryCount : CurrentCategory - 1;
        break;
      case textscreen::KeyRight:
      case textscreen::KeyDown:
        CurrentCategory = CurrentCategory == CategoryCount ? 1 : CurrentCategory + 1;
        break;
      case textscreen::KeyEsc:
        QuitRequested = AskQuit();
        break;
      case textscreen::KeyF1:
        RunHelpSequence();
        if (!display::TextModeActive) DrawAllLabels();
        break;
      case textscreen::KeyF2:
        display::LeaveGraphics();
        textscreen::HideCursor();
        return;
      case textscreen::KeyEnter:
        if (CurrentCategory == ExitCategory) {
          QuitRequested = AskQuit();
        } else {
          RunItemMenu(CurrentCategory);
        }
        break;
      default:
        break;
    }
    if (QuitRequested) return;
  }
}

}  // namespace shell
