// Codes for picture rectangles: compressed on the pool, once for each content they hold.
#include "frontend/gif_codes.h"

#include <cstring>
#include <memory>

namespace frontend::gif {
namespace {

uint64_t Mix(uint64_t hash, uint64_t value) {
  return (hash ^ value) * 0x9E3779B97F4A7C15u + (hash >> 29);
}

// `a` holds in `ra` the pixels `b` holds in `rb` (rectangles of one size).
bool SamePixels(const Indices& a, const Rect& ra, const Indices& b, const Rect& rb) {
  const bool whole = ra.x == rb.x && ra.width == a.width && b.width == a.width;
  for (int k = 0; k < ra.height; ++k) {
    if (whole ? a.SameRow(ra.y + k, b, rb.y + k)
              : std::memcmp(a.Row(ra.y + k) + ra.x, b.Row(rb.y + k) + rb.x,
                            static_cast<size_t>(ra.width)) == 0)
      continue;
    return false;
  }
  return true;
}

}  // namespace

CodeMaker::CodeMaker(WorkPool& pool, size_t cachePixels)
    : pool_(pool), cachePixels_(cachePixels) {}

std::shared_future<Codes> CodeMaker::Get(const IndicesPtr& indices, const Rect& rect,
                                         int bitsPerPixel) {
  // Rows as wide as the frame have their hashes already; narrower slices are hashed here,
  // once for a raster line scaled to several rows.
  const Indices& from = *indices;
  const bool whole = rect.x == 0 && rect.width == from.width;
  uint64_t key = Mix(Mix(Mix(0, static_cast<uint64_t>(rect.width)), rect.height), bitsPerPixel);
  uint64_t sliceHash = 0;
  for (int y = rect.y; y < rect.y + rect.height; ++y) {
    if (whole) {
      sliceHash = from.Hash(y);
    } else if (y == rect.y || from.Id(y) != from.Id(y - 1)) {
      sliceHash = HashPixels(from.Row(y) + rect.x, static_cast<size_t>(rect.width));
    }
    key = Mix(key, sliceHash);
  }

  const auto [first, last] = byKey_.equal_range(key);
  for (auto it = first; it != last; ++it) {
    Entry& entry = *it->second;
    if (entry.rect.width != rect.width || entry.rect.height != rect.height ||
        entry.bits != bitsPerPixel || !SamePixels(*entry.indices, entry.rect, from, rect))
      continue;
    entries_.splice(entries_.begin(), entries_, it->second);
    ++reused_;
    return entry.codes;
  }

  // Only the strips of the rectangle are kept, for the job and for the comparisons.
  const IndicesPtr part = from.Part(rect.y, rect.height);
  std::shared_future<Codes> codes = Compress(part, rect, bitsPerPixel);
  ++compressed_;
  entries_.push_front({key, part, rect, bitsPerPixel, codes});
  byKey_.emplace(key, entries_.begin());
  pixels_ += static_cast<size_t>(rect.width) * rect.height;
  while (pixels_ > cachePixels_ && entries_.size() > 1) {
    const auto oldest = std::prev(entries_.end());
    pixels_ -= static_cast<size_t>(oldest->rect.width) * oldest->rect.height;
    const auto [from, to] = byKey_.equal_range(oldest->key);
    for (auto it = from; it != to; ++it) {
      if (it->second != oldest) continue;
      byKey_.erase(it);
      break;
    }
    entries_.pop_back();
  }
  return codes;
}

std::shared_future<Codes> CodeMaker::Compress(const IndicesPtr& indices, const Rect& rect,
                                              int bits) {
  return pool_.Make([indices, rect, bits] {
    // giflib's compressor writes to the pixels it is given: a copy of its own, in memory the
    // thread keeps for the next.
    const size_t width = static_cast<size_t>(rect.width);
    thread_local std::vector<uint8_t> pixels;
    pixels.resize(width * rect.height);
    for (int k = 0; k < rect.height; ++k)
      std::memcpy(&pixels[k * width], indices->Row(rect.y + k) + rect.x, width);
    return gif::Compress(pixels.data(), rect.width, {0, 0, rect.width, rect.height}, bits);
  });
}

}  // namespace frontend::gif
