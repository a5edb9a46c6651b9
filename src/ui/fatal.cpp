// The out-of-memory stop shared by every part that saves the screen.
#include "ui/fatal.h"

#include "machine/machine.h"
#include "textscreen/textscreen.h"

namespace ui {

void FatalNoMemory() {
  textscreen::ClearScreen();
  textscreen::ConsoleLine("Fatal error: Cannot allocate enough memory");
  textscreen::ConsoleLine();
  machine::Halt(0);
}

}  // namespace ui
