// Where the display raster goes in the window.
#pragma once

namespace frontend {

struct ViewRect {
  int x = 0, y = 0, width = 0, height = 0;
};

// The size a raster is shown at, in logical pixels: the text raster (720x400, 9-dot cells) as
// it is, the graphics rasters (640x350, 640x400) at 4:3 like a VGA monitor shows them.
ViewRect DisplayShape(int rasterWidth, int rasterHeight);

// The largest view of the logical shape in an output of the given size, centred with black
// bars. Whole-number scaling unless `smooth` or the output is smaller than one step.
ViewRect FitView(ViewRect shape, int outputWidth, int outputHeight, bool smooth);

}  // namespace frontend
