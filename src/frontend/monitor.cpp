#include "frontend/monitor.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <type_traits>

#include "machine/font/vga_fonts.h"

namespace frontend {
namespace {

using machine::video::State;

constexpr uint32_t Black = 0xFF000000;

// Each mode is drawn once, as a template over what a pixel is: a 0xAARRGGBB word (`colour`
// then holds the colours) or a colour index byte (`colour` then holds the indices).
template <typename Pixel>
using Sixteen = std::array<Pixel, 16>;

// The 16 colour indices through the attribute palette and the DAC.
Sixteen<uint32_t> SixteenColours(const State& s) {
  Sixteen<uint32_t> colour;
  for (int i = 0; i < 16; ++i) colour[i] = IndexColour(s, static_cast<uint8_t>(i));
  return colour;
}

template <typename Pixel, size_t Size>
constexpr std::array<Pixel, Size> Identity() {
  std::array<Pixel, Size> index{};
  for (size_t i = 0; i < Size; ++i) index[i] = static_cast<Pixel>(i);
  return index;
}

// Eight index bytes in memory order, the first byte the leftmost pixel, on any host.
void StoreEight(uint8_t* dst, uint64_t v) {
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  std::memcpy(dst, &v, sizeof v);
}

// Each glyph byte as eight pixel masks (all ones where the dot is lit), so that a cell line
// is bg ^ (mask & (fg ^ bg)) with no branch per dot.
using DotMasks = std::array<std::array<uint32_t, 8>, 256>;
constexpr DotMasks MakeDotMasks() {
  DotMasks masks{};
  for (int bits = 0; bits < 256; ++bits) {
    for (int x = 0; x < 8; ++x) masks[bits][x] = (bits & (0x80 >> x)) ? 0xFFFFFFFFu : 0;
  }
  return masks;
}
constexpr DotMasks Dots = MakeDotMasks();
// Four pixels at once (the compiler's vector extension: SSE2 or NEON, or plain words).
using Four = uint32_t __attribute__((vector_size(16)));

// A plane byte spread out to one byte a pixel, leftmost pixel (bit 7) in the lowest byte:
// the four planes' spreads, shifted by plane, give eight colour indices at once.
constexpr std::array<uint64_t, 256> MakeSpread() {
  std::array<uint64_t, 256> spread{};
  for (int bits = 0; bits < 256; ++bits) {
    for (int x = 0; x < 8; ++x)
      spread[bits] |= static_cast<uint64_t>((bits >> (7 - x)) & 1) << (8 * x);
  }
  return spread;
}
constexpr std::array<uint64_t, 256> Spread = MakeSpread();

// What a text row's cells show, worked out once for all of the row's scan lines: for index
// bytes also each cell's background and its difference to the foreground in every byte of a
// word, so that a line of eight dots is fill ^ (dots & diff).
template <typename Pixel>
struct CellRow {
  std::array<Pixel, 80> fg, bg;
  std::array<const uint8_t*, 80> glyph;
  std::array<uint8_t, 80> ninth;  // 1: a line-graphics character repeats dot 8 in dot 9
  std::array<uint64_t, 80> fill, diff;
};

template <typename Pixel>
void LoadCellRow(const State& s, int row, const Sixteen<Pixel>& colour, uint64_t frame,
                 CellRow<Pixel>& cells) {
  const bool blinkMode = (s.modeControl & 0x08) != 0;
  const bool lineGraphics = (s.modeControl & 0x04) != 0;
  const bool blinkVisible = (frame & 16) == 0;  // characters blink every 16 frames
  const uint8_t* font = machine::font::Vga8x16.data();
  for (int column = 0; column < 80; ++column) {
    const size_t offset =
        (static_cast<size_t>(row) * 80 + column) * 2 % machine::video::TextWindowBytes;
    const uint8_t ch = s.text[offset], attr = s.text[offset + 1];
    const Pixel bg = colour[blinkMode ? (attr >> 4) & 7 : attr >> 4];
    const Pixel fg = blinkMode && (attr & 0x80) && !blinkVisible ? bg : colour[attr & 0x0F];
    cells.bg[column] = bg;
    cells.fg[column] = fg;
    cells.glyph[column] = font + ch * 16;
    cells.ninth[column] = lineGraphics && ch >= 0xC0 && ch <= 0xDF;
    if constexpr (std::is_same_v<Pixel, uint8_t>) {
      cells.fill[column] = bg * 0x0101010101010101ull;
      cells.diff[column] = (fg ^ bg) * 0x0101010101010101ull;
    }
  }
}

// The eight dots of a glyph line of cell `column`: its foreground where a bit is set, else
// its background.
inline void PutDots(uint32_t* dst, uint8_t bits, const CellRow<uint32_t>& cells, int column) {
  const uint32_t bg = cells.bg[column], diff = cells.fg[column] ^ bg;
  const uint32_t* mask = Dots[bits].data();
  Four low, high;
  std::memcpy(&low, mask, sizeof low);
  std::memcpy(&high, mask + 4, sizeof high);
  low = bg ^ (low & diff);
  high = bg ^ (high & diff);
  std::memcpy(dst, &low, sizeof low);
  std::memcpy(dst + 4, &high, sizeof high);
}
inline void PutDots(uint8_t* dst, uint8_t bits, const CellRow<uint8_t>& cells, int column) {
  const uint64_t dots = Spread[bits] * 0xFF;
  StoreEight(dst, cells.fill[column] ^ (dots & cells.diff[column]));
}

bool CursorShown(const State& s, uint64_t frame) {
  return (s.crtc[0x0A] & 0x20) == 0 && (frame & 8) == 0 && s.cursorColumn < 80;
}

// Each drawing step draws the raster's lines [first, end) into `out`, one after the other.
template <typename Pixel>
void RenderText(const State& s, uint64_t frame, const Sixteen<Pixel>& colour, int first, int end,
                Pixel* out) {
  const int linesPerRow = (s.crtc[9] & 0x1F) + 1;
  const bool cursorOn = CursorShown(s, frame);
  const int cursorStart = s.crtc[0x0A] & 0x1F, cursorEnd = s.crtc[0x0B] & 0x1F;

  CellRow<Pixel> cells;
  int loadedRow = -1;
  for (int line = first; line < std::min(end, 400); ++line) {
    const int row = line / linesPerRow, glyphLine = line % linesPerRow;
    if (row != loadedRow) {
      LoadCellRow(s, row, colour, frame, cells);
      loadedRow = row;
    }
    Pixel* const start = out + static_cast<size_t>(line - first) * 720;
    Pixel* dst = start;
    for (int column = 0; column < 80; ++column, dst += 9) {
      const uint8_t bits = glyphLine < 16 ? cells.glyph[column][glyphLine] : 0;
      PutDots(dst, bits, cells, column);
      dst[8] = bits & cells.ninth[column] ? cells.fg[column] : cells.bg[column];
    }
    if (cursorOn && row == s.cursorRow && glyphLine >= cursorStart && glyphLine <= cursorEnd) {
      std::fill_n(start + s.cursorColumn * 9, 9, cells.fg[s.cursorColumn]);
    }
  }
}

template <typename Pixel>
void RenderPlanar(const State& s, const Sixteen<Pixel>& colour, int first, int end, Pixel* out) {
  const int linesPerRow = (s.crtc[9] & 0x1F) + 1;  // the scan-line stretch repeats rows
  for (int line = first; line < std::min(end, 350); ++line) {
    const int row = line / linesPerRow;
    Pixel* dst = out + static_cast<size_t>(line - first) * 640;
    const size_t base = static_cast<size_t>(row) * 80;
    for (int byte = 0; byte < 80; ++byte, dst += 8) {
      const size_t at = (base + byte) % machine::video::PlaneBytes;
      const uint64_t indices = Spread[s.planes[0][at]] | Spread[s.planes[1][at]] << 1 |
                               Spread[s.planes[2][at]] << 2 | Spread[s.planes[3][at]] << 3;
      if constexpr (std::is_same_v<Pixel, uint8_t>) {
        StoreEight(dst, indices);
      } else {
        for (int x = 0; x < 8; ++x) dst[x] = colour[(indices >> (8 * x)) & 15];
      }
    }
  }
}

// 2 lines a row by default: 200 rows on 400 lines. With fewer, the lower lines lie past the
// 64000 bytes shown and are black.
bool LinearReachesPastMemory(const State& s) {
  const int linesPerRow = (s.crtc[9] & 0x1F) + 1;
  return 399 / linesPerRow >= 200;
}

template <typename Pixel>
void RenderLinear(const State& s, const std::array<Pixel, 256>& colour, Pixel past, int first,
                  int end, Pixel* out) {
  const int linesPerRow = (s.crtc[9] & 0x1F) + 1;
  for (int line = first; line < std::min(end, 400); ++line) {
    const int row = line / linesPerRow;
    Pixel* dst = out + static_cast<size_t>(line - first) * 640;
    for (int x = 0; x < 320; ++x) {
      const size_t at = static_cast<size_t>(row) * 320 + x;
      const Pixel c = at < 64000 ? colour[s.linear[at]] : past;
      dst[2 * x] = dst[2 * x + 1] = c;
    }
  }
}

// The raster's size in the current mode.
void SizeFor(const State& s, int& width, int& height) {
  width = RasterWidth(s);
  height = RasterHeight(s);
}

}  // namespace

uint32_t DacColour(const State& s, uint8_t entry) {
  const auto widen = [](uint8_t v) { return static_cast<uint32_t>((v << 2) | (v >> 4)); };
  return 0xFF000000u | widen(s.dac[entry * 3]) << 16 | widen(s.dac[entry * 3 + 1]) << 8 |
         widen(s.dac[entry * 3 + 2]);
}

uint32_t IndexColour(const State& s, uint8_t index) {
  return DacColour(s, s.attributePalette[index & 0x0F] & 0x3F);
}

int AspectHeight(int width, int height) {
  return width == 640 ? 480 : height;
}

Image DisplayAspect(const Image& raster) {
  const int shown = AspectHeight(raster.width, raster.height);
  if (shown == raster.height) return raster;
  Image out;
  out.width = raster.width;
  out.height = shown;
  out.pixels.resize(static_cast<size_t>(out.width) * shown);
  for (int y = 0; y < shown; ++y) {
    std::copy_n(
        &raster
             .pixels[static_cast<size_t>(AspectSourceRow(y, raster.height, shown)) * raster.width],
        raster.width, &out.pixels[static_cast<size_t>(y) * out.width]);
  }
  return out;
}

void RenderDisplay(const State& state, uint64_t frame, Image& out) {
  SizeFor(state, out.width, out.height);
  out.pixels.resize(static_cast<size_t>(out.width) * out.height);
  switch (state.mode) {
    case machine::video::ModeEga:
      RenderPlanar(state, SixteenColours(state), 0, out.height, out.pixels.data());
      break;
    case machine::video::ModeVga256: {
      std::array<uint32_t, 256> colour;
      for (int i = 0; i < 256; ++i) colour[i] = DacColour(state, static_cast<uint8_t>(i));
      RenderLinear(state, colour, Black, 0, out.height, out.pixels.data());
      break;
    }
    default:
      RenderText(state, frame, SixteenColours(state), 0, out.height, out.pixels.data());
      break;
  }
}

bool RenderIndexed(const State& state, uint64_t frame, IndexedImage& out) {
  if (state.mode == machine::video::ModeVga256 && LinearReachesPastMemory(state)) return false;
  SizeFor(state, out.width, out.height);
  out.pixels.resize(static_cast<size_t>(out.width) * out.height);
  if (state.mode == machine::video::ModeVga256) {
    out.colourCount = 256;
    for (int i = 0; i < 256; ++i) out.colours[i] = DacColour(state, static_cast<uint8_t>(i));
    RenderLinear(state, Identity<uint8_t, 256>(), uint8_t{0}, 0, out.height, out.pixels.data());
    return true;
  }
  out.colourCount = 16;
  const Sixteen<uint32_t> colours = SixteenColours(state);
  std::copy(colours.begin(), colours.end(), out.colours.begin());
  if (state.mode == machine::video::ModeEga) {
    RenderPlanar(state, Identity<uint8_t, 16>(), 0, out.height, out.pixels.data());
  } else {
    RenderText(state, frame, Identity<uint8_t, 16>(), 0, out.height, out.pixels.data());
  }
  return true;
}

void RenderIndices(const State& state, uint64_t frame, Image& out) {
  SizeFor(state, out.width, out.height);
  out.pixels.resize(static_cast<size_t>(out.width) * out.height);
  RenderIndexLines(state, frame, 0, out.height, out.pixels.data());
}

void RenderIndexLines(const State& state, uint64_t frame, int firstLine, int endLine,
                      uint32_t* out) {
  switch (state.mode) {
    case machine::video::ModeEga:
      RenderPlanar(state, Identity<uint32_t, 16>(), firstLine, endLine, out);
      break;
    case machine::video::ModeVga256:
      RenderLinear(state, Identity<uint32_t, 256>(), PastLinearMemory, firstLine, endLine, out);
      break;
    default:
      RenderText(state, frame, Identity<uint32_t, 16>(), firstLine, endLine, out);
      break;
  }
}

size_t ShownBytes(const State& state) {
  const int linesPerRow = (state.crtc[9] & 0x1F) + 1;
  switch (state.mode) {
    case machine::video::ModeEga:
      return std::min<size_t>((349 / linesPerRow + 1) * size_t{80}, machine::video::PlaneBytes);
    case machine::video::ModeVga256:
      return std::min<size_t>((399 / linesPerRow + 1) * size_t{320}, 64000);
    default:
      return std::min<size_t>((399 / linesPerRow + 1) * size_t{160},
                              machine::video::TextWindowBytes);
  }
}

bool TextBlinks(const State& state) {
  if (state.mode != machine::video::ModeText) return false;
  if (CursorShown(state, 0)) return true;
  if ((state.modeControl & 0x08) == 0) return false;
  const int rows = 399 / ((state.crtc[9] & 0x1F) + 1) + 1;  // the rows the 400 lines show
  for (int cell = 0; cell < rows * 80; ++cell) {
    const size_t offset = static_cast<size_t>(cell) * 2 % machine::video::TextWindowBytes;
    if (state.text[offset + 1] & 0x80) return true;
  }
  return false;
}

int RasterWidth(const State& state) {
  return state.mode == machine::video::ModeEga || state.mode == machine::video::ModeVga256 ? 640
                                                                                           : 720;
}

int RasterHeight(const State& state) {
  return state.mode == machine::video::ModeEga ? 350 : 400;
}

namespace {

// Whether `count` bytes of two memories from `offset` on differ, the offset wrapping at `size`.
bool Differs(const uint8_t* a, const uint8_t* b, size_t offset, size_t count, size_t size) {
  offset %= size;
  const size_t first = std::min(count, size - offset);
  return std::memcmp(a + offset, b + offset, first) != 0 || std::memcmp(a, b, count - first) != 0;
}

bool RowBlinks(const State& s, int row) {
  for (int column = 0; column < 80; ++column) {
    const size_t offset = (static_cast<size_t>(row) * 80 + column) * 2 + 1;
    if (s.text[offset % machine::video::TextWindowBytes] & 0x80) return true;
  }
  return false;
}

// Which text rows of `b` can show other pixels than those of `a`: cells, blinking, cursor.
void ChangedTextRows(const State& a, uint64_t frameA, const State& b, uint64_t frameB,
                     int linesPerRow, std::vector<bool>& lines) {
  const auto mark = [&](int row) {
    for (int line = row * linesPerRow; line < std::min(400, (row + 1) * linesPerRow); ++line)
      lines[line] = true;
  };
  const int rows = 399 / linesPerRow + 1;
  const bool blinkMoved = (b.modeControl & 0x08) != 0 && (frameA & 16) != (frameB & 16);
  for (int row = 0; row < rows; ++row) {
    if (Differs(a.text.data(), b.text.data(), static_cast<size_t>(row) * 160, 160,
                machine::video::TextWindowBytes) ||
        (blinkMoved && (RowBlinks(a, row) || RowBlinks(b, row))))
      mark(row);
  }
  const auto cursor = [](const State& s, uint64_t frame) {
    return CursorShown(s, frame) ? std::array<int, 4>{s.cursorRow, s.cursorColumn,
                                                      s.crtc[0x0A] & 0x1F, s.crtc[0x0B] & 0x1F}
                                 : std::array<int, 4>{-1, -1, -1, -1};
  };
  const std::array<int, 4> cursorA = cursor(a, frameA), cursorB = cursor(b, frameB);
  if (cursorA == cursorB) return;
  for (const int row : {cursorA[0], cursorB[0]})
    if (row >= 0 && row < rows) mark(row);
}

}  // namespace

void ChangedLines(const State& a, uint64_t frameA, const State& b, uint64_t frameB,
                  std::vector<bool>& lines) {
  const int height = RasterHeight(b);
  const bool sameLayout = a.mode == b.mode && a.crtc[9] == b.crtc[9] &&
                          (b.mode != machine::video::ModeText || a.modeControl == b.modeControl);
  lines.assign(height, !sameLayout);
  if (!sameLayout) return;
  const int linesPerRow = (b.crtc[9] & 0x1F) + 1;
  if (b.mode == machine::video::ModeEga) {
    for (int line = 0; line < height; ++line) {
      const size_t at = static_cast<size_t>(line / linesPerRow) * 80;
      bool differs = false;
      for (int p = 0; p < 4 && !differs; ++p)
        differs =
            Differs(a.planes[p].data(), b.planes[p].data(), at, 80, machine::video::PlaneBytes);
      lines[line] = differs;
    }
  } else if (b.mode == machine::video::ModeVga256) {
    for (int line = 0; line < height; ++line) {
      const size_t at = static_cast<size_t>(line / linesPerRow) * 320;
      lines[line] = at < 64000 && std::memcmp(&a.linear[at], &b.linear[at],
                                              std::min<size_t>(320, 64000 - at)) != 0;
    }
  } else {
    ChangedTextRows(a, frameA, b, frameB, linesPerRow, lines);
  }
}

}  // namespace frontend
