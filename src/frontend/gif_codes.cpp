// Codes for picture rectangles: a cache of what was compressed, keyed by the pixels.
#include "frontend/gif_codes.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace frontend::gif {
namespace {

constexpr int KeyRows = 8;  // rows a rectangle's key is made of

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

CodeMaker::CodeMaker(size_t cachePixels) : cachePixels_(cachePixels) {}

size_t CodeMaker::Compressed() {
  std::lock_guard guard(lock_);
  return compressed_;
}

size_t CodeMaker::Reused() {
  std::lock_guard guard(lock_);
  return reused_;
}

std::shared_future<Codes> CodeMaker::Get(const IndicesPtr& indices, const Rect& rect,
                                         int bitsPerPixel) {
  // The key: the size and a few rows spread over the rectangle (rows as wide as the frame
  // have their hashes already, the slices of others are hashed here). Which of the entries
  // with the key hold the same pixels, the pixels tell.
  const Indices& from = *indices;
  const bool whole = rect.x == 0 && rect.width == from.width;
  uint64_t key = Mix(Mix(Mix(0, static_cast<uint64_t>(rect.width)), rect.height), bitsPerPixel);
  const int samples = std::min(rect.height, KeyRows);
  for (int k = 0; k < samples; ++k) {
    const int y = rect.y + (samples > 1 ? k * (rect.height - 1) / (samples - 1) : 0);
    key = Mix(key, whole ? from.Hash(y)
                         : HashPixels(from.Row(y) + rect.x, static_cast<size_t>(rect.width)));
  }

  // The entries are looked at without the lock: what they hold never changes.
  std::vector<Entry> candidates;
  {
    std::lock_guard guard(lock_);
    const auto [first, last] = byKey_.equal_range(key);
    for (auto it = first; it != last; ++it) candidates.push_back(*it->second);
  }
  for (const Entry& entry : candidates) {
    if (entry.rect.width != rect.width || entry.rect.height != rect.height ||
        entry.bits != bitsPerPixel || !SamePixels(*entry.indices, entry.rect, from, rect))
      continue;
    std::lock_guard guard(lock_);
    ++reused_;
    const auto [first, last] = byKey_.equal_range(key);
    for (auto it = first; it != last; ++it) {
      if (it->second->indices != entry.indices) continue;
      entries_.splice(entries_.begin(), entries_, it->second);
      break;
    }
    return entry.codes;
  }

  std::promise<Codes> made;
  std::shared_future<Codes> codes = made.get_future().share();
  // Only the strips of the rectangle are kept, for the comparisons.
  const IndicesPtr part = from.Part(rect.y, rect.height);
  {
    std::lock_guard guard(lock_);
    ++compressed_;
    entries_.push_front({key, part, rect, bitsPerPixel, codes});
    byKey_.emplace(key, entries_.begin());
    pixels_ += static_cast<size_t>(rect.width) * rect.height;
    while (pixels_ > cachePixels_ && entries_.size() > 1) {
      const auto oldest = std::prev(entries_.end());
      pixels_ -= static_cast<size_t>(oldest->rect.width) * oldest->rect.height;
      const auto [first, last] = byKey_.equal_range(oldest->key);
      for (auto it = first; it != last; ++it) {
        if (it->second != oldest) continue;
        byKey_.erase(it);
        break;
      }
      entries_.pop_back();
    }
  }
  // giflib's compressor writes to the pixels it is given: a copy of its own, in memory the
  // thread keeps for the next.
  const size_t width = static_cast<size_t>(rect.width);
  thread_local std::vector<uint8_t> pixels;
  pixels.resize(width * rect.height);
  for (int k = 0; k < rect.height; ++k)
    std::memcpy(&pixels[k * width], from.Row(rect.y + k) + rect.x, width);
  made.set_value(
      gif::Compress(pixels.data(), rect.width, {0, 0, rect.width, rect.height}, bitsPerPixel));
  return codes;
}

}  // namespace frontend::gif
