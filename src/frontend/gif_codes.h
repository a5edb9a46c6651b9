// The code blocks of picture rectangles, compressed on threads of their own while the next
// pictures are made, and only once for pixels that show again (a screen revisited, a fade).
#pragma once

#include <cstddef>
#include <cstdint>
#include <future>
#include <list>
#include <unordered_map>
#include <vector>

#include "frontend/gif_picture.h"
#include "frontend/gif_writer.h"
#include "frontend/work_pool.h"

namespace frontend::gif {

class CodeMaker {
 public:
  // Compresses on `pool`; up to `cachePixels` pixels of rectangles are remembered with their
  // codes, the least recently asked for forgotten first.
  explicit CodeMaker(WorkPool& pool, size_t cachePixels = size_t{16} << 20);
  CodeMaker(const CodeMaker&) = delete;
  CodeMaker& operator=(const CodeMaker&) = delete;

  // The codes of `rect` of `indices` at `bitsPerPixel`: those of an earlier rectangle of the
  // same size and pixels, or compressed on the threads.
  std::shared_future<Codes> Get(const IndicesPtr& indices, const Rect& rect, int bitsPerPixel);

  // How many rectangles were compressed, and how many took earlier codes.
  size_t Compressed() const { return compressed_; }
  size_t Reused() const { return reused_; }

 private:
  struct Entry {
    uint64_t key;
    IndicesPtr indices;
    Rect rect;
    int bits;
    std::shared_future<Codes> codes;
  };

  std::shared_future<Codes> Compress(const IndicesPtr& indices, const Rect& rect, int bits);

  WorkPool& pool_;

  std::list<Entry> entries_;  // the most recently asked for first
  std::unordered_multimap<uint64_t, std::list<Entry>::iterator> byKey_;
  size_t cachePixels_, pixels_ = 0;
  size_t compressed_ = 0, reused_ = 0;
};

}  // namespace frontend::gif
