// A real terminal emulator (libvterm) in the test process: bytes in, cells and modes out.
#pragma once

#include <vterm.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace harness {

struct PeerCell {
  char32_t glyph = U' ';
  uint32_t fg = 0, bg = 0;  // 0xRRGGBB
  bool defaultFg = true, defaultBg = true;
  int fgIndex = -1, bgIndex = -1;  // the palette entry of an indexed colour
};

class VtermPeer {
 public:
  VtermPeer(int rows, int columns);
  ~VtermPeer();
  VtermPeer(const VtermPeer&) = delete;
  VtermPeer& operator=(const VtermPeer&) = delete;

  void Feed(std::string_view bytes);
  // What the terminal answers (device attributes and such), taken once.
  std::string TakeAnswers();
  PeerCell Cell(int row, int column) const;  // 0-based
  std::string Row(int row) const;            // UTF-8
  void Resize(int rows, int columns);

  bool altScreen = false, cursorVisible = true, cursorBlink = false;
  int cursorShape = VTERM_PROP_CURSORSHAPE_BLOCK;
  int bells = 0;
  int CursorRow() const;
  int CursorColumn() const;
  // The pen is at its defaults (no colour, bold, reverse, ...).
  bool PenIsDefault() const;

 private:
  VTerm* vt_;
  std::string held_;
  VTermScreen* screen_;
};

}  // namespace harness
