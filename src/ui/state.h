// Which of the two screens is up and which interface the menus are drawn over: the state
// every part that draws reads (the map of all program state is STATE.md beside the sources).
#pragma once

namespace ui {

using InterfaceNo = int;  // 1..3 the text menu screens, 4 and 5 the RIP scenes

extern bool TextModeActive;  // the text screen is up (false while a RIP interface is shown)
extern InterfaceNo CurrentInterface;  // set by the chooser

}  // namespace ui
