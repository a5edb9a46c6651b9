// The main loop: chooser, then menus; F2 in the menus brings the chooser back.
#include "shell/main_loop.h"

#include "shell/chooser.h"
#include "shell/exit.h"
#include "shell/menus.h"

namespace shell {

void RunMainLoop() {
  for (;;) {
    ChooseInterface();
    RunMainMenu();
    if (QuitRequested) LeaveProgram();
    // F2: the menus are already back on the text screen with the cursor hidden.
  }
}

}  // namespace shell
