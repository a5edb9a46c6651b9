// The bytes that bring a terminal from one screen to the next: only changed cells, as few
// colour changes and cursor moves as the changes need.
#pragma once

#include <string>

#include "frontend/terminal/term_colour.h"
#include "frontend/terminal/term_screen.h"

namespace frontend::terminal {

// Appends to `out` what turns `before` (what the terminal shows; columns 0 for nothing
// known, which clears and sends every cell) into `after`, placed with its top left corner at
// the terminal's 0-based (originRow, originColumn). An unchanged screen gives no bytes.
void EncodeChanges(const Screen& before, const Screen& after, ColourDepth depth, int originRow,
                   int originColumn, std::string& out);

}  // namespace frontend::terminal
