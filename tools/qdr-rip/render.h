// Runs the scene interpreter on a fresh machine and takes the finished graphics screen.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "frontend/monitor.h"

namespace qdrrip {

struct RenderOptions {
  uint16_t bezierDetail = 100;  // the reader's interpreter only
  // The real-world interpreter (the period terminal's rules, buttons, all ten fonts)
  // instead of the reader's.
  bool full = false;
  // Called before each command is carried out, with how far into the file it ends.
  std::function<void(uint32_t fileEnd)> beforeCommand;
};

struct RenderResult {
  int exitCode = 0;    // the machine run's exit code (a run-time I/O error ends it non-zero)
  std::string output;  // what the program wrote to its standard output
  int commands = 0;    // commands read that the interpreter knows
};

// Draws the scene's bytes as a menu background would be drawn (not interactive) on a fresh
// machine and rasterises the display as the monitor shows it.
RenderResult RenderScene(std::string_view text, const RenderOptions& options,
                         frontend::Image& image);
// The same raster as colour indices, the picture a PNG file is written from; `indexed` is
// false when the display shows a colour no index stands for (then `image` holds it).
RenderResult RenderScene(std::string_view text, const RenderOptions& options,
                         frontend::IndexedImage& raster, bool& indexed, frontend::Image& image);
// The same without the raster, for what only follows the commands.
RenderResult RunScene(std::string_view text, const RenderOptions& options);

// The 16 colours of the default EGA palette as 0xRRGGBB, and the nearest of them.
extern const uint32_t EgaColours[16];
int NearestEgaColour(uint32_t argb);

}  // namespace qdrrip
