// What the real-world interpreter keeps between commands, and the argument readers its
// command files share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "machine/graphics/graph.h"

namespace ripterm {

// Reads MegaNums (base 36, two digits each) off a command's arguments; missing digits
// read as 0, so a truncated command draws with zeros rather than garbage.
class Arguments {
 public:
  explicit Arguments(std::string_view text) : text_(text) {}
  int Number(int digits = 2);
  // The rest, its escapes (\| \\ \!) resolved.
  std::string Text();

 private:
  std::string_view text_;
  size_t position_ = 0;
};

struct ButtonStyle {
  int width = 0, height = 0, orientation = 2, flags = 0, bevelSize = 0;
  int foreground = 15, background = 0, bright = 15, dark = 8, surface = 7;
  int group = 0, flags2 = 0, underline = 15, corner = 7;
};

struct State {
  uint16_t color = 15;
  int writeMode = graphics::CopyPut;
  uint16_t lineStyle = graphics::SolidLn, linePattern = 0xFFFF, thickness = 1;
  uint16_t fillStyle = graphics::SolidFill, fillColor = 15;
  graphics::FillPatternType fillPattern{};
  bool userFill = false;
  uint16_t font = 0, direction = 0, size = 1;
  bool drawing = true;  // false while the viewport is switched off
  std::vector<uint8_t> clipboard;
  ButtonStyle buttonStyle;
};

State& Scene();

// Buttons (1B, 1U).
void SetButtonStyle(Arguments& a);
void DrawButton(Arguments& a);

// The library's state as the scene set it, after something drew with other settings.
void RestoreDrawingState();

}  // namespace ripterm
