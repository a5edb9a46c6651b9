// The clock as hosts read it: the display frame that pictures and blinking follow.
#pragma once

#include <cstdint>

namespace machine::clock {

uint64_t FrameCount();  // display frames since power-on

}  // namespace machine::clock
