// A display picture at a recording's frame size: its colour indices, each row with a hash
// and an identity that rows of other pictures share when they hold the same pixels, and the
// colours the indices stand for.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "frontend/gif_writer.h"
#include "machine/video.h"

namespace frontend::gif {

// A hash of `count` pixels: equal pixels, equal hashes (nothing more is promised).
uint64_t HashPixels(const uint8_t* pixels, size_t count);

// A picture's rows, a strip at a time: pictures share the strips they show unchanged.
constexpr int StripRows = 16;
struct Strip {
  std::vector<uint8_t> pixels;   // up to StripRows rows
  std::vector<uint64_t> hashes;  // HashPixels of each row
  std::vector<uint64_t> ids;     // rows with the same id hold the same pixels
  bool pastMemory = false;       // it shows lines past mode 13h's memory (the darkest colour)
};
using StripPtr = std::shared_ptr<const Strip>;

// A picture's indices, shared by the pictures that differ from it only in colours.
class Indices {
 public:
  int width = 0, height = 0;
  std::vector<StripPtr> strips;

  const uint8_t* Row(int y) const {
    return strips[y / StripRows]->pixels.data() + static_cast<size_t>(y % StripRows) * width;
  }
  uint64_t Hash(int y) const { return strips[y / StripRows]->hashes[y % StripRows]; }
  uint64_t Id(int y) const { return strips[y / StripRows]->ids[y % StripRows]; }
  // Row `y` holds the same pixels as row `otherY` of `other`.
  bool SameRow(int y, const Indices& other, int otherY) const;
  // Rows [top, top + count) only: the other strips are left out.
  std::shared_ptr<const Indices> Part(int top, int count) const;
  // Whether any pixel holds one of `indices` (only ever asked on one thread).
  bool Holds(const std::bitset<256>& indices) const;
  bool PastMemory() const;

 private:
  mutable std::optional<std::bitset<256>> used_;  // the indices it holds, once looked at all
};
using IndicesPtr = std::shared_ptr<const Indices>;

struct Picture {
  IndicesPtr indices;
  Palette palette;
  uint8_t black = 0;  // the index of the darkest colour
};

// The colours of the indices `state` shows, and the darkest of them.
Picture Colours(const machine::video::State& state);

bool SameIndices(const Picture& a, const Picture& b);
// Every index `a` holds has the same colour in `b`.
bool SameColours(const Picture& a, const Picture& b);
bool SamePicture(const Picture& a, const Picture& b);
// The smallest rectangle holding every pixel in which `picture` differs from `before` (a
// corner pixel when none does).
Rect Changed(const Indices& picture, const Indices& before);

}  // namespace frontend::gif
