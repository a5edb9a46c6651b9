// The main loop: the interface chooser and the menus take turns until the user quits.
#pragma once

namespace shell {

// Does not return: a yes to the quit question ends the program through the exit screen.
[[noreturn]] void RunMainLoop();

}  // namespace shell
