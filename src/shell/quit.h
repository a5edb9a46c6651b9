// The quit question, on the text screen or over a RIP scene.
#pragma once

namespace shell {

// Asks "Quit to DOS?" and returns true for a yes. Leaves the screen as it found it.
bool AskQuit();

}  // namespace shell
