// The exit sequence: whatever is shown fades to black, the exit screen fades in to the
// colours the chooser left with, and a last key ends the program.
#include "shell/exit.h"

#include <string>

#include "machine/machine.h"
#include "rip/vga.h"
#include "shell/menus.h"
#include "shell/palettes.h"
#include "textscreen/screens.h"
#include "textscreen/textscreen.h"
#include "ui/drawing.h"

namespace shell {

namespace {
constexpr std::string_view Prompt = "Press any key to quit Quandrelle...";
}

void LeaveProgram() {
  rip::GetDacBlock(0, 256, WorkPalette.data());
  rip::FadeOutPalette(WorkPalette);
  ui::LeaveGraphics();
  textscreen::HideCursor();
  // A mode change reloads the colours; black again before the exit screen is copied in.
  rip::SetDacBlock(0, 256, WorkPalette.data());
  textscreen::ShowScreenImage(textscreen::ExitScreen);
  rip::FadeInPalette(SavedPalette);
  textscreen::SetTextColour(15);
  textscreen::SetTextBackground(0);
  textscreen::DelayMs(1000);
  textscreen::ScreenWriteCentred(Prompt, 25, 0x0F);
  LastKey = textscreen::ReadKeyCode();
  textscreen::NormalCursor();
  textscreen::ScreenWriteCentred(std::string(Prompt.size(), ' '), 25, 0x00);
  textscreen::MoveCursor(1, 25);
  machine::Halt(0);
}

}  // namespace shell
