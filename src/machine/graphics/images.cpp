// Screen images in the planar layout: width-1 and height-1 as little-endian words, then
// every row top first as plane 3, 2, 1, 0 of (width+7)/8 bytes each (bit 7 = leftmost
// pixel, pad bits 0), then one spare byte.
#include <algorithm>
#include <array>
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
        const int s = left & 7;
        for (int j = 0; j < rowBytes; ++j) {
          const int x = left + 8 * j, b = x >> 3;
          if (x >= 0 && x + 8 <= ScreenWidth) {  // the usual case: two screen bytes, no edge
            out[j] = s == 0 ? row[b] : static_cast<uint8_t>(row[b] << s | row[b + 1] >> (8 - s));
          } else {
            out[j] = FetchByte(row, RowBytes, x);
          }
        }
        out[rowBytes - 1] &= lastMask;
      }
      out += rowBytes;
    }
  }
  std::memset(out, 0, TailBytes);
}

namespace {

// One plane row of an image onto a screen row: `source` is the image row with a zero byte
// before and after it, `shift` the image's left edge within its first screen byte.
template <int Op>
void PutPlaneRow(uint8_t* line, const uint8_t* source, int bytes, int shift, uint8_t firstMask,
                 uint8_t lastMask) {
  const auto put = [](uint8_t d, uint8_t s) -> uint8_t {
    if constexpr (Op == CopyPut) return s;
    if constexpr (Op == XORPut) return d ^ s;
    if constexpr (Op == OrPut) return d | s;
    if constexpr (Op == AndPut) return d & s;
    return static_cast<uint8_t>(~s);
  };
  const auto byteAt = [&](int k) {
    return static_cast<uint8_t>((source[k] << 8 | source[k + 1]) >> shift);
  };
  const auto merge = [](uint8_t d, uint8_t v, uint8_t mask) {
    return static_cast<uint8_t>((d & ~mask) | (v & mask));
  };
  if (bytes == 1) {
    line[0] = merge(line[0], put(line[0], byteAt(0)), firstMask & lastMask);
    return;
  }
  line[0] = merge(line[0], put(line[0], byteAt(0)), firstMask);
  for (int k = 1; k < bytes - 1; ++k) line[k] = put(line[k], byteAt(k));
  line[bytes - 1] = merge(line[bytes - 1], put(line[bytes - 1], byteAt(bytes - 1)), lastMask);
}

template <int Op>
void PutRows(const uint8_t* in, int width, int height, int left, int top, const ClipRect& clip) {
  const int rowBytes = (width + 7) / 8, right = left + width - 1;
  const int firstByte = left >> 3, bytes = (right >> 3) - firstByte + 1, shift = left & 7;
  const uint8_t firstMask = 0xFF >> shift;
  const uint8_t lastMask = static_cast<uint8_t>(0xFF << (7 - (right & 7)));
  std::array<uint8_t, RowBytes + 2> padded{};  // an image that is drawn is at most a row wide
  for (int r = std::max(0, clip.top - top); r < height && top + r <= clip.bottom; ++r) {
    const uint8_t* rowData = in + static_cast<size_t>(r) * 4 * rowBytes;
    for (int p = 3; p >= 0; --p) {
      std::memcpy(&padded[1], rowData + (3 - p) * rowBytes, rowBytes);
      PutPlaneRow<Op>(video::Plane(p) + (top + r) * RowBytes + firstByte, padded.data(), bytes,
                      shift, firstMask, lastMask);
    }
  }
}

}  // namespace

void PutImage(int x, int y, const void* bitmap, int op) {
  if (!Ready() || bitmap == nullptr) return;
  if (op < CopyPut || op > NotPut) {
    SetError(grError);
    return;
  }
  const LibraryState& lib = Lib();
  const uint8_t* in = static_cast<const uint8_t*>(bitmap);
  const int width = (in[0] | in[1] << 8) + 1, height = (in[2] | in[3] << 8) + 1;
  const ClipRect clip = CurrentClip();
  const int left = ClampCoord(x) + lib.viewLeft, top = ClampCoord(y) + lib.viewTop;
  // An image that does not fit across is not drawn at all; rows above or below are clipped.
  if (left < clip.left || left + width - 1 > clip.right) return;
  switch (op) {
    case CopyPut:
      return PutRows<CopyPut>(in + 4, width, height, left, top, clip);
    case XORPut:
      return PutRows<XORPut>(in + 4, width, height, left, top, clip);
    case OrPut:
      return PutRows<OrPut>(in + 4, width, height, left, top, clip);
    case AndPut:
      return PutRows<AndPut>(in + 4, width, height, left, top, clip);
    default:
      return PutRows<NotPut>(in + 4, width, height, left, top, clip);
  }
}

}  // namespace graphics
