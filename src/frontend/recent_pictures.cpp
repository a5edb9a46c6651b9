/*
 * Keeps the files of the last eight pictures in a ring. FrameHash gives the key that Keep stores
 * with a picture and Find looks for, and Find compares the whole frame before it trusts a matching
 * key.
 */
#include "frontend/recent_pictures.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace frontend {
namespace {

// Colours past colourCount are leftovers and do not make frames differ; FrameHash leaves them out
// too.
bool SameFrame(const IndexedImage& a, const IndexedImage& b) {
  return a.width == b.width && a.height == b.height && a.colourCount == b.colourCount &&
         std::equal(a.colours.begin(), a.colours.begin() + a.colourCount, b.colours.begin()) &&
         a.pixels == b.pixels;
}

}  // namespace

// Four lanes of multiply and xor over the pixels, 32 bytes a step, then the rest, the size
// and the colours.
uint64_t FrameHash(const IndexedImage& image) {
  constexpr uint64_t K = 0x9E3779B97F4A7C15ull;
  uint64_t a = 1, b = 2, c = 3, d = 4, w[4];
  const uint8_t* at = image.pixels.data();
  const size_t steps = image.pixels.size() / sizeof w;
  for (size_t i = 0; i < steps; ++i, at += sizeof w) {
    std::memcpy(w, at, sizeof w);
    a = (a ^ w[0]) * K;
    b = (b ^ w[1]) * K;
    c = (c ^ w[2]) * K;
    d = (d ^ w[3]) * K;
  }
  uint64_t hash = (a ^ b * 3 ^ c * 5 ^ d * 7) * K;
  for (size_t i = steps * sizeof w; i < image.pixels.size(); ++i)
    hash = (hash ^ image.pixels[i]) * K;
  hash = (hash ^ static_cast<uint64_t>(image.width) << 32 ^ image.height) * K;
  for (int i = 0; i < image.colourCount; ++i) hash = (hash ^ image.colours[i]) * K;
  // Multiplying carries changes upward only, so the high bits are folded back down.
  return hash ^ hash >> 29;
}

// Empty bytes mark an unfilled slot. The pointer leads into the slot, so use it before Keep
// replaces that picture.
const std::string* RecentPictures::Find(const IndexedImage& image, uint64_t hash) const {
  for (const Picture& p : pictures_)
    if (p.hash == hash && !p.bytes.empty() && SameFrame(p.image, image)) return &p.bytes;
  return nullptr;
}

// On return `image` has the replaced picture's pixels under its own size and colours, so it must
// be refilled before it is used again.
void RecentPictures::Keep(IndexedImage& image, uint64_t hash, std::string& bytes) {
  Picture& p = pictures_[next_];
  next_ = (next_ + 1) % pictures_.size();
  p.hash = hash;
  p.image.width = image.width;
  p.image.height = image.height;
  p.image.colourCount = image.colourCount;
  p.image.colours = image.colours;
  std::swap(p.image.pixels, image.pixels);
  std::swap(p.bytes, bytes);
}

}  // namespace frontend
