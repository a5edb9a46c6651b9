// Drawings of display states for a recording, each after the one before.
#include "frontend/gif_drawer.h"

#include <algorithm>
#include <future>
#include <utility>

#include "frontend/monitor.h"
#include "machine/clock.h"

namespace frontend::gif {
namespace {

using machine::video::State;

constexpr uint64_t BlinkFrames = 8;  // the cursor and blinking text change every 8 frames
constexpr size_t ReadyBlanks = 4;

template <typename T>
bool Ready(const std::shared_future<T>& future) {
  return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

}  // namespace

Drawer::Drawer(WorkPool& pool, int width, int height, bool monitorAspect)
    : pool_(pool),
      height_(height),
      painter_(std::make_shared<const Painter>(width, height, monitorAspect)) {}

std::shared_ptr<State> Drawer::Blank() {
  return states_.Get();
}

void Drawer::Take(std::shared_ptr<const State> state, uint64_t micros, std::vector<Shown>& shown) {
  // A few blanks made ready here, so that the thread that copies pictures need not make them.
  states_.Prepare(ReadyBlanks);
  if (!shown_) {
    Draw(state, 0);
    shown.push_back({*last_, 0, false});
    shown_ = std::move(state);
    return;
  }
  // A text screen with a cursor or blinking text changes at every blink while it stays.
  if (TextBlinks(*shown_)) {
    for (uint64_t blink = (frame_ / BlinkFrames + 1) * BlinkFrames;
         blink * machine::clock::FrameMicros < micros; blink += BlinkFrames) {
      Draw(shown_, blink);
      shown.push_back({*last_, blink * machine::clock::FrameMicros, true});
    }
  }
  Draw(state, micros / machine::clock::FrameMicros);
  shown.push_back({*last_, micros, false});
  shown_ = std::move(state);
}

// `state` at display frame `frame` after the last drawing, which it becomes: the same indices,
// or drawn over them here when they are done, or else on the pool, before compressions.
void Drawer::Draw(const std::shared_ptr<const State>& state, uint64_t frame) {
  const Picture colours = Colours(*state);
  const uint64_t firstId = nextId_;
  nextId_ += static_cast<uint64_t>(height_);
  const uint8_t black = colours.black;
  std::shared_future<IndicesPtr> indices;
  if (!last_) {
    indices =
        pool_.Make([painter = painter_, state, frame, black,
                    firstId] { return painter->Whole(*state, frame, black, firstId, nullptr); },
                   true);
  } else {
    const Painter::Before before{shown_, frame_, last_->indices, last_->black};
    std::vector<bool> lines;
    switch (painter_->Plan(*state, frame, black, before, lines)) {
      case Painter::Way::Same:
        indices = last_->indices;  // only the colours changed (a fade)
        break;
      case Painter::Way::Over:
        // A few lines (a cursor, a popup) are drawn here when the picture before is done.
        if (Ready(before.indices) &&
            std::count(lines.begin(), lines.end(), true) <= RasterHeight(*state) / 8) {
          std::promise<IndicesPtr> drawn;
          drawn.set_value(painter_->Over(*state, frame, black, lines, before.indices, firstId));
          indices = drawn.get_future().share();
        } else {
          indices = pool_.Make(
              [painter = painter_, state, frame, black, lines = std::move(lines), before, firstId] {
                return painter->Over(*state, frame, black, lines, before.indices, firstId);
              },
              true);
        }
        break;
      case Painter::Way::Whole:
        indices = pool_.Make(
            [painter = painter_, state, frame, black, before, firstId] {
              return painter->Whole(*state, frame, black, firstId, &before.indices);
            },
            true);
        break;
    }
  }
  last_ = Drawing{std::move(indices), colours.palette, black};
  frame_ = frame;
}

}  // namespace frontend::gif
