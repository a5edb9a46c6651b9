// The pictures a series of snapshots wrote last, to write a frame shown again from the bytes
// encoded the first time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "frontend/monitor.h"

namespace frontend {

// A hash of everything a frame's file is made from: size, colours and pixels.
uint64_t FrameHash(const IndexedImage& image);

// The pictures written last: a frame shown again (a menu once its help is closed) is
// written from the bytes encoded the first time. Found by a hash, then compared in full.
class RecentPictures {
 public:
  // The file of a frame kept here, or null.
  const std::string* Find(const IndexedImage& image, uint64_t hash) const;
  // Takes the frame's pixels and file in place of the oldest picture's, whose buffers the
  // caller gets back to fill next time.
  void Keep(IndexedImage& image, uint64_t hash, std::string& bytes);

 private:
  struct Picture {
    uint64_t hash = 0;
    IndexedImage image;
    std::string bytes;
  };
  std::array<Picture, 8> pictures_;  // a session's screens come back within a few keys
  size_t next_ = 0;
};

}  // namespace frontend
