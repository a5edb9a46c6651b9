// An animated GIF read back with giflib's own decoder, each frame drawn over the one
// before it as a viewer shows it, for tests that look at what a recording holds.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "frontend/monitor.h"

namespace harness {

struct GifFrame {
  frontend::Image picture;  // the whole picture while the frame shows, 0xFFRRGGBB
  int delayCs = 0;
  int x = 0, y = 0, width = 0, height = 0;  // the rectangle the frame draws
};

struct GifFile {
  int width = 0, height = 0;
  bool loops = false;  // the application block asks viewers to play it in a loop
  std::vector<GifFrame> frames;
  int TotalCs() const;
};

// False with `error` when giflib cannot read the file.
bool ReadGif(const std::filesystem::path& path, GifFile& gif, std::string* error);

// `image` scaled to width x height, nearest neighbour.
frontend::Image ScaleNearest(const frontend::Image& image, int width, int height);

}  // namespace harness
