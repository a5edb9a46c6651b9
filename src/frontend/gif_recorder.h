// Records a run as an animated GIF: every picture the display presents, scaled to one frame
// size, for as long as the machine's clock shows it. The work is done on a thread of its own.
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

#include "machine/video.h"

namespace frontend {

struct RecordOptions {
  int width = 720, height = 540;  // the frame size
  // Each screen as a 4:3 monitor shows it (the snapshot's picture) scaled to the frame size;
  // false: the raster itself.
  bool monitorAspect = true;
};

class GifRecorder {
 public:
  GifRecorder();
  GifRecorder(const GifRecorder&) = delete;
  GifRecorder& operator=(const GifRecorder&) = delete;
  ~GifRecorder();

  // Creates the file (never through a link); false with `error` when it cannot.
  bool Start(const std::filesystem::path& path, const RecordOptions& options, std::string* error);
  // The display shows `state` from `micros` on (the machine's clock, from 0 at the start of
  // the run; never earlier than the last call). A picture the same as the last one adds
  // nothing.
  void Show(const machine::video::State& state, uint64_t micros);
  // The recording ends at `micros`; false with `error` when the file could not be written.
  bool Finish(uint64_t micros, std::string* error);

 private:
  struct Capture {
    std::unique_ptr<machine::video::State> state;
    uint64_t micros = 0;
    bool end = false;
  };
  class Encoder;

  void Work();

  std::unique_ptr<Encoder> encoder_;
  std::unique_ptr<machine::video::State> last_;  // the last picture handed over
  bool haveLast_ = false;
  bool started_ = false;

  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<Capture> queue_;
  std::vector<std::unique_ptr<machine::video::State>> spare_;
  std::thread worker_;
};

}  // namespace frontend
