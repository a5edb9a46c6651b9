// Draws display states at a recording's frame size, whole or over the picture before.
#pragma once

#include <cstdint>
#include <future>
#include <memory>
#include <vector>

#include "frontend/gif_picture.h"
#include "frontend/recycler.h"
#include "machine/video.h"

namespace frontend::gif {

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
  // Which raster line and column each frame pixel shows, for the raster of one mode.
  struct Map {
    int rasterWidth = 0, rasterHeight = 0;
    std::vector<int> rowFrom, columnFrom;
  };
  Map MapOf(const machine::video::State& state) const;
  // A raster line at the frame's width into `out`, pixels past mode 13h's memory (when
  // `linear`) in `black`; true when there are any.
  bool Narrow(const uint32_t* line, const Map& map, uint8_t black, bool linear, uint8_t* out) const;
  // A strip for rows [top, top + StripRows) of the frame, sized, its pixels not yet drawn;
  // or a copy of `from`.
  std::shared_ptr<Strip> NewStrip(int top) const;
  std::shared_ptr<Strip> CopyStrip(const Strip& from, int top) const;

  int width_, height_;
  bool monitorAspect_;
  mutable Recycler<Strip> strips_;
};

}  // namespace frontend::gif
