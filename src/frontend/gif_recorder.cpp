#include "frontend/gif_recorder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "frontend/gif_writer.h"
#include "frontend/raster.h"
#include "machine/clock.h"

namespace frontend {
namespace {

using machine::video::State;

constexpr size_t QueueDepth = 8;     // pictures handed over and not yet taken in
constexpr uint64_t UnitMicros = 10000;  // GIF delays count hundredths of a second
constexpr int LongestDelay = 65535;
constexpr uint64_t BlinkFrames = 8;  // the cursor and blinking text change every 8 frames

const uint8_t* Memory(const State& s) {
  if (s.mode == machine::video::ModeEga) return s.planes[0].data();
  if (s.mode == machine::video::ModeVga256) return s.linear.data();
  return s.text.data();
}

// What decides where each colour index is: the registers the raster reads for it and the
// memory it shows. Only the attribute palette and the DAC are left: they decide the colours.
bool SameLayout(const State& a, const State& b) {
  if (a.mode != b.mode || a.crtc != b.crtc || a.modeControl != b.modeControl ||
      a.cursorRow != b.cursorRow || a.cursorColumn != b.cursorColumn)
    return false;
  const size_t bytes = ShownBytes(a);
  if (a.mode != machine::video::ModeEga) return std::memcmp(Memory(a), Memory(b), bytes) == 0;
  for (int p = 0; p < 4; ++p)
    if (std::memcmp(a.planes[p].data(), b.planes[p].data(), bytes) != 0) return false;
  return true;
}

bool SameShown(const State& a, const State& b) {
  return a.attributePalette == b.attributePalette && a.dac == b.dac && SameLayout(a, b);
}

void CopyShown(const State& from, State& to) {
  to.mode = from.mode;
  to.crtc = from.crtc;
  to.attributePalette = from.attributePalette;
  to.modeControl = from.modeControl;
  to.dac = from.dac;
  to.cursorRow = from.cursorRow;
  to.cursorColumn = from.cursorColumn;
  const size_t bytes = ShownBytes(from);
  if (from.mode != machine::video::ModeEga) {
    std::memcpy(const_cast<uint8_t*>(Memory(to)), Memory(from), bytes);
    return;
  }
  for (int p = 0; p < 4; ++p) std::memcpy(to.planes[p].data(), from.planes[p].data(), bytes);
}

// The phase of the cursor's and the characters' blinking that a frame shows.
uint64_t BlinkPhase(uint64_t frame) {
  return frame / BlinkFrames % 4;
}

// One picture of the recording: the frame's indices and the colours they stand for.
struct Picture {
  std::vector<uint8_t> indices;
  gif::Palette palette;
  std::optional<std::array<bool, 256>> used;  // the indices the picture holds, when asked

  const std::array<bool, 256>& Used() {
    if (!used) {
      used.emplace();
      used->fill(false);
      for (const uint8_t index : indices) (*used)[index] = true;
    }
    return *used;
  }
};

// The same colours for every pixel of `a` (whose indices equal those of `b`, or are about
// to be drawn over them).
bool SameColours(Picture& a, const Picture& b) {
  if (a.palette == b.palette) return true;
  if (a.palette.count != b.palette.count) return false;
  const std::array<bool, 256>& used = a.Used();
  for (int i = 0; i < a.palette.count; ++i)
    if (used[i] && a.palette.colours[i] != b.palette.colours[i]) return false;
  return true;
}

bool SamePicture(Picture& a, const Picture& b) {
  return a.indices == b.indices && SameColours(a, b);
}

}  // namespace

// The recording's own thread: pictures in, timed frames out.
class GifRecorder::Encoder {
 public:
  bool Open(const std::filesystem::path& path, const RecordOptions& options, std::string* error) {
    options_ = options;
    return writer_.Open(path, options.width, options.height, error);
  }

  // `state` is shown from `micros` on; the state the last picture was made from comes back
  // in its place.
  void Show(std::unique_ptr<State>& state, uint64_t micros) {
    const uint64_t frame = micros / machine::clock::FrameMicros;
    std::optional<Picture> next;
    if (current_) {
      // A text screen with a cursor or blinking text changes at every blink while it stays.
      if (TextBlinks(*state_)) {
        for (uint64_t blinkFrame = (frame_ / BlinkFrames + 1) * BlinkFrames;
             blinkFrame * machine::clock::FrameMicros < micros; blinkFrame += BlinkFrames) {
          Picture blink = Render(*state_, blinkFrame);
          if (blink.indices == current_->indices) continue;
          End(blinkFrame * machine::clock::FrameMicros);
          current_ = std::move(blink);
        }
      }
      // Only the colours changed (a fade): the same indices in new colours.
      if (SameLayout(*state, *state_) &&
          (!TextBlinks(*state) || BlinkPhase(frame) == BlinkPhase(frame_))) {
        next.emplace();
        next->indices = current_->indices;
        next->palette = Colours(*state);
      }
      End(micros);
    }
    std::swap(state, state_);
    frame_ = frame;
    current_ = next ? std::move(*next) : Render(*state_, frame_);
  }

  bool Finish(uint64_t micros, std::string* error) {
    if (current_) End(micros);
    current_.reset();
    if (held_) Write(*held_, heldUnits_);
    held_.reset();
    return writer_.Close(error);
  }

 private:
  static gif::Palette Colours(const State& state) {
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

  Picture Render(const State& state, uint64_t frame) {
    RenderIndices(state, frame, raster_);
    if (raster_.width != mapWidth_ || raster_.height != mapHeight_) MakeMaps();
    Picture picture;
    picture.palette = Colours(state);
    const uint8_t past = PastIndex(picture.palette);
    const int width = options_.width;
    picture.indices.resize(static_cast<size_t>(width) * options_.height);
    for (int y = 0; y < options_.height; ++y) {
      uint8_t* out = &picture.indices[static_cast<size_t>(y) * width];
      if (y > 0 && rowFrom_[y] == rowFrom_[y - 1]) {
        std::memcpy(out, out - width, static_cast<size_t>(width));
        continue;
      }
      const uint32_t* in = &raster_.pixels[static_cast<size_t>(rowFrom_[y]) * raster_.width];
      for (int x = 0; x < width; ++x) {
        const uint32_t index = in[columnFrom_[x]];
        out[x] = index < 256 ? static_cast<uint8_t>(index) : past;
      }
    }
    return picture;
  }

  // Lines past mode 13h's memory show black: the palette's black, or its darkest colour.
  static uint8_t PastIndex(const gif::Palette& palette) {
    int best = 0, bestSum = 1 << 30;
    for (int i = 0; i < palette.count; ++i) {
      const uint32_t c = palette.colours[i];
      const int sum = static_cast<int>((c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF));
      if (sum < bestSum) best = i, bestSum = sum;
    }
    return static_cast<uint8_t>(best);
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
  // whole frame with the last codes again when only the colours changed.
  void Write(Picture& picture, int64_t units) {
    const int width = options_.width, height = options_.height;
    const gif::Rect whole{0, 0, width, height};
    const int bits = picture.palette.count == 256 ? 8 : 4;
    gif::Rect rect = whole;
    gif::Codes codes;
    if (written_ && SameColours(picture, *written_)) {
      rect = Changed(picture.indices, written_->indices);
      codes = gif::Compress(picture.indices.data(), width, rect, bits);
    } else if (written_ && wholeCodes_.bitsPerPixel == bits &&
               picture.indices == written_->indices) {
      codes = wholeCodes_;
    } else {
      codes = gif::Compress(picture.indices.data(), width, rect, bits);
    }
    // The whole frame's codes serve while its indices stay.
    wholeCodes_ = rect.width == width && rect.height == height ? codes : gif::Codes{};
    writer_.Add(rect, picture.palette, codes, static_cast<int>(std::min<int64_t>(units, LongestDelay)));
    // Longer than a frame can say: the same pixel again carries the rest.
    for (units -= LongestDelay; units > 0; units -= LongestDelay) {
      const gif::Rect corner{0, 0, 1, 1};
      writer_.Add(corner, picture.palette, gif::Compress(picture.indices.data(), width, corner, bits),
                  static_cast<int>(std::min<int64_t>(units, LongestDelay)));
    }
    written_ = std::move(picture);
  }

  // The smallest rectangle holding every pixel that differs (at least one pixel).
  gif::Rect Changed(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) const {
    const size_t width = static_cast<size_t>(options_.width);
    int top = 0, bottom = options_.height - 1;
    const auto rowDiffers = [&](int y) {
      return std::memcmp(&a[y * width], &b[y * width], width) != 0;
    };
    while (top < bottom && !rowDiffers(top)) ++top;
    while (bottom > top && !rowDiffers(bottom)) --bottom;
    int left = options_.width - 1, right = 0;
    for (int y = top; y <= bottom; ++y) {
      const uint8_t* p = &a[y * width];
      const uint8_t* q = &b[y * width];
      for (int x = 0; x < left; ++x)
        if (p[x] != q[x]) {
          left = x;
          break;
        }
      for (int x = options_.width - 1; x > right; --x)
        if (p[x] != q[x]) {
          right = x;
          break;
        }
    }
    if (right < left) left = right = 0;
    return {left, top, right - left + 1, bottom - top + 1};
  }

  RecordOptions options_;
  gif::Writer writer_;
  std::unique_ptr<State> state_ = std::make_unique<State>();  // the current picture's
  uint64_t frame_ = 0;  // the display frame it was made for
  Image raster_;
  int mapWidth_ = 0, mapHeight_ = 0;
  std::vector<int> rowFrom_, columnFrom_;
  std::optional<Picture> current_;  // shown now, its end not yet known
  std::optional<Picture> held_;     // ended, not yet written: the next may lengthen it
  int64_t heldUnits_ = 0;
  int64_t endedUnits_ = 0;           // the rounded end of the last picture ended
  std::optional<Picture> written_;  // the last picture in the file
  gif::Codes wholeCodes_;           // its whole frame compressed, when known
};

GifRecorder::GifRecorder() = default;

GifRecorder::~GifRecorder() {
  std::string ignored;
  if (started_) Finish(0, &ignored);
}

bool GifRecorder::Start(const std::filesystem::path& path, const RecordOptions& options,
                        std::string* error) {
  encoder_ = std::make_unique<Encoder>();
  if (!encoder_->Open(path, options, error)) {
    encoder_.reset();
    return false;
  }
  last_ = std::make_unique<State>();
  haveLast_ = false;
  for (size_t k = 0; k < QueueDepth + 1; ++k) spare_.push_back(std::make_unique<State>());
  started_ = true;
  worker_ = std::thread([this] { Work(); });
  return true;
}

void GifRecorder::Show(const State& state, uint64_t micros) {
  if (!started_ || (haveLast_ && SameShown(state, *last_))) return;
  CopyShown(state, *last_);
  haveLast_ = true;
  std::unique_lock guard(lock_);
  changed_.wait(guard, [this] { return !spare_.empty(); });
  Capture capture{std::move(spare_.back()), micros, false};
  spare_.pop_back();
  guard.unlock();
  CopyShown(state, *capture.state);
  guard.lock();
  queue_.push_back(std::move(capture));
  changed_.notify_all();
}

bool GifRecorder::Finish(uint64_t micros, std::string* error) {
  if (!started_) return true;
  {
    std::lock_guard guard(lock_);
    queue_.push_back(Capture{nullptr, micros, true});
  }
  changed_.notify_all();
  worker_.join();
  started_ = false;
  const bool written = encoder_->Finish(micros, error);
  encoder_.reset();
  spare_.clear();
  return written;
}

void GifRecorder::Work() {
  for (;;) {
    Capture capture;
    {
      std::unique_lock guard(lock_);
      changed_.wait(guard, [this] { return !queue_.empty(); });
      capture = std::move(queue_.front());
      queue_.pop_front();
    }
    if (capture.end) return;
    encoder_->Show(capture.state, capture.micros);
    {
      std::lock_guard guard(lock_);
      spare_.push_back(std::move(capture.state));
    }
    changed_.notify_all();
  }
}

}  // namespace frontend
