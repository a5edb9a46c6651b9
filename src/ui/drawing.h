// The drawing operations every menu and dialog shares, on whichever screen is up: text at
// a position, the bevelled box, the help screen, leaving graphics and redrawing a scene.
#pragma once

#include <cstdint>
#include <string_view>

#include "ui/state.h"

namespace ui {

// Text mode: at (row, column) with the attribute colour. Graphics: 16x16 bitmap text at
// (x, y) with a dark grey shadow 3 pixels right and down.
void PutText(std::string_view text, int16_t rowOrY, int16_t columnOrX, uint8_t colour);

// Text mode: the raised light grey panel with (x1, y1) and (x2, y2) its corner cells.
// Graphics: the rectangle's outline in the drawing colour.
void DrawBox(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2);

// F1: the help screen until any key, then the screen as it was. Text screen only.
void ShowHelp();

// Closes the graphics screen if it is up.
void LeaveGraphics();

// Draws the scene of interface 4 or 5 (nothing for 1..3).
void ShowInterfaceScene(InterfaceNo interface, bool interactive);

}  // namespace ui
