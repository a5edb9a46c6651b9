// A run recorded as the display presents it: every picture from a chosen key wait on, the
// file finished when the run ends, or at once when the process must end while the program
// is busy.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#include "frontend/gif_recorder.h"

namespace frontend {

class RunRecording {
 public:
  RunRecording() = default;
  RunRecording(const RunRecording&) = delete;
  RunRecording& operator=(const RunRecording&) = delete;
  ~RunRecording();

  // Creates the file (never through a link) and watches what the display presents from the
  // program's `fromKeyWait`th key wait on (1: from the start); false with `error`.
  bool Start(const std::filesystem::path& path, const AnimationOptions& options, int fromKeyWait,
             std::string* error);
  // The run has ended (on the thread that ran it): the file is finished. False with `error`
  // when it could not be written, or when the run ended before the key wait (the file is
  // removed then: it holds no picture).
  bool Stop(std::string* error);

 private:
  void Watch(const machine::video::State& state, uint64_t micros, bool keyWait);
  bool Finish(uint64_t micros, std::string* error);

  GifRecorder recorder_;
  std::filesystem::path path_;
  bool started_ = false;
  int fromKeyWait_ = 1, keyWaits_ = 0;
  bool recording_ = false;
  uint64_t origin_ = 0;  // the machine's time the recording starts at
  // The last picture watched, by the machine's clock and the host's, for a forced end.
  uint64_t lastMicros_ = 0;
  std::chrono::steady_clock::time_point lastSeen_;
};

}  // namespace frontend
