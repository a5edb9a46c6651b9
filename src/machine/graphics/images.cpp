// Screen images in the planar layout: width-1 and height-1 as little-endian words, then
// every row top first as plane 3, 2, 1, 0 of (width+7)/8 bytes each (bit 7 = leftmost
// pixel, pad bits 0), then one spare byte.
#include <cstring>

#include "machine/graphics/internal.h"
#include "machine/video.h"

namespace graphics {
namespace {

namespace video = machine::video;

constexpr long long ImageLimit = 65536;  // an image must fit a 64 KB block
constexpr int TailBytes = 1;

long long ImageBytes(long long width, long long height) {
  return 4 + 4 * ((width + 7) / 8) * height + TailBytes;
}

// Eight pixels of a plane row starting at x (any x); pixels off the row read as 0.
uint8_t FetchByte(const uint8_t* row, int rowBytes, int x) {
  if (x <= -8 || x >= rowBytes * 8) return 0;
  const int b = x >> 3, s = x & 7;
  const uint8_t hi = b >= 0 && b < rowBytes ? row[b] : 0;
  if (s == 0) return hi;
  const uint8_t lo = b + 1 >= 0 && b + 1 < rowBytes ? row[b + 1] : 0;
  return static_cast<uint8_t>(hi << s | lo >> (8 - s));
}

}  // namespace

uint16_t ImageSize(int x1, int y1, int x2, int y2) {
  const long long width = static_cast<long long>(x2) - x1 + 1;
  const long long height = static_cast<long long>(y2) - y1 + 1;
  if (width <= 0 || height <= 0) {
    SetError(grError);
    return 0;
  }
  const long long bytes = ImageBytes(width, height);
  if (bytes >= ImageLimit) {
    SetError(grError);
    return 0;
  }
  return static_cast<uint16_t>(bytes);
}

void GetImage(int x1, int y1, int x2, int y2, void* bitmap) {
  if (!Ready() || bitmap == nullptr) return;
  if (ImageSize(x1, y1, x2, y2) == 0) return;  // nothing is written that would not fit
  const LibraryState& lib = Lib();
  const int width = x2 - x1 + 1, height = y2 - y1 + 1, rowBytes = (width + 7) / 8;
  const int left = x1 + lib.viewLeft, top = y1 + lib.viewTop;
  uint8_t* out = static_cast<uint8_t*>(bitmap);
  out[0] = static_cast<uint8_t>((width - 1) & 0xFF);
  out[1] = static_cast<uint8_t>((width - 1) >> 8);
  out[2] = static_cast<uint8_t>((height - 1) & 0xFF);
  out[3] = static_cast<uint8_t>((height - 1) >> 8);
  out += 4;
  const uint8_t lastMask = width % 8 == 0 ? 0xFF : static_cast<uint8_t>(0xFF << (8 - width % 8));
  for (int r = 0; r < height; ++r) {
    const int y = top + r;
    for (int p = 3; p >= 0; --p) {
      if (y < 0 || y >= ScreenHeight) {
        std::memset(out, 0, rowBytes);
      } else {
        const uint8_t* row = video::Plane(p) + y * RowBytes;
        for (int j = 0; j < rowBytes; ++j) out[j] = FetchByte(row, RowBytes, left + 8 * j);
        out[rowBytes - 1] &= lastMask;
      }
      out += rowBytes;
    }
  }
  std::memset(out, 0, TailBytes);
}

void PutImage(int x, int y, const void* bitmap, int op) {
  if (!Ready() || bitmap == nullptr) return;
  if (op < CopyPut || op > NotPut) {
    SetError(grError);
    return;
  }
  const LibraryState& lib = Lib();
  const uint8_t* in = static_cast<const uint8_t*>(bitmap);
  const int width = (in[0] | in[1] << 8) + 1, height = (in[2] | in[3] << 8) + 1;
  const int rowBytes = (width + 7) / 8;
  in += 4;
  const ClipRect clip = CurrentClip();
  const int left = ClampCoord(x) + lib.viewLeft, top = ClampCoord(y) + lib.viewTop;
  const int right = left + width - 1;
  // An image that does not fit across is not drawn at all; rows above or below are clipped.
  if (left < clip.left || right > clip.right) return;
  for (int r = 0; r < height; ++r) {
    const int ty = top + r;
    const uint8_t* rowData = in + static_cast<size_t>(r) * 4 * rowBytes;
    if (ty < clip.top || ty > clip.bottom) continue;
    for (int p = 3; p >= 0; --p) {
      const uint8_t* source = rowData + (3 - p) * rowBytes;
      uint8_t* line = video::Plane(p) + ty * RowBytes;
      for (int db = left >> 3; db <= right >> 3; ++db) {
        const int firstPixel = db * 8;
        uint8_t mask = 0xFF;
        if (firstPixel < left) mask &= 0xFF >> (left - firstPixel);
        if (firstPixel + 7 > right) mask &= static_cast<uint8_t>(0xFF << (firstPixel + 7 - right));
        const uint8_t s = FetchByte(source, rowBytes, firstPixel - left);
        uint8_t& d = line[db];
        switch (op) {
          case CopyPut:
            d = static_cast<uint8_t>((d & ~mask) | (s & mask));
            break;
          case XORPut:
            d ^= s & mask;
            break;
          case OrPut:
            d |= s & mask;
            break;
          case AndPut:
            d &= s | static_cast<uint8_t>(~mask);
            break;
          case NotPut:
            d = static_cast<uint8_t>((d & ~mask) | (~s & mask));
            break;
        }
      }
    }
  }
}

}  // namespace graphics
