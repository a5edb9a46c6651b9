// The way out: the fade to the exit screen and its last prompt.
#pragma once

namespace shell {

// Fades to black, fades the exit screen in, waits for a key under the prompt, erases it
// and ends the program with exit code 0.
[[noreturn]] void LeaveProgram();

}  // namespace shell
