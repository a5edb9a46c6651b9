#include "machine/video.h"

#include <algorithm>
#include <cstring>

#include "machine/clock.h"
#include "machine/host/video.h"
#include "machine/machine.h"
#include "machine/private/services.h"

namespace machine::video {
State Video;
bool Drawn = false;

namespace {

// CRTC values a mode set loads (registers 00h..18h); only the ones the display model reads
// matter, the rest are kept for completeness of a register read-back.
constexpr std::array<uint8_t, 0x19> CrtcMode3 = {
    0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00, 0x4F, 0x0D, 0x0E, 0x00,
    0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x1F, 0x96, 0xB9, 0xA3, 0xFF};
constexpr std::array<uint8_t, 0x19> CrtcMode10 = {
    0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0xBF, 0x1F, 0x00, 0x40, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x83, 0x85, 0x5D, 0x28, 0x0F, 0x63, 0xBA, 0xE3, 0xFF};
constexpr std::array<uint8_t, 0x19> CrtcMode13 = {
    0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0xBF, 0x1F, 0x00, 0x41, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x40, 0x96, 0xB9, 0xA3, 0xFF};

// The BIOS keeps the cursor shape in CGA terms (scan lines of an 8-line cell) and scales
// it to the 16-line cell of the VGA text mode.
void LoadCursorShape() {
  const uint8_t start = Video.cursorShape >> 8, end = Video.cursorShape & 0xFF;
  uint8_t crtcStart = start, crtcEnd = end;
  if ((start & 0x20) == 0 && (start & 0x1F) <= 7 && (end & 0x1F) <= 7) {
    crtcStart = static_cast<uint8_t>((start & 0x1F) * 2 + 1);
    crtcEnd = static_cast<uint8_t>((end & 0x1F) * 2);
  }
  Video.crtc[0x0A] = static_cast<uint8_t>((start & 0x20) | (crtcStart & 0x1F));
  Video.crtc[0x0B] = crtcEnd & 0x1F;
}

// Zeroes memory that is not zero already. Video memory no run has drawn on stays as the
// loader gave it, a page never touched: the first run of a process, and a run that never
// uses a mode, costs nothing for it.
void Clear(uint8_t* bytes, size_t count) {
  if (count == 0 || (bytes[0] == 0 && std::memcmp(bytes, bytes + 1, count - 1) == 0)) return;
  std::memset(bytes, 0, count);
}

}  // namespace

const std::array<uint8_t, 16> DefaultEgaPalette = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                                   0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

std::array<uint8_t, 768> DefaultDac(uint8_t mode) {
  std::array<uint8_t, 768> dac{};
  if (mode != ModeVga256) {
    // Entry bits 5..0 are r g b R G B: 42 for a primary bit, 21 for a secondary one.
    for (int n = 0; n < 64; ++n) {
      dac[n * 3 + 0] = static_cast<uint8_t>(42 * ((n >> 2) & 1) + 21 * ((n >> 5) & 1));
      dac[n * 3 + 1] = static_cast<uint8_t>(42 * ((n >> 1) & 1) + 21 * ((n >> 4) & 1));
      dac[n * 3 + 2] = static_cast<uint8_t>(42 * (n & 1) + 21 * ((n >> 3) & 1));
    }
    return dac;
  }
  const std::array<uint8_t, 768> ega = DefaultDac(ModeText);
  for (int i = 0; i < 16; ++i) {
    std::memcpy(&dac[i * 3], &ega[DefaultEgaPalette[i] * 3], 3);
  }
  constexpr uint8_t Grey[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i)
    dac[(16 + i) * 3] = dac[(16 + i) * 3 + 1] = dac[(16 + i) * 3 + 2] = Grey[i];
  constexpr uint8_t Levels[9][5] = {
      {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
      {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
      {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
  // Hue k as level numbers of R, G, B: round the colour circle from blue to blue.
  constexpr uint8_t Hue[24][3] = {{0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3},
                                  {4, 0, 2}, {4, 0, 1}, {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0},
                                  {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0}, {0, 4, 0}, {0, 4, 1},
                                  {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4}};
  for (int block = 0; block < 9; ++block) {
    for (int k = 0; k < 24; ++k) {
      const int entry = 32 + block * 24 + k;
      for (int c = 0; c < 3; ++c) dac[entry * 3 + c] = Levels[block][Hue[k][c]];
    }
  }
  return dac;
}

void SetMode(uint8_t mode, bool keepMemory) {
  if (mode != ModeText && mode != ModeEga && mode != ModeVga256) return;  // not on this adapter
  Video.mode = mode;
  Video.dac = DefaultDac(mode);
  Video.overscan = 0;
  if (mode == ModeVga256) {
    for (int i = 0; i < 16; ++i) Video.attributePalette[i] = static_cast<uint8_t>(i);
  } else {
    Video.attributePalette = DefaultEgaPalette;
  }
  switch (mode) {
    case ModeText:
      Video.modeControl = 0x0C;
      Video.crtc = CrtcMode3;
      if (!keepMemory) {
        for (int i = 0; i < TextWindowBytes; i += 2) {
          Video.text[i] = 0x20;
          Video.text[i + 1] = 0x07;
        }
      }
      Video.columns = 80;
      Video.rows = 25;
      break;
    case ModeEga:
      Video.modeControl = 0x01;
      Video.crtc = CrtcMode10;
      if (!keepMemory) Clear(Video.planes[0].data(), sizeof Video.planes);
      break;
    case ModeVga256:
      Video.modeControl = 0x41;
      Video.crtc = CrtcMode13;
      if (!keepMemory) Clear(Video.linear.data(), Video.linear.size());
      break;
  }
  Video.cursorRow = Video.cursorColumn = 0;
  Video.cursorShape = 0x0607;
  if (mode == ModeText) {
    LoadCursorShape();
  }
}

uint8_t Mode() {
  return Video.mode;
}

void SetCursorShape(uint8_t start, uint8_t end) {
  Video.cursorShape = static_cast<uint16_t>(start << 8 | end);
  if (Video.mode == ModeText) LoadCursorShape();
}

void SetCursorPosition(uint8_t row, uint8_t column) {
  Video.cursorRow = row;
  Video.cursorColumn = column;
}

void SetBlinking(bool blink) {
  Video.modeControl =
      static_cast<uint8_t>(blink ? (Video.modeControl | 0x08) : (Video.modeControl & ~0x08));
}

bool BlinkEnabled() {
  return (Video.modeControl & 0x08) != 0;
}

void SetPaletteRegister(uint8_t index, uint8_t value) {
  if (index < 16) Video.attributePalette[index] = value & 0x3F;
  if (index == 16) Video.overscan = value;
}

uint8_t PaletteRegister(uint8_t index) {
  return index < 16 ? Video.attributePalette[index] : 0;
}

void WriteDac(uint8_t firstIndex, const uint8_t* rgb, int count) {
  Drawn = true;
  // The write index wraps round after entry 255, as the adapter's does.
  for (int i = 0; i < count * 3; ++i) {
    Video.dac[((firstIndex * 3) + i) % 768] = rgb[i] & 0x3F;
  }
}

void ReadDac(uint8_t firstIndex, uint8_t* rgb, int count) {
  for (int i = 0; i < count * 3; ++i) rgb[i] = Video.dac[((firstIndex * 3) + i) % 768];
}

uint8_t ReadCrtc(uint8_t index) {
  return index < Video.crtc.size() ? Video.crtc[index] : 0;
}

void WriteCrtc(uint8_t index, uint8_t value) {
  if (index < Video.crtc.size()) Video.crtc[index] = value;
}

void WaitRetraceEnd() {
  const uint64_t now = clock::NowMicros();
  clock::WaitUntil((now / clock::FrameMicros + 1) * clock::FrameMicros);
  machine::Yield();
}

bool TakeDrawn() {
  const bool drawn = Drawn;
  Drawn = false;
  return drawn;
}

void Reset() {
  // A mode set loads every register and the text window; the rest is memory and the speaker.
  Clear(Video.planes[0].data(), sizeof Video.planes);
  Clear(Video.linear.data(), Video.linear.size());
  SetMode(ModeText);
  Video.speakerHz = 0;
}

}  // namespace machine::video
