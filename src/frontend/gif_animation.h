// Display pictures in, an animated GIF out: each picture scaled to one frame size and shown
// for as long as the clock says, pictures that change nothing merged, pictures drawn and
// frames compressed on threads of their own.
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
  // The same without a copy: `state` (from Blank, only its shown part counts: see CopyShown)
  // must not change while the animation holds it.
  void Take(std::shared_ptr<const machine::video::State> state, uint64_t micros);
  // A state to copy a picture into for Take, from any thread: one the animation holds no
  // more, or a new one. It comes back to the animation when nobody holds it.
  std::shared_ptr<machine::video::State> Blank();
  // The animation ends at `micros`; false with `error` when the file could not be written.
  bool Finish(uint64_t micros, std::string* error);

 private:
  class Timeline;
  std::unique_ptr<Timeline> timeline_;
};

}  // namespace frontend
