// Start-up: the services, the data-file check, the opening scene, then the main loop.
#include "shell/startup.h"

#include "launch/swap_space.h"
#include "machine/machine.h"
#include "reader/glow.h"
#include "rip/scene_graphics.h"
#include "shell/main_loop.h"
#include "shell/opening_scene.h"
#include "shell/palettes.h"
#include "textscreen/files.h"
#include "textscreen/strings.h"
#include "textscreen/textscreen.h"
#include "ui/state.h"

namespace shell {

const char* const DataFileNames[7] = {"QDR4.DAT", "QDR5.DAT", "QDR6.DAT", "QDR1.DAT",
                                      "QDR2.DAT", "QDR3.DAT", "QDR7.DAT"};

namespace {

bool AllFilesPresent = false;

// The state every run starts from.
void ResetProgramState() {
  ui::TextModeActive = true;
  ui::CurrentInterface = 1;
  reader::GlowOn = false;
  WorkPalette.fill(0);
  SavedPalette.fill(0);
}

}  // namespace

void StartServices() {
  // Standard output reaches the screen from the first part on.
  rip::StartSceneServices();
  textscreen::InitStrings();

  machine::Randomize();
  ResetProgramState();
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
