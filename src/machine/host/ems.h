// The expanded memory manager as hosts set it up and look into it.
#pragma once

#include <cstdint>

namespace machine::ems {

// A fresh manager with `kilobytes` of pages (rounded down to pages); 0: none installed.
void Reset(uint32_t kilobytes);
uint16_t OpenHandles();  // handles in use (the manager's own count)

}  // namespace machine::ems
