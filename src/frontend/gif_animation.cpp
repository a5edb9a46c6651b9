#include "frontend/gif_animation.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "frontend/gif_writer.h"
#include "frontend/monitor.h"
#include "frontend/shown_state.h"
#include "machine/clock.h"

namespace frontend {
namespace {

using machine::video::State;

constexpr uint64_t UnitMicros = 10000;  // GIF delays count hundredths of a second
constexpr int LongestDelay = 65535;
constexpr uint64_t BlinkFrames = 8;  // the cursor and blinking text change every 8 frames

// The phase of the cursor's and the characters' blinking that a frame shows.
uint64_t BlinkPhase(uint64_t frame) {
  return frame / BlinkFrames % 4;
}

// A frame's colour indices, shared by the pictures that differ only in colours.
struct Indices {
  std::vector<uint8_t> pixels;
  std::optional<std::array<bool, 256>> used;  // which indices occur, once asked

  const std::array<bool, 256>& Used() {
    if (!used) {
      used.emplace();
      used->fill(false);
      for (const uint8_t index : pixels) (*used)[index] = true;
    }
    return *used;
  }
};

struct Picture {
  std::shared_ptr<Indices> indices;
  gif::Palette palette;
};

bool SameIndices(const Picture& a, const Picture& b) {
  return a.indices == b.indices || a.indices->pixels == b.indices->pixels;
}

// Every index `a` holds has the same colour in `b`.
bool SameColours(const Picture& a, const Picture& b) {
  if (a.palette == b.palette) return true;
  if (a.palette.count != b.palette.count) return false;
  const std::array<bool, 256>& used = a.indices->Used();
  for (int i = 0; i < a.palette.count; ++i)
    if (used[i] && a.palette.colours[i] != b.palette.colours[i]) return false;
  return true;
}

bool SamePicture(const Picture& a, const Picture& b) {
  return SameIndices(a, b) && SameColours(a, b);
}

gif::Palette Colours(const State& state) {
  gif::Palette palette;
  if (state.mode == machine::video::ModeVga256) {
    palette.count = 256;
    for (int i = 0; i < 256; ++i)
      palette.colours[i] = DacColour(state, static_cast<uint8_t>(i)) & 0xFFFFFF;
  } else {
    palette.count = 16;
    for (int i = 0; i < 16; ++i)
      palette.colours[i] = IndexColour(state, static_cast<uint8_t>(i)) & 0xFFFFFF;
  }
  return palette;
}

// Lines past mode 13h's memory show black: the palette's black, or its darkest colour.
uint8_t BlackIndex(const gif::Palette& palette) {
  int best = 0, bestSum = 1 << 30;
  for (int i = 0; i < palette.count; ++i) {
    const uint32_t c = palette.colours[i];
    const int sum = static_cast<int>((c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF));
    if (sum < bestSum) best = i, bestSum = sum;
  }
  return static_cast<uint8_t>(best);
}

// Threads that compress frames while the next pictures are made; one machine's worth.
class Compressors {
 public:
  Compressors() {
    const unsigned count = std::clamp(std::thread::hardware_concurrency(), 2u, 9u) - 1;
    for (unsigned k = 0; k < count; ++k) threads_.emplace_back([this] { Work(); });
  }
  ~Compressors() {
    {
      std::lock_guard guard(lock_);
      stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }

  std::shared_future<gif::Codes> Compress(std::shared_ptr<const Indices> indices, int stride,
                                          gif::Rect rect, int bits) {
    std::packaged_task<gif::Codes()> job([indices = std::move(indices), stride, rect, bits] {
      return gif::Compress(indices->pixels.data(), stride, rect, bits);
    });
    std::shared_future<gif::Codes> codes = job.get_future().share();
    {
      std::lock_guard guard(lock_);
      jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
    return codes;
  }

  size_t Count() const { return threads_.size(); }

 private:
  void Work() {
    for (;;) {
      std::packaged_task<gif::Codes()> job;
      {
        std::unique_lock guard(lock_);
        wake_.wait(guard, [this] { return stop_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      job();
    }
  }

  std::mutex lock_;
  std::condition_variable wake_;
  std::deque<std::packaged_task<gif::Codes()>> jobs_;
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace

// The pictures as they come, their times, and the frames they become.
class GifAnimation::Timeline {
 public:
  bool Open(const std::filesystem::path& path, const AnimationOptions& options,
            std::string* error) {
    options_ = options;
    return writer_.Open(path, options.width, options.height, error);
  }

  void Take(std::unique_ptr<State>& state, uint64_t micros) {
    const uint64_t frame = micros / machine::clock::FrameMicros;
    const bool first = !current_;
    std::optional<Picture> next;
    if (!first) {
      // A text screen with a cursor or blinking text changes at every blink while it stays.
      if (TextBlinks(*state_)) {
        for (uint64_t blink = (frame_ / BlinkFrames + 1) * BlinkFrames;
             blink * machine::clock::FrameMicros < micros; blink += BlinkFrames) {
          Picture picture = Render(*state_, blink);
          if (SameIndices(picture, *current_)) continue;
          End(blink * machine::clock::FrameMicros);
          current_ = std::move(picture);
          frame_ = blink;
        }
      }
      // Only the colours changed (a fade): the same indices in new colours.
      if (SameLayout(*state, *state_) &&
          (!TextBlinks(*state) || BlinkPhase(frame) == BlinkPhase(frame_))) {
        next = Picture{current_->indices, Colours(*state)};
      }
      End(micros);
    }
    std::swap(state, state_);
    frame_ = first ? 0 : frame;  // the first picture shows from the start
    current_ = next ? std::move(*next) : Render(*state_, frame_);
  }

  bool Finish(uint64_t micros, std::string* error) {
    if (current_) End(micros);
    current_.reset();
    if (held_) Write(*held_, heldUnits_);
    held_.reset();
    while (!frames_.empty()) WriteFirst();
    return writer_.Close(error);
  }

 private:
  // A frame on its way into the file, its codes perhaps still being made.
  struct QueuedFrame {
    gif::Rect rect;
    gif::Palette palette;
    std::shared_future<gif::Codes> codes;
    int delayCs;
  };

  Picture Render(const State& state, uint64_t frame) {
    RenderIndices(state, frame, raster_);
    if (raster_.width != mapWidth_ || raster_.height != mapHeight_) MakeMaps();
    Picture picture{std::make_shared<Indices>(), Colours(state)};
    const uint8_t black = BlackIndex(picture.palette);
    const int width = options_.width;
    std::vector<uint8_t>& pixels = picture.indices->pixels;
    pixels.resize(static_cast<size_t>(width) * options_.height);
    const bool sameWidth = raster_.width == width;
    for (int y = 0; y < options_.height; ++y) {
      uint8_t* out = &pixels[static_cast<size_t>(y) * width];
      if (y > 0 && rowFrom_[y] == rowFrom_[y - 1]) {
        std::memcpy(out, out - width, static_cast<size_t>(width));
        continue;
      }
      const uint32_t* in = &raster_.pixels[static_cast<size_t>(rowFrom_[y]) * raster_.width];
      if (sameWidth) {
        for (int x = 0; x < width; ++x) out[x] = static_cast<uint8_t>(in[x]);
      } else {
        for (int x = 0; x < width; ++x) out[x] = static_cast<uint8_t>(in[columnFrom_[x]]);
      }
      if (state.mode == machine::video::ModeVga256) {
        for (int x = 0; x < width; ++x)
          if (in[sameWidth ? x : columnFrom_[x]] == PastLinearMemory) out[x] = black;
      }
    }
    return picture;
  }

  // Which raster pixel each frame pixel shows: nearest neighbour from the raster, or from
  // the monitor's 4:3 picture of it (graphics rows repeated to 480 lines).
  void MakeMaps() {
    mapWidth_ = raster_.width;
    mapHeight_ = raster_.height;
    const bool stretch = options_.monitorAspect && raster_.width == 640;
    const int shownHeight = stretch ? 480 : raster_.height;
    rowFrom_.resize(options_.height);
    columnFrom_.resize(options_.width);
    for (int y = 0; y < options_.height; ++y) {
      const int shown = static_cast<int>(int64_t{y} * shownHeight / options_.height);
      rowFrom_[y] = stretch ? shown * raster_.height / 480 : shown;
    }
    for (int x = 0; x < options_.width; ++x)
      columnFrom_[x] = static_cast<int>(int64_t{x} * raster_.width / options_.width);
  }

  // The current picture stops showing at `micros`. Times are rounded to whole hundredths as
  // they add up, so the file keeps the clock's time; a picture that rounds to none is left
  // out, and one the same as the picture before it lengthens that one.
  void End(uint64_t micros) {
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

  // Draws `picture` over the last one written: only the rectangle that changed, or the
  // whole frame with the codes of its indices again when only the colours changed.
  void Write(const Picture& picture, int64_t units) {
    const int width = options_.width, height = options_.height;
    const int bits = picture.palette.count == 256 ? 8 : 4;
    gif::Rect rect{0, 0, width, height};
    std::shared_future<gif::Codes> codes;
    if (written_ && SameColours(picture, *written_)) {
      rect = Changed(picture.indices->pixels, written_->indices->pixels);
      codes = compressors_.Compress(picture.indices, width, rect, bits);
    } else if (written_ && wholeCodes_.valid() && SameIndices(picture, *written_)) {
      codes = wholeCodes_;
    } else {
      codes = compressors_.Compress(picture.indices, width, rect, bits);
    }
    // The whole frame's codes serve while its indices stay.
    wholeCodes_ = rect.width == width && rect.height == height ? codes : decltype(codes){};
    Queue({rect, picture.palette, codes, static_cast<int>(std::min<int64_t>(units, LongestDelay))});
    // Longer than a frame can say: the same pixel again carries the rest.
    for (units -= LongestDelay; units > 0; units -= LongestDelay) {
      const gif::Rect corner{0, 0, 1, 1};
      Queue({corner, picture.palette, compressors_.Compress(picture.indices, width, corner, bits),
             static_cast<int>(std::min<int64_t>(units, LongestDelay))});
    }
    written_ = picture;
  }

  // Frames go into the file in order as their codes are ready; a few wait at most.
  void Queue(QueuedFrame frame) {
    frames_.push_back(std::move(frame));
    while (!frames_.empty() &&
           (frames_.size() > 2 * compressors_.Count() ||
            frames_.front().codes.wait_for(std::chrono::seconds(0)) == std::future_status::ready))
      WriteFirst();
  }

  void WriteFirst() {
    const QueuedFrame& frame = frames_.front();
    writer_.Add(frame.rect, frame.palette, frame.codes.get(), frame.delayCs);
    frames_.pop_front();
  }

  // The smallest rectangle holding every pixel that differs (a corner pixel when none do).
  gif::Rect Changed(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) const {
    const size_t width = static_cast<size_t>(options_.width);
    const auto rowDiffers = [&](int y) {
      return std::memcmp(&a[y * width], &b[y * width], width) != 0;
    };
    int top = 0, bottom = options_.height - 1;
    while (top < bottom && !rowDiffers(top)) ++top;
    while (bottom > top && !rowDiffers(bottom)) --bottom;
    size_t left = width, right = 0;  // right: one past the last difference
    for (int y = top; y <= bottom; ++y) {
      const uint8_t* p = &a[y * width];
      const uint8_t* q = &b[y * width];
      left = FirstDifference(p, q, left);
      right = std::max(right, LastDifference(p + right, q + right, width - right) + right);
    }
    if (right <= left) return {0, 0, 1, 1};
    return {static_cast<int>(left), top, static_cast<int>(right - left), bottom - top + 1};
  }

  // Where the first `n` bytes first differ (`n` when they do not), eight at a time.
  static size_t FirstDifference(const uint8_t* p, const uint8_t* q, size_t n) {
    size_t k = 0;
    for (uint64_t u, v; k + 8 <= n; k += 8) {
      std::memcpy(&u, p + k, 8);
      std::memcpy(&v, q + k, 8);
      if (u != v) break;
    }
    while (k < n && p[k] == q[k]) ++k;
    return k;
  }

  // One past where the first `n` bytes last differ (0 when they do not).
  static size_t LastDifference(const uint8_t* p, const uint8_t* q, size_t n) {
    size_t k = n;
    for (uint64_t u, v; k >= 8; k -= 8) {
      std::memcpy(&u, p + k - 8, 8);
      std::memcpy(&v, q + k - 8, 8);
      if (u != v) break;
    }
    while (k > 0 && p[k - 1] == q[k - 1]) --k;
    return k;
  }

  AnimationOptions options_;
  gif::Writer writer_;
  Compressors compressors_;
  std::deque<QueuedFrame> frames_;
  std::unique_ptr<State> state_ = std::make_unique<State>();  // the current picture's
  uint64_t frame_ = 0;                                        // the display frame it shows
  Image raster_;
  int mapWidth_ = 0, mapHeight_ = 0;
  std::vector<int> rowFrom_, columnFrom_;
  std::optional<Picture> current_;  // shown now, its end not yet known
  std::optional<Picture> held_;     // ended, not yet written: the next may lengthen it
  int64_t heldUnits_ = 0;
  int64_t endedUnits_ = 0;                     // the rounded end of the last picture ended
  std::optional<Picture> written_;             // the last picture in the file
  std::shared_future<gif::Codes> wholeCodes_;  // its whole frame compressed, when known
};

GifAnimation::GifAnimation() = default;

GifAnimation::~GifAnimation() {
  std::string ignored;
  if (timeline_) Finish(0, &ignored);
}

bool GifAnimation::Open(const std::filesystem::path& path, const AnimationOptions& options,
                        std::string* error) {
  timeline_ = std::make_unique<Timeline>();
  if (timeline_->Open(path, options, error)) return true;
  timeline_.reset();
  return false;
}

void GifAnimation::Show(const State& state, uint64_t micros) {
  if (!spare_) spare_ = std::make_unique<State>();
  CopyShown(state, *spare_);
  Take(spare_, micros);
}

void GifAnimation::Take(std::unique_ptr<State>& state, uint64_t micros) {
  if (timeline_) timeline_->Take(state, micros);
}

bool GifAnimation::Finish(uint64_t micros, std::string* error) {
  if (!timeline_) return true;
  const bool written = timeline_->Finish(micros, error);
  timeline_.reset();
  return written;
}

}  // namespace frontend
