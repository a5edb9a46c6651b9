// Display states in, drawings out: each state drawn after the drawing before it (the same
// indices again, drawn over them where a few lines changed, or whole on the pool), and a text
// screen's cursor and blinking text drawn at every blink while the screen stays.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "frontend/gif_painter.h"
#include "frontend/gif_picture.h"
#include "frontend/gif_timing.h"
#include "frontend/recycler.h"
#include "frontend/work_pool.h"
#include "machine/video.h"

namespace frontend::gif {

class Drawer {
 public:
  Drawer(WorkPool& pool, int width, int height, bool monitorAspect);

  // A state to copy a picture into, from any thread: one no drawing needs any more, or a new
  // one. It comes back here when nobody holds it.
  std::shared_ptr<machine::video::State> Blank();

  // The display shows `state` (which must not change) from `micros` on (the first from 0):
  // the drawings that show, in order, are added to `shown`.
  void Take(std::shared_ptr<const machine::video::State> state, uint64_t micros,
            std::vector<Shown>& shown);

 private:
  void Draw(const std::shared_ptr<const machine::video::State>& state, uint64_t frame);

  WorkPool& pool_;
  int height_;
  // Shared with the drawings being made, which may outlive the drawer.
  std::shared_ptr<const Painter> painter_;
  Recycler<machine::video::State> states_;
  std::shared_ptr<const machine::video::State> shown_;  // the last state taken
  uint64_t frame_ = 0;                                  // the display frame its last drawing shows
  std::optional<Drawing> last_;                         // that drawing
  uint64_t nextId_ = 1;                                 // of rows drawn
};

}  // namespace frontend::gif
