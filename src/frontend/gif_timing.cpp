// The frames of a recording: pictures merged, timed in hundredths and written in order.
#include "frontend/gif_timing.h"

#include <algorithm>
#include <chrono>

namespace frontend::gif {
namespace {

constexpr uint64_t UnitMicros = 10000;  // GIF delays count hundredths of a second
constexpr int LongestDelay = 65535;

}  // namespace

Timing::Timing(Writer& writer, CodeMaker& codes, WorkPool& pool, int width, int height,
               size_t waiting)
    : writer_(writer),
      codes_(codes),
      pool_(pool),
      width_(width),
      height_(height),
      waiting_(waiting) {}

void Timing::Show(const Shown& shown) {
  Picture picture = shown.drawing.Done();
  if (shown.onlyIfChanged && current_ && SameIndices(picture, *current_)) return;
  if (current_) End(shown.micros);
  current_ = std::move(picture);
}

void Timing::Finish(uint64_t micros) {
  if (current_) End(micros);
  current_.reset();
  if (held_) Write(*held_, heldUnits_);
  held_.reset();
  while (!frames_.empty()) WriteFirst();
}

// The current picture stops showing at `micros`. Times are rounded to whole hundredths as they
// add up, so the file keeps the clock's time; a picture that rounds to none is left out, and
// one the same as the picture before it lengthens that one.
void Timing::End(uint64_t micros) {
  const int64_t endUnits = static_cast<int64_t>((micros + UnitMicros / 2) / UnitMicros);
  const int64_t units = endUnits - endedUnits_;
  if (units <= 0) return;
  endedUnits_ = endUnits;
  if (held_ && SamePicture(*current_, *held_)) {
    heldUnits_ += units;
    return;
  }
  if (held_) Write(*held_, heldUnits_);
  held_ = std::move(current_);
  current_.reset();
  heldUnits_ = units;
}

// Draws `picture` over the last one written: only the rectangle that changed, or the whole
// frame when colours changed (its codes those of the same indices before, if any). The
// rectangle and the codes are made on the pool.
void Timing::Write(const Picture& picture, int64_t units) {
  const int bits = picture.palette.count == 256 ? 8 : 4;
  const Rect whole{0, 0, width_, height_};
  std::optional<Picture> before;
  if (written_ && SameColours(picture, *written_)) before = written_;
  Queue({pool_.Make([codes = &codes_, indices = picture.indices, before, whole, bits] {
           const Rect rect = before ? Changed(*indices, *before->indices) : whole;
           return Drawn{rect, codes->Get(indices, rect, bits)};
         }),
         picture.palette, static_cast<int>(std::min<int64_t>(units, LongestDelay))});
  // Longer than a frame can say: the same pixel again carries the rest.
  for (units -= LongestDelay; units > 0; units -= LongestDelay) {
    const Rect corner{0, 0, 1, 1};
    std::promise<Drawn> drawn;
    drawn.set_value({corner, codes_.Get(picture.indices, corner, bits)});
    Queue({drawn.get_future().share(), picture.palette,
           static_cast<int>(std::min<int64_t>(units, LongestDelay))});
  }
  written_ = picture;
}

// Frames go into the file in order as they are ready; a few wait at most.
void Timing::Queue(QueuedFrame frame) {
  frames_.push_back(std::move(frame));
  while (!frames_.empty() && (frames_.size() > waiting_ || Ready(frames_.front()))) WriteFirst();
}

bool Timing::Ready(const QueuedFrame& frame) {
  const auto now = std::chrono::seconds(0);
  return frame.drawn.wait_for(now) == std::future_status::ready &&
         frame.drawn.get().codes.wait_for(now) == std::future_status::ready;
}

void Timing::WriteFirst() {
  const QueuedFrame& frame = frames_.front();
  const Drawn& drawn = frame.drawn.get();
  writer_.Add(drawn.rect, frame.palette, drawn.codes.get(), frame.delayCs);
  frames_.pop_front();
}

}  // namespace frontend::gif
