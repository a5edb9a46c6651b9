/*
 * Draws the machine's display on the page, skipping pictures that would look the same. ShowScreen
 * compares the state with a kept copy of the last one drawn, renders and converts it if needed,
 * then hands it to the page. ResetScreen forces the next draw; SnapshotScreen leaves that memory
 * alone.
 */
#include "frontend/browser/screen.h"

#include <emscripten.h>

#include <memory>
#include <vector>

#include "frontend/browser/page.h"
#include "frontend/monitor.h"
#include "frontend/shown_state.h"
#include "machine/clock.h"

namespace frontend {
namespace {

constexpr uint64_t BlinkFrames = 8;  // the cursor's half period; text blinks at twice that

std::unique_ptr<machine::video::State> Shown;  // what the page shows
bool Drawn = false;
uint64_t ShownPhase = 0;
Image Raster;
std::vector<uint32_t> Rgba;

// 0xAARRGGBB words as the canvas's R, G, B, A bytes.
const uint8_t* AsRgba(const Image& image) {
  Rgba.resize(image.pixels.size());
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    const uint32_t p = image.pixels[i];
    // Red and blue trade places: 0xFF112233 becomes 0xFF332211, which a little-endian machine
    // stores as the bytes 11 22 33 FF.
    Rgba[i] = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
  }
  return reinterpret_cast<const uint8_t*>(Rgba.data());
}

}  // namespace

void ResetScreen() {
  Drawn = false;
}

bool ShowScreen(const machine::video::State& state, uint64_t frame, double keyAt) {
  const bool blinks = TextBlinks(state);
  // Drawn is tested first because Shown is null until the first draw. Frames 8 to 15 share phase
  // 1, so a blinking screen is redrawn at 16.
  if (Drawn && SameShown(state, *Shown) && (!blinks || frame / BlinkFrames == ShownPhase))
    return false;
  const double start = emscripten_get_now();
  RenderDisplay(state, frame, Raster);
  const uint8_t* rgba = AsRgba(Raster);
  const double rasterMs = emscripten_get_now() - start;
  if (!Shown) Shown = std::make_unique<machine::video::State>();
  CopyShown(state, *Shown);
  Drawn = true;
  ShownPhase = frame / BlinkFrames;
  QdrPageDraw(rgba, Raster.width, Raster.height, rasterMs,
              static_cast<double>(machine::clock::NowMicros()) / 1000, keyAt);
  return true;
}

void SnapshotScreen(const machine::video::State& state, uint64_t frame) {
  Image raster;
  RenderDisplay(state, frame, raster);
  const Image picture = DisplayAspect(raster);
  QdrPageSnapshot(AsRgba(picture), picture.width, picture.height);
}

uint64_t NextBlinkFrame(const machine::video::State& state, uint64_t frame) {
  // Strictly after `frame`: 8 gives 16. A blinking screen's answer is at least 8, so 0 is free to
  // mean never.
  return TextBlinks(state) ? (frame / BlinkFrames + 1) * BlinkFrames : 0;
}

}  // namespace frontend
