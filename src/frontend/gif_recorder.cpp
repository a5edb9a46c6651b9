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
  last_ = std::make_unique<State>();
  haveLast_ = false;
  for (size_t k = 0; k < QueueDepth; ++k) spare_.push_back(std::make_unique<State>());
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
  Capture capture{std::move(spare_.back()), micros};
  spare_.pop_back();
  guard.unlock();
  CopyShown(state, *capture.state);
  guard.lock();
  queue_.push_back(std::move(capture));
  changed_.notify_all();
}

bool GifRecorder::Finish(uint64_t micros, std::string* error) {
  if (!started_) return true;
  started_ = false;
  {
    std::lock_guard guard(lock_);
    queue_.push_back(Capture{nullptr, micros});
  }
  changed_.notify_all();
  worker_.join();
  spare_.clear();
  return animation_.Finish(micros, error);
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
    if (!capture.state) return;
    animation_.Take(capture.state, capture.micros);
    {
      std::lock_guard guard(lock_);
      spare_.push_back(std::move(capture.state));
    }
    changed_.notify_all();
  }
}

}  // namespace frontend
