// Pictures in the order they show, each from its moment on, become the frames of the file:
// a picture that changes nothing lengthens the one before, times are rounded to hundredths
// as they add up, and each frame draws only the rectangle that changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <future>
#include <optional>

#include "frontend/gif_codes.h"
#include "frontend/gif_picture.h"
#include "frontend/gif_writer.h"
#include "frontend/work_pool.h"

namespace frontend::gif {

// A picture whose indices may still be being drawn.
struct Drawing {
  std::shared_future<IndicesPtr> indices;
  Palette palette;
  uint8_t black = 0;

  Picture Done() const { return {indices.get(), palette, black}; }
};

// A drawing that shows from `micros` on; one that only shows if it changed is left out when
// it has the indices of the picture showing then.
struct Shown {
  Drawing drawing;
  uint64_t micros = 0;
  bool onlyIfChanged = false;
};

class Timing {
 public:
  // Frames go to `writer` in order as their rectangles and codes are made on `pool` (from
  // `codes`), at most `waiting` waiting.
  Timing(Writer& writer, CodeMaker& codes, WorkPool& pool, int width, int height, size_t waiting);

  // The next picture (waiting for its drawing); the first shows from 0 whatever its time.
  void Show(const Shown& shown);
  // The last picture ends at `micros`; every frame is handed to the writer.
  void Finish(uint64_t micros);

 private:
  // A frame's rectangle and its codes.
  struct Drawn {
    Rect rect;
    std::shared_future<Codes> codes;
  };
  // A frame on its way into the file, perhaps still being made.
  struct QueuedFrame {
    std::shared_future<Drawn> drawn;
    Palette palette;
    int delayCs;
  };

  void End(uint64_t micros);
  void Write(const Picture& picture, int64_t units);
  void Queue(QueuedFrame frame);
  static bool Ready(const QueuedFrame& frame);
  void WriteFirst();

  Writer& writer_;
  CodeMaker& codes_;
  WorkPool& pool_;
  int width_, height_;
  size_t waiting_;
  std::optional<Picture> current_;  // shown now, its end not yet known
  std::optional<Picture> held_;     // ended, not yet written: the next may lengthen it
  int64_t heldUnits_ = 0;
  int64_t endedUnits_ = 0;          // the rounded end of the last picture ended
  std::optional<Picture> written_;  // the last picture in the file
  std::deque<QueuedFrame> frames_;
};

}  // namespace frontend::gif
