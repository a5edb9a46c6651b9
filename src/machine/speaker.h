// The PC speaker on timer channel 2.
#pragma once

#include <cstdint>

namespace machine::speaker {

constexpr uint32_t TimerHz = 1193182;  // the timer's input clock

void Start(uint16_t divisor);  // square wave at TimerHz / divisor
void Stop();

}  // namespace machine::speaker
