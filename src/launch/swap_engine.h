// Running a command with the program's memory swapped out.
#pragma once

#include <cstdint>
#include <string_view>

namespace launch {

// 0: the child ran and ended; 1: the copy-out failed or DOS refused the shrink; 2 and
// up: DOS's EXEC error; -5: no swap space.
int16_t RunSwapped(std::string_view command, bool useInterpreter, std::string_view swapFileName);
void SetSwapMessages(bool on);

extern int16_t LastRunResult;

}  // namespace launch
