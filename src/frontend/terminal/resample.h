// Pictures resized for the terminal, keeping their own colours.
#pragma once

#include "frontend/monitor.h"

namespace frontend::terminal {

// `raster` at `width` x `height`. Each new pixel takes, of the colours of the raster pixels
// it covers, the one nearest in a perceptual colour space (OKLab) to what they look like
// together (their mean in linear light): no new colours, dithering keeps one of its own, and
// thin bright lines keep showing where a nearest-pixel pick would drop every other one.
Image ResampleImage(const Image& raster, int width, int height);

}  // namespace frontend::terminal
