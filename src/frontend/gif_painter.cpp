// Pictures for a recording: drawn whole, or over the picture before where the display changed.
#include "frontend/gif_painter.h"

#include <algorithm>
#include <cstring>

#include "frontend/monitor.h"

namespace frontend::gif {
namespace {

using machine::video::State;

// Raster lines drawn a few at a time, into memory of the thread's own: a line wanted is drawn
// with the wanted lines after it.
class RasterLines {
 public:
  // `wanted`: the lines that will be asked for (null: all of them).
  RasterLines(const State& state, uint64_t frame, const std::vector<bool>* wanted)
      : state_(state),
        frame_(frame),
        wanted_(wanted),
        width_(RasterWidth(state)),
        height_(RasterHeight(state)) {
    Buffer.resize(static_cast<size_t>(Batch) * width_);
  }

  const uint32_t* Line(int line) {
    if (line < first_ || line >= end_) {
      first_ = line;
      end_ = line + 1;
      while (end_ < std::min(height_, line + Batch) && (!wanted_ || (*wanted_)[end_])) ++end_;
      RenderIndexLines(state_, frame_, first_, end_, Buffer.data());
    }
    return &Buffer[static_cast<size_t>(line - first_) * width_];
  }

 private:
  static constexpr int Batch = 32;
  static thread_local std::vector<uint32_t> Buffer;

  const State& state_;
  uint64_t frame_;
  const std::vector<bool>* wanted_;
  int width_, height_;
  int first_ = 0, end_ = 0;  // the lines in the buffer
};

thread_local std::vector<uint32_t> RasterLines::Buffer;

// Rows of `strip` that hold the pixels of the same rows of `old` take their ids; true when
// all of them do (the strip is `old` again).
bool TakeIds(Strip& strip, const Strip& old, size_t width) {
  bool all = strip.pastMemory == old.pastMemory;
  for (size_t k = 0; k < strip.ids.size(); ++k) {
    if (strip.hashes[k] == old.hashes[k] &&
        std::memcmp(&strip.pixels[k * width], &old.pixels[k * width], width) == 0) {
      strip.ids[k] = old.ids[k];
    } else {
      all = false;
    }
  }
  return all;
}

}  // namespace

Painter::Painter(int width, int height, bool monitorAspect)
    : width_(width), height_(height), monitorAspect_(monitorAspect) {}

// Nearest neighbour from the raster, or from the monitor's 4:3 picture of it (graphics rows
// repeated to 480 lines).
Painter::Map Painter::MapOf(const State& state) const {
  Map map;
  map.rasterWidth = RasterWidth(state);
  map.rasterHeight = RasterHeight(state);
  const bool stretch = monitorAspect_ && map.rasterWidth == 640;
  const int shownHeight = stretch ? 480 : map.rasterHeight;
  map.rowFrom.resize(height_);
  map.columnFrom.resize(width_);
  for (int y = 0; y < height_; ++y) {
    const int shown = static_cast<int>(int64_t{y} * shownHeight / height_);
    map.rowFrom[y] = stretch ? shown * map.rasterHeight / 480 : shown;
  }
  for (int x = 0; x < width_; ++x)
    map.columnFrom[x] = static_cast<int>(int64_t{x} * map.rasterWidth / width_);
  return map;
}

Painter::Way Painter::Plan(const State& state, uint64_t frame, uint8_t black, const Before& before,
                           std::vector<bool>& lines) const {
  ChangedLines(*before.state, before.frame, state, frame, lines);
  const int changed = static_cast<int>(std::count(lines.begin(), lines.end(), true));
  if (changed == RasterHeight(state)) return Way::Whole;
  // Lines past mode 13h's memory show the darkest colour of the palette.
  if (state.mode == machine::video::ModeVga256 && black != before.black &&
      before.indices.get()->PastMemory())
    return Way::Whole;
  return changed == 0 ? Way::Same : Way::Over;
}

IndicesPtr Painter::Whole(const State& state, uint64_t frame, uint8_t black, uint64_t firstId,
                          const std::shared_future<IndicesPtr>* before) const {
  RasterLines raster(state, frame, nullptr);
  const Map map = MapOf(state);
  const bool linear = state.mode == machine::video::ModeVga256;
  const size_t width = static_cast<size_t>(width_);
  std::vector<std::shared_ptr<Strip>> strips;
  const uint8_t* above = nullptr;  // the row before, its hash and id
  uint64_t aboveHash = 0, aboveId = 0;
  for (int y = 0; y < height_; ++y) {
    const int k = y % StripRows;
    if (k == 0) strips.push_back(NewStrip(y));
    Strip& strip = *strips.back();
    uint8_t* out = strip.pixels.data() + k * width;
    if (y > 0 && map.rowFrom[y] == map.rowFrom[y - 1]) {
      std::memcpy(out, above, width);
    } else {
      strip.pastMemory |= Narrow(raster.Line(map.rowFrom[y]), map, black, linear, out);
      aboveHash = HashPixels(out, width);
      aboveId = firstId + y;
    }
    strip.hashes[k] = aboveHash;
    strip.ids[k] = aboveId;
    above = out;
  }
  // Waits for the picture before only now, having drawn.
  const Indices* previous = before ? before->get().get() : nullptr;
  auto indices = std::make_shared<Indices>();
  indices->width = width_;
  indices->height = height_;
  for (size_t s = 0; s < strips.size(); ++s) {
    if (previous && TakeIds(*strips[s], *previous->strips[s], width)) {
      indices->strips.push_back(previous->strips[s]);
      continue;
    }
    indices->strips.push_back(std::move(strips[s]));
  }
  return indices;
}

IndicesPtr Painter::Over(const State& state, uint64_t frame, uint8_t black,
                         const std::vector<bool>& lines,
                         const std::shared_future<IndicesPtr>& before, uint64_t firstId) const {
  // The rows of the lines that changed first, one after the other; the picture before is
  // waited for only then.
  thread_local std::vector<uint8_t> drawn;
  thread_local std::vector<int> drawnAt;  // each frame row's place in `drawn`, -1: none
  thread_local std::vector<bool> past;
  const Map map = MapOf(state);
  const bool linear = state.mode == machine::video::ModeVga256;
  const size_t width = static_cast<size_t>(width_);
  RasterLines raster(state, frame, &lines);
  drawnAt.assign(height_, -1);
  past.clear();
  for (int y = 0; y < height_; ++y) {
    const int line = map.rowFrom[y];
    if (!lines[line] || (y > 0 && map.rowFrom[y - 1] == line)) continue;
    drawnAt[y] = static_cast<int>(past.size());
    drawn.resize(width * (past.size() + 1));
    past.push_back(Narrow(raster.Line(line), map, black, linear, &drawn[width * drawnAt[y]]));
  }

  const Indices& previous = *before.get();
  auto indices = std::make_shared<Indices>();
  indices->width = previous.width;
  indices->height = previous.height;
  indices->strips = previous.strips;
  std::shared_ptr<Strip> strip;  // the copy of the strip being changed
  int changing = -1;             // its number
  for (int y = 0; y < height_; ++y) {
    const int line = map.rowFrom[y];
    if (!lines[line]) continue;
    const bool repeat = drawnAt[y] < 0;  // the row above again
    const uint8_t* row = repeat ? indices->Row(y - 1) : &drawn[width * drawnAt[y]];
    if (std::memcmp(row, indices->Row(y), width) == 0) continue;  // keeps its id
    const int k = y % StripRows;
    if (y / StripRows != changing) {
      changing = y / StripRows;
      strip = CopyStrip(*previous.strips[changing], changing * StripRows);
      indices->strips[changing] = strip;
    }
    std::memcpy(strip->pixels.data() + k * width, row, width);
    strip->hashes[k] = repeat ? indices->Hash(y - 1) : HashPixels(row, width);
    strip->ids[k] = repeat ? indices->Id(y - 1) : firstId + y;
    strip->pastMemory |= !repeat && past[drawnAt[y]];  // rows drawn anew can only add to it
  }
  return indices;
}

std::shared_ptr<Strip> Painter::NewStrip(int top) const {
  // Strips no picture shows any more are drawn into again: sized as before, they need no
  // new memory.
  std::shared_ptr<Strip> strip = strips_.Get();
  const int rows = std::min(StripRows, height_ - top);
  strip->pixels.resize(static_cast<size_t>(rows) * width_);
  strip->hashes.resize(rows);
  strip->ids.resize(rows);
  strip->pastMemory = false;
  return strip;
}

std::shared_ptr<Strip> Painter::CopyStrip(const Strip& from, int top) const {
  std::shared_ptr<Strip> strip = NewStrip(top);
  std::copy(from.pixels.begin(), from.pixels.end(), strip->pixels.begin());
  std::copy(from.hashes.begin(), from.hashes.end(), strip->hashes.begin());
  std::copy(from.ids.begin(), from.ids.end(), strip->ids.begin());
  strip->pastMemory = from.pastMemory;
  return strip;
}

bool Painter::Narrow(const uint32_t* __restrict in, const Map& map, uint8_t black, bool linear,
                     uint8_t* __restrict out) const {
  const int width = width_;
  const int* __restrict from = map.columnFrom.data();
  if (map.rasterWidth == width) {
    for (int x = 0; x < width; ++x) out[x] = static_cast<uint8_t>(in[x]);
  } else {
    for (int x = 0; x < width; ++x) out[x] = static_cast<uint8_t>(in[from[x]]);
  }
  if (!linear) return false;
  bool past = false;
  for (int x = 0; x < width; ++x) {
    if (in[from[x]] != PastLinearMemory) continue;
    out[x] = black;
    past = true;
  }
  return past;
}

}  // namespace frontend::gif
