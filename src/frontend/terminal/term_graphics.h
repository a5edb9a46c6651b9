// Graphics screens as terminal images: sixel (through libsixel) or the kitty graphics
// protocol, and how to tell which one a terminal has.
#pragma once

#include <string>
#include <string_view>

#include "frontend/monitor.h"

namespace frontend::terminal {

enum class Graphics { HalfBlocks, Sixel, Kitty };

// What asks the terminal: a kitty graphics query, the cell size in pixels, and the primary
// device attributes, which every terminal answers last.
extern const char GraphicsQuery[];

struct ProbeResult {
  bool complete = false;  // the device attributes have arrived
  Graphics graphics = Graphics::HalfBlocks;
  int cellWidth = 0, cellHeight = 0;  // 0 when the terminal did not say
  std::string other;                  // bytes that were no answer (keys typed meanwhile)
};

// Reads the terminal's answers to GraphicsQuery.
ProbeResult ParseProbeReplies(std::string_view replies);

// The image as one sixel sequence (DCS ... ST); exact colours for up to 256 of them.
std::string EncodeSixel(const Image& image);

// The image as kitty graphics commands that show it over `columns` x `rows` cells at the
// cursor (zlib-compressed RGB, in chunks), replacing the image shown before.
std::string EncodeKitty(const Image& image, int columns, int rows);
// Removes the images the kitty commands placed.
extern const char KittyDelete[];

}  // namespace frontend::terminal
