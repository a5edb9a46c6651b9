// A scene drawn as a period terminal received it over a modem, recorded as an animated GIF.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "render.h"

namespace qdrrip {

constexpr uint32_t DefaultBaud = 14400;

// Draws the scene command by command, each when its last byte would have arrived at `baud`
// bits a second (ten bits a byte), and records one frame a display refresh (`baud` 0: one
// refresh a command) at the raster's 640x350. `result` is the run's, as RenderScene gives
// it, and `image` its last picture; false with `error` when the GIF could not be written.
bool AnimateScene(std::string_view text, const RenderOptions& options, uint32_t baud,
                  const std::filesystem::path& gif, RenderResult& result, frontend::Image& image,
                  std::string* error);

}  // namespace qdrrip
