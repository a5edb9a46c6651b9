// Where the display raster goes in the window.
#pragma once

namespace frontend {

struct ViewRect {
  int x = 0, y = 0, width = 0, height = 0;
};

// The size a raster is shown at, in logical pixels: 4:3, as a VGA monitor shows both the
// text raster (720x400, 9-dot cells: 720x540) and the graphics rasters (640x350 and 640x400:
// 640x480).
ViewRect DisplayShape(int rasterWidth, int rasterHeight);

// The largest view of the logical shape in an output of the given size, centred with black
// bars: whole-number steps of the shape unless `smooth` or the output is smaller than one.
// Across, a step repeats the raster's pixels exactly; down, the window repeats its lines a
// whole number of times and blends only the last step to the shape's height ("sharp").
ViewRect FitView(ViewRect shape, int outputWidth, int outputHeight, bool smooth);

}  // namespace frontend
