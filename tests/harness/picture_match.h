// Finding a picture in a screenshot of a real display, and how alike it is to the picture
// the headless run made of the same moment.
#pragma once

#include "frontend/monitor.h"
#include "harness/x_display.h"

namespace harness {

struct PictureMatch {
  double x = 0, y = 0, width = 0, height = 0;  // where the whole picture stands in the shot
  double agreement = 0;                        // the share of blocks alike, 0 .. 1
};

// Finds `expected` in `shot` inside `within`: roughly from the rows and columns that are not
// black (specks a display leaves behind do not count) against the same part of `expected`,
// then to a quarter of a pixel where the brightness of its rows and of its columns follows
// the expected picture's best; then compares blocks of 8x8 shot pixels by their mean colour,
// so that scaling (nearest, smooth or sharp) and dithering average out. Agreement 0 when
// nothing shows.
PictureMatch FindPicture(const frontend::Image& shot, ScreenRect within,
                         const frontend::Image& expected);

}  // namespace harness
