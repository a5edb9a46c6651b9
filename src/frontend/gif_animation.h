// Display pictures in, an animated GIF out: each picture scaled to one frame size and shown
// for as long as the clock says, pictures that change nothing merged, frames compressed on
// threads of their own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "machine/video.h"

namespace frontend {

struct AnimationOptions {
  int width = 720, height = 540;  // the frame size
  // Each screen as a 4:3 monitor shows it (the snapshot's picture) scaled to the frame
  // size; false: the raster itself.
  bool monitorAspect = true;
};

class GifAnimation {
 public:
  GifAnimation();
  GifAnimation(const GifAnimation&) = delete;
  GifAnimation& operator=(const GifAnimation&) = delete;
  ~GifAnimation();

  // Creates the file (never through a link); false with `error` when it cannot.
  bool Open(const std::filesystem::path& path, const AnimationOptions& options, std::string* error);
  // The display shows `state` from `micros` on (from 0 at the start; never earlier than the
  // last picture). The first picture shows from 0.
  void Show(const machine::video::State& state, uint64_t micros);
  // The same, taking `state` over and handing back a state to use again in its place (only
  // the shown part of it counts: see CopyShown).
  void Take(std::unique_ptr<machine::video::State>& state, uint64_t micros);
  // The animation ends at `micros`; false with `error` when the file could not be written.
  bool Finish(uint64_t micros, std::string* error);

 private:
  class Timeline;
  std::unique_ptr<Timeline> timeline_;
  std::unique_ptr<machine::video::State> spare_;  // for Show's copy
};

}  // namespace frontend
