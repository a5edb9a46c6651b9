// What qdr-screen makes of a screen image it has read: the picture and the --info lines.
#pragma once

#include <string>
#include <string_view>

#include "frontend/monitor.h"
#include "sauce/sauce.h"

namespace qdrscreen {

// The cells as the reader shows them (blinking off, the default palette, no cursor), or as
// the record asks: blinking, 8 dots a character (640 pixels wide instead of 720).
frontend::Image ScreenPicture(const sauce::Screen& screen);

// The record's title, author and group as UTF-8 lines, and a note when its file size
// disagrees with the cells; a line saying there is none for a plain image named `name`.
std::string ScreenInfo(const sauce::Screen& screen, std::string_view name);

}  // namespace qdrscreen
