// Start-up: the services, the data-file check, the opening scene, then the main loop.
#include "shell/startup.h"

#include "launch/swap_space.h"
#include "machine/graphics/graph.h"
#include "machine/machine.h"
#include "rip/scene_graphics.h"
#include "shell/main_loop.h"
#include "shell/opening_scene.h"
#include "textscreen/strings.h"
#include "textscreen/textscreen.h"
#include "ui/state.h"

namespace shell {

bool AllFilesPresent = false;

const char* const DataFileNames[7] = {"QDR4.DAT", "QDR5.DAT", "QDR6.DAT", "QDR1.DAT",
                                      "QDR2.DAT", "QDR3.DAT", "QDR7.DAT"};

void StartServices() {
  // The graphics library starts with nothing registered; the text services make standard
  // output the console, so everything below reaches the screen.
  graphics::Reset();
  textscreen::InitTextScreen();
  rip::RegisterLinkedGraphics();
  textscreen::InitStrings();

  machine::Randomize();
  ui::ResetState();
  launch::InitSwapEngine();  // nothing reserved; what is left at the end is given back
}

void ProgramMain() {
  StartServices();
  AllFilesPresent = true;
  for (const char* name : DataFileNames) {
    if (!textscreen::FilePresent(name)) AllFilesPresent = false;
  }
  if (!AllFilesPresent) {
    textscreen::ConsoleLine();
    textscreen::ConsoleLine("Dude, get yourself a complete version. Some of the");
    textscreen::ConsoleLine("files seem to be missing.");
    textscreen::ConsoleLine();
    machine::Halt(0);
  }

  ShowOpeningScene();
  RunMainLoop();
}

}  // namespace shell
