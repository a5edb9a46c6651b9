// The code blocks of picture rectangles, compressed once for each content that shows (a
// screen revisited, a fade): a cache keyed by pixels, which any thread may ask.
#pragma once

#include <cstddef>
#include <cstdint>
#include <future>
#include <list>
#include <mutex>
#include <unordered_map>

#include "frontend/gif_picture.h"
#include "frontend/gif_writer.h"

namespace frontend::gif {

class CodeMaker {
 public:
  // Up to `cachePixels` pixels of rectangles are remembered with their codes, the least
  // recently asked for forgotten first.
  explicit CodeMaker(size_t cachePixels = size_t{16} << 20);
  CodeMaker(const CodeMaker&) = delete;
  CodeMaker& operator=(const CodeMaker&) = delete;

  // The codes of `rect` of `indices` at `bitsPerPixel`: those of an earlier rectangle of the
  // same size and pixels (perhaps still being made on another thread), or compressed here.
  std::shared_future<Codes> Get(const IndicesPtr& indices, const Rect& rect, int bitsPerPixel);

  // How many rectangles were compressed, and how many took earlier codes.
  size_t Compressed();
  size_t Reused();

 private:
  struct Entry {
    uint64_t key;
    IndicesPtr indices;  // only the rectangle's strips
    Rect rect;
    int bits;
    std::shared_future<Codes> codes;
  };

  std::mutex lock_;
  std::list<Entry> entries_;  // the most recently asked for first
  std::unordered_multimap<uint64_t, std::list<Entry>::iterator> byKey_;
  size_t cachePixels_, pixels_ = 0;
  size_t compressed_ = 0, reused_ = 0;
};

}  // namespace frontend::gif
