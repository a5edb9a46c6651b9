// The recorder's two sides: the copy on the program's thread, the rest on one of its own.
#include "frontend/gif_recorder.h"

#include "frontend/shown_state.h"

namespace frontend {
namespace {

using machine::video::State;

constexpr size_t QueueDepth = 8;  // pictures handed over and not yet taken in

}  // namespace

GifRecorder::~GifRecorder() {
  std::string ignored;
  if (started_) Finish(0, &ignored);
}

bool GifRecorder::Start(const std::filesystem::path& path, const AnimationOptions& options,
                        std::string* error) {
  if (!animation_.Open(path, options, error)) return false;
  last_.reset();
  started_ = true;
  worker_ = std::thread([this] { Work(); });
  return true;
}

void GifRecorder::Show(const State& state, uint64_t micros) {
  if (!started_ || (last_ && SameShown(state, *last_))) return;
  // The copy is the animation's from here on; the next picture is compared with it.
  std::shared_ptr<State> copy = animation_.Blank();
  CopyShown(state, *copy);
  last_ = copy;
  {
    std::unique_lock guard(lock_);
    taken_.wait(guard, [this] { return queue_.size() < QueueDepth; });
    queue_.push_back({std::move(copy), micros});
  }
  given_.notify_one();
}

bool GifRecorder::Finish(uint64_t micros, std::string* error) {
  if (!started_) return true;
  started_ = false;
  {
    std::lock_guard guard(lock_);
    queue_.push_back(Capture{nullptr, micros});
  }
  given_.notify_one();
  worker_.join();
  last_.reset();
  return animation_.Finish(micros, error);
}

void GifRecorder::Work() {
  for (;;) {
    Capture capture;
    {
      std::unique_lock guard(lock_);
      given_.wait(guard, [this] { return !queue_.empty(); });
      capture = std::move(queue_.front());
      queue_.pop_front();
    }
    taken_.notify_one();
    if (!capture.state) return;
    animation_.Take(std::move(capture.state), capture.micros);
  }
}

}  // namespace frontend
