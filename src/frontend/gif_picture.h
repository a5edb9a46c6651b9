// A display picture at a recording's frame size: its colour indices, each row with a hash
// and an identity that rows of other pictures share when they hold the same pixels, and the
// colours the indices stand for.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "frontend/gif_writer.h"
#include "frontend/monitor.h"
#include "machine/video.h"

namespace frontend::gif {

// A hash of `count` pixels: equal pixels, equal hashes (nothing more is promised).
uint64_t HashPixels(const uint8_t* pixels, size_t count);

// A picture's rows, a strip at a time: pictures share the strips they show unchanged.
constexpr int StripRows = 16;
struct Strip {
  std::vector<uint8_t> pixels;   // up to StripRows rows
  std::vector<uint64_t> hashes;  // HashPixels of each row
  std::vector<uint64_t> ids;     // rows with the same id hold the same pixels
  bool pastMemory = false;       // it shows lines past mode 13h's memory (the darkest colour)
};
using StripPtr = std::shared_ptr<const Strip>;

// A picture's indices, shared by the pictures that differ from it only in colours.
class Indices {
 public:
  int width = 0, height = 0;
  std::vector<StripPtr> strips;

  const uint8_t* Row(int y) const {
    return strips[y / StripRows]->pixels.data() + static_cast<size_t>(y % StripRows) * width;
  }
  uint64_t Hash(int y) const { return strips[y / StripRows]->hashes[y % StripRows]; }
  uint64_t Id(int y) const { return strips[y / StripRows]->ids[y % StripRows]; }
  // Row `y` holds the same pixels as row `otherY` of `other`.
  bool SameRow(int y, const Indices& other, int otherY) const;
  // Rows [top, top + count) only: the other strips are left out.
  std::shared_ptr<const Indices> Part(int top, int count) const;
  // Whether any pixel holds one of `indices` (only ever asked on one thread).
  bool Holds(const std::bitset<256>& indices) const;
  bool PastMemory() const;

 private:
  mutable std::optional<std::bitset<256>> used_;  // the indices it holds, once looked at all
};
using IndicesPtr = std::shared_ptr<const Indices>;

struct Picture {
  IndicesPtr indices;
  Palette palette;
  uint8_t black = 0;  // the index of the darkest colour
};

// The colours of the indices `state` shows, and the darkest of them.
Picture Colours(const machine::video::State& state);

bool SameIndices(const Picture& a, const Picture& b);
// Every index `a` holds has the same colour in `b`.
bool SameColours(const Picture& a, const Picture& b);
bool SamePicture(const Picture& a, const Picture& b);
// The smallest rectangle holding every pixel in which `picture` differs from `before` (a
// corner pixel when none does).
Rect Changed(const Indices& picture, const Indices& before);

// Draws display states at one frame size: each screen as the raster shows it, or as a 4:3
// monitor shows it, scaled to the frame size (nearest neighbour).
class Painter {
 public:
  Painter(int width, int height, bool monitorAspect);

  // What a picture is drawn over: the picture of `state` at display frame `frame`, its
  // indices perhaps still being drawn.
  struct Before {
    std::shared_ptr<const machine::video::State> state;
    uint64_t frame = 0;
    std::shared_future<IndicesPtr> indices;
    uint8_t black = 0;
  };

  // How a picture is drawn after the one before: as its indices again (no line can differ),
  // over it (some can), or whole (all can).
  enum class Way { Same, Over, Whole };
  // How to draw `state` at display frame `frame` (lines past mode 13h's memory in `black`)
  // after `before`; `lines` are set to the raster lines that can differ from it. Waits for
  // `before`'s indices only where its lines past mode 13h's memory change colour.
  Way Plan(const machine::video::State& state, uint64_t frame, uint8_t black, const Before& before,
           std::vector<bool>& lines) const;

  // All of `state` at display frame `frame`, lines past mode 13h's memory in `black`, rows
  // numbered from `firstId` (`height` numbers). With `before`, waited for once drawn, rows
  // that hold the pixels of its rows take their ids, and strips that hold only such rows are
  // its own. Runs on any number of threads at once, as does Over.
  IndicesPtr Whole(const machine::video::State& state, uint64_t frame, uint8_t black,
                   uint64_t firstId, const std::shared_future<IndicesPtr>* before) const;
  // The same, drawn over `before` where only the raster `lines` can differ from it: those
  // rows drawn anew (before waiting for `before`), the strips of the others shared with it.
  IndicesPtr Over(const machine::video::State& state, uint64_t frame, uint8_t black,
                  const std::vector<bool>& lines, const std::shared_future<IndicesPtr>& before,
                  uint64_t firstId) const;

 private:
  // Which raster line and column each frame pixel shows, for one raster size.
  struct Map {
    int rasterWidth = 0, rasterHeight = 0;
    std::vector<int> rowFrom, columnFrom;
  };
  const Map& MapOf(const machine::video::State& state) const;
  // A raster line at the frame's width into `out`, pixels past mode 13h's memory (when
  // `linear`) in `black`; true when there are any.
  bool Narrow(const uint32_t* line, const Map& map, uint8_t black, bool linear, uint8_t* out) const;
  // A strip for rows [top, top + StripRows) of the frame, sized, its pixels not yet drawn;
  // or a copy of `from`.
  std::shared_ptr<Strip> NewStrip(int top) const;
  std::shared_ptr<Strip> CopyStrip(const Strip& from, int top) const;

  struct Spares {
    std::mutex lock;
    std::vector<std::unique_ptr<Strip>> strips;
  };

  int width_, height_;
  std::array<Map, 3> maps_;  // text, mode 10h, mode 13h
  std::shared_ptr<Spares> spares_ = std::make_shared<Spares>();
};

}  // namespace frontend::gif
