// Records a run as an animated GIF: the pictures the display presents are handed over from
// the program's thread at little cost and made into frames on a thread of their own.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "frontend/gif_animation.h"
#include "machine/video.h"

namespace frontend {

class GifRecorder {
 public:
  GifRecorder() = default;
  GifRecorder(const GifRecorder&) = delete;
  GifRecorder& operator=(const GifRecorder&) = delete;
  ~GifRecorder();

  // Creates the file (never through a link); false with `error` when it cannot.
  bool Start(const std::filesystem::path& path, const AnimationOptions& options,
             std::string* error);
  // The display shows `state` from `micros` on (the machine's clock, from 0 at the start of
  // the run). A picture the same as the last one costs a comparison.
  void Show(const machine::video::State& state, uint64_t micros);
  // The recording ends at `micros`; false with `error` when the file could not be written.
  bool Finish(uint64_t micros, std::string* error);

 private:
  struct Capture {
    std::unique_ptr<machine::video::State> state;  // null: the end
    uint64_t micros = 0;
  };
  void Work();

  GifAnimation animation_;
  bool started_ = false;
  std::unique_ptr<machine::video::State> last_;  // the last picture handed over
  bool haveLast_ = false;

  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<Capture> queue_;
  std::vector<std::unique_ptr<machine::video::State>> spare_;
  std::thread worker_;
};

}  // namespace frontend
