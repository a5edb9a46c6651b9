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
    std::shared_ptr<const machine::video::State> state;  // null: the end
    uint64_t micros = 0;
  };
  void Work();

  GifAnimation animation_;
  bool started_ = false;
  std::shared_ptr<const machine::video::State> last_;  // the last picture handed over

  std::mutex lock_;
  std::condition_variable given_, taken_;
  std::deque<Capture> queue_;
  std::thread worker_;
};

}  // namespace frontend
