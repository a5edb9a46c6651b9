// The BIOS teletype: characters at the cursor (the cell keeps its attribute), CR, LF, scrolling.
#include "machine/teletype.h"

#include <cstring>

#include "machine/machine.h"
#include "machine/video.h"

namespace machine::video {

// In text mode, writes the characters straight into text memory, tracking row and column in locals
// and setting the cursor once at the end. In any mode the whole text is echoed to standard output.
void Teletype(std::string_view text) {
  auto& v = Current();
  if (v.mode == ModeText) {
    uint8_t* screen = TextMemory();
    const int columns = v.columns, rows = v.rows;
    int row = v.cursorRow, column = v.cursorColumn;
    for (char c : text) {
      if (c == '\r') {
        column = 0;
      } else if (c == '\n') {
        ++row;
      } else {
        screen[(row * columns + column) * 2] = static_cast<uint8_t>(c);
        if (++column == columns) {
          column = 0;
          ++row;
        }
      }
      // Checked after each character, so the next write stays on the screen: filling column 79 of
      // row 24 gives row 25, which scrolls and returns to 24.
      if (row == rows) {
        std::memmove(screen, screen + columns * 2, static_cast<size_t>(columns) * 2 * (rows - 1));
        for (int x = 0; x < columns; ++x) {
          screen[((rows - 1) * columns + x) * 2] = ' ';
          screen[((rows - 1) * columns + x) * 2 + 1] = 0x07;
        }
        row = rows - 1;
      }
    }
    SetCursorPosition(static_cast<uint8_t>(row), static_cast<uint8_t>(column));
  }
  EchoStdout(text);
}

}  // namespace machine::video
