// A recording's stages: pictures drawn as they come, then merged and timed into frames.
#include "frontend/gif_animation.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "frontend/gif_codes.h"
#include "frontend/gif_drawer.h"
#include "frontend/gif_timing.h"
#include "frontend/gif_writer.h"
#include "frontend/shown_state.h"
#include "frontend/work_pool.h"

namespace frontend {
namespace {

using machine::video::State;

constexpr size_t ShownWaiting = 32;  // drawings handed to the frames' thread, not yet taken

}  // namespace

// The drawings on the thread that takes the pictures, the frames they become on a thread of
// their own, and the pool both share.
class GifAnimation::Timeline {
 public:
  explicit Timeline(const AnimationOptions& options)
      : options_(options),
        drawer_(pool_, options.width, options.height, options.monitorAspect),
        timing_(writer_, codes_, pool_, options.width, options.height,
                4 * size_t{pool_.Threads()} + 8) {}

  ~Timeline() {
    if (frames_.joinable()) Stop(0);
  }

  bool Open(const std::filesystem::path& path, std::string* error) {
    if (!writer_.Open(path, options_.width, options_.height, error)) return false;
    frames_ = std::thread([this] { MakeFrames(); });
    return true;
  }

  std::shared_ptr<State> Blank() { return drawer_.Blank(); }

  void Take(std::shared_ptr<const State> state, uint64_t micros) {
    drawn_.clear();
    drawer_.Take(std::move(state), micros, drawn_);
    {
      std::unique_lock guard(lock_);
      taken_.wait(guard, [this] { return shown_.size() < ShownWaiting; });
      shown_.insert(shown_.end(), drawn_.begin(), drawn_.end());
    }
    given_.notify_one();
  }

  bool Finish(uint64_t micros, std::string* error) {
    Stop(micros);
    return writer_.Close(error);
  }

 private:
  // The last picture ends at `micros`: the frames' thread writes what is left and ends.
  void Stop(uint64_t micros) {
    {
      std::lock_guard guard(lock_);
      end_ = micros;
    }
    given_.notify_one();
    frames_.join();
  }

  void MakeFrames() {
    for (;;) {
      gif::Shown next;
      {
        std::unique_lock guard(lock_);
        given_.wait(guard, [this] { return !shown_.empty() || end_; });
        if (shown_.empty()) break;
        next = std::move(shown_.front());
        shown_.pop_front();
      }
      taken_.notify_one();
      timing_.Show(next);
    }
    timing_.Finish(*end_);
  }

  AnimationOptions options_;
  gif::Writer writer_;
  WorkPool pool_;
  gif::CodeMaker codes_;
  gif::Drawer drawer_;
  gif::Timing timing_;
  std::vector<gif::Shown> drawn_;

  std::mutex lock_;
  std::condition_variable given_, taken_;
  std::deque<gif::Shown> shown_;  // from the taking thread to the frames' thread
  std::optional<uint64_t> end_;
  std::thread frames_;
};

GifAnimation::GifAnimation() = default;

GifAnimation::~GifAnimation() {
  std::string ignored;
  if (timeline_) Finish(0, &ignored);
}

bool GifAnimation::Open(const std::filesystem::path& path, const AnimationOptions& options,
                        std::string* error) {
  timeline_ = std::make_unique<Timeline>(options);
  if (timeline_->Open(path, error)) return true;
  timeline_.reset();
  return false;
}

void GifAnimation::Show(const State& state, uint64_t micros) {
  if (!timeline_) return;
  std::shared_ptr<State> copy = timeline_->Blank();
  CopyShown(state, *copy);
  timeline_->Take(std::move(copy), micros);
}

void GifAnimation::Take(std::shared_ptr<const State> state, uint64_t micros) {
  if (timeline_) timeline_->Take(std::move(state), micros);
}

std::shared_ptr<State> GifAnimation::Blank() {
  return timeline_ ? timeline_->Blank() : std::make_shared<State>();
}

bool GifAnimation::Finish(uint64_t micros, std::string* error) {
  if (!timeline_) return true;
  const bool written = timeline_->Finish(micros, error);
  timeline_.reset();
  return written;
}

}  // namespace frontend
