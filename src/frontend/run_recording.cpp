// The launcher's recording of a run, from the key wait it starts at to the end of the run.
#include "frontend/run_recording.h"

#include <cstdio>
#include <system_error>

#include "frontend/frame_observer.h"
#include "machine/clock.h"

namespace frontend {

RunRecording::~RunRecording() {
  std::string ignored;
  if (started_) Stop(&ignored);
}

bool RunRecording::Start(const std::filesystem::path& path, const AnimationOptions& options,
                         int fromKeyWait, std::string* error) {
  if (!recorder_.Start(path, options, error)) return false;
  path_ = path;
  started_ = true;
  fromKeyWait_ = fromKeyWait;
  keyWaits_ = 0;
  recording_ = fromKeyWait <= 1;
  origin_ = 0;
  lastSeen_ = std::chrono::steady_clock::now();
  SetFrameObserver([this](const machine::video::State& state, uint64_t micros,
                          bool keyWait) { Watch(state, micros, keyWait); },
                   [this] {
                     // The program is busy and never comes back: the last picture lasts until now.
                     const auto since = std::chrono::steady_clock::now() - lastSeen_;
                     const uint64_t now =
                         lastMicros_ +
                         static_cast<uint64_t>(
                             std::chrono::duration_cast<std::chrono::microseconds>(since).count());
                     std::string error;
                     if (Finish(now, &error)) return true;
                     std::fprintf(stderr, "quandrelle: %s\n", error.c_str());
                     return false;
                   });
  return true;
}

bool RunRecording::Stop(std::string* error) {
  SetFrameObserver({});
  return Finish(machine::clock::NowMicros(), error);
}

void RunRecording::Watch(const machine::video::State& state, uint64_t micros, bool keyWait) {
  // The recording's own clock starts at the key wait it starts from.
  if (!recording_ && keyWait && ++keyWaits_ == fromKeyWait_) {
    recording_ = true;
    origin_ = micros;
  }
  lastMicros_ = micros;
  lastSeen_ = std::chrono::steady_clock::now();
  if (recording_) recorder_.Show(state, micros - origin_);
}

bool RunRecording::Finish(uint64_t micros, std::string* error) {
  if (!started_) return true;
  started_ = false;
  const bool written = recorder_.Finish(recording_ ? micros - origin_ : 0, error);
  if (written && !recording_) {
    std::error_code ec;
    std::filesystem::remove(path_, ec);  // the file this run made, holding no picture
    if (error)
      *error = "the run ended before it waited for key " + std::to_string(fromKeyWait_) +
               "; nothing was recorded";
    return false;
  }
  return written;
}

}  // namespace frontend
