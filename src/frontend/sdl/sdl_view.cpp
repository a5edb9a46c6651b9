// Where the display raster goes in the window: its 4:3 shape, fitted to the output.
#include "frontend/sdl/sdl_view.h"

#include <algorithm>
#include <cmath>

namespace frontend {

// The line count plays no part: a width of 640 gives 480 for 350 or 400 lines alike.
ViewRect DisplayShape(int rasterWidth, int /*rasterHeight*/) {
  return {0, 0, rasterWidth, rasterWidth * 3 / 4};
}

ViewRect FitView(ViewRect shape, int outputWidth, int outputHeight, bool smooth) {
  ViewRect view;
  if (shape.width <= 0 || shape.height <= 0 || outputWidth <= 0 || outputHeight <= 0) return view;
  // A 720x540 shape in 1920x1200 fits min(2, 2) = 2 times, giving 1440x1080 at x 240, y 60.
  const int steps = std::min(outputWidth / shape.width, outputHeight / shape.height);
  if (!smooth && steps >= 1) {
    view.width = shape.width * steps;
    view.height = shape.height * steps;
  } else {
    const double scale = std::min(static_cast<double>(outputWidth) / shape.width,
                                  static_cast<double>(outputHeight) / shape.height);
    // The clamp keeps rounding from exceeding the output or shrinking a side to nothing.
    view.width = std::clamp(static_cast<int>(std::lround(shape.width * scale)), 1, outputWidth);
    view.height = std::clamp(static_cast<int>(std::lround(shape.height * scale)), 1, outputHeight);
  }
  view.x = (outputWidth - view.width) / 2;
  view.y = (outputHeight - view.height) / 2;
  return view;
}

}  // namespace frontend
