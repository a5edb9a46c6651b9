// Animated GIF files written with giflib: frames of colour indices, each a rectangle drawn
// over the picture before it with a colour table of its own, timed in hundredths of a second.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "machine/host/files.h"

struct GifFileType;

namespace frontend::gif {

// A frame's colour table: `count` (a power of two, 2..256) colours as 0x..RRGGBB.
struct Palette {
  int count = 16;
  std::array<uint32_t, 256> colours{};
  bool operator==(const Palette& other) const;
};

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};

// A rectangle of indices compressed once: the LZW code blocks as a GIF holds them (each a
// length byte and its data). A palette change redraws the same indices with the same codes.
struct Codes {
  int bitsPerPixel = 0;
  std::vector<uint8_t> blocks;
};

// Compresses `rect` of an image of `stride` indices a row, each below 1 << bitsPerPixel.
Codes Compress(const uint8_t* indices, int stride, const Rect& rect, int bitsPerPixel);

// The file being written. Every call after a failure does nothing; Close tells of it.
class Writer {
 public:
  Writer() = default;
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;
  ~Writer();

  // Starts the file (through machine::host::OutputFile: in place at Close) for pictures of width x
  // height that play in a loop; false with `error` when it cannot.
  bool Open(const std::filesystem::path& path, int width, int height, std::string* error);
  // One frame, shown for `delayCs` hundredths of a second (at most 65535).
  void Add(const Rect& rect, const Palette& palette, const Codes& codes, int delayCs);
  // Ends the file; false with `error` when anything could not be written.
  bool Close(std::string* error);

 private:
  void Fail(const char* what);

  std::filesystem::path path_;
  machine::host::OutputFile output_;
  GifFileType* gif_ = nullptr;
  std::string failure_;
};

}  // namespace frontend::gif
