// The main menu: the six category labels, the keys that move between them, help, F2 and
// the two ways to the quit question.
#include <algorithm>

#include "shell/highlight.h"
#include "shell/menu_tables.h"
#include "shell/menus.h"
#include "shell/quit.h"
#include "ui/drawing.h"

namespace shell {

// Runs the main menu as a loop that redraws two labels, waits for a key and acts on it. LastKey is
// shared with the item menu, which stores its own keys there. The main loop reads QuitRequested
// after RunMainMenu returns, to tell quitting from F2.
uint8_t CurrentCategory = 1;
textscreen::KeyCode LastKey = 0;
bool QuitRequested = false;

namespace {
uint8_t PreviousCategory = 1;  // the label highlighted before the last key
}  // namespace

void DrawLabel(uint8_t n, bool highlighted) {
  // Keeps the table index in range whatever CurrentInterface holds.
  const int interface = std::clamp(ui::CurrentInterface, 1, InterfaceCount);
  const LabelPosition& at = LabelPos[interface][n];
  const LabelColours& colours = LabelColour[interface];
  ui::PutText(CategoryTitle[n], at.rowOrY, at.columnOrX,
              highlighted ? colours.highlighted : colours.normal);
}

void DrawAllLabels() {
  for (uint8_t n = 1; n <= CategoryCount; ++n) DrawLabel(n, false);
}

void RedrawSceneAndLabels() {
  ui::ShowInterfaceScene(ui::CurrentInterface, false);
  DrawAllLabels();
}

void BeepNoRoom() {
  textscreen::SpeakerTone(100);
  textscreen::DelayMs(100);
  textscreen::SpeakerOff();
}

void RunHelpSequence() {
  ui::LeaveGraphics();
  ui::ShowHelp();
  // Interfaces 1 to 3 stay on the text screen. For 4 and 5 only the scene is drawn again, and the
  // callers put their labels over it.
  if (ui::CurrentInterface == 4 || ui::CurrentInterface == 5) {
    ui::TextModeActive = false;
    ui::ShowInterfaceScene(ui::CurrentInterface, false);
  }
}

void RunMainMenu() {
  QuitRequested = false;
  CurrentCategory = 1;
  PreviousCategory = 1;
  DrawAllLabels();
  for (;;) {
    // The order matters: when both are the same label, as at the start or after a key that moves
    // nothing, it must end up highlighted.
    DrawLabel(PreviousCategory, false);
    DrawLabel(CurrentCategory, true);
    LastKey = textscreen::ReadKeyCode();
    PreviousCategory = CurrentCategory;
    switch (LastKey) {
      case textscreen::KeyLeft:
      case textscreen::KeyUp:
      case textscreen::KeyRight:
      case textscreen::KeyDown:
        CurrentCategory = StepHighlight(CurrentCategory, CategoryCount, LastKey);
        break;
      case textscreen::KeyEsc:
        QuitRequested = AskQuit();
        break;
      case textscreen::KeyF1:
        RunHelpSequence();
        if (!ui::TextModeActive) DrawAllLabels();
        break;
      case textscreen::KeyF2:
        ui::LeaveGraphics();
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
    // When AskQuit returns false the menu simply goes on.
    if (QuitRequested) return;
  }
}

}  // namespace shell
