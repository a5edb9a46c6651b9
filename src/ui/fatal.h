// The stop for a screen buffer the heap cannot supply.
#pragma once

namespace ui {

// Clears the screen, reports that a screen buffer could not be allocated, ends with 0.
[[noreturn]] void FatalNoMemory();

}  // namespace ui
