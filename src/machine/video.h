// The VGA adapter: text window, planes, attribute palette, DAC, CRTC, BIOS video state.
#pragma once

#include <array>
#include <cstdint>

namespace machine::video {

constexpr int TextWindowBytes = 32768;  // B800:0000 .. B800:7FFF
constexpr int PlaneBytes = 65536;       // A000:0000 per plane
constexpr int LinearBytes = 65536;      // A000:0000 in mode 13h (64000 shown)
constexpr int GraphicsWidth = 640, GraphicsHeight = 350, BytesPerPlaneRow = 80;

constexpr uint8_t ModeText = 0x03, ModeEga = 0x10, ModeVga256 = 0x13;

struct State {
  uint8_t mode = ModeText;
  std::array<uint8_t, TextWindowBytes> text{};
  std::array<std::array<uint8_t, PlaneBytes>, 4> planes{};
  std::array<uint8_t, LinearBytes> linear{};
  std::array<uint8_t, 16> attributePalette{};
  uint8_t overscan = 0;
  uint8_t modeControl = 0x0C;      // attribute register 10h; bit 3 = blink
  std::array<uint8_t, 768> dac{};  // 256 entries R, G, B, 6 bits each
  std::array<uint8_t, 0x19> crtc{};
  uint8_t cursorRow = 0, cursorColumn = 0;  // page 0, 0-based (BDA 0040:0050)
  uint16_t cursorShape = 0x0607;            // BDA 0040:0060, BIOS (CGA-style) shape
  uint8_t columns = 80, rows = 25;
  uint16_t speakerHz = 0;  // 0 = silent
};

static_assert(sizeof(State::planes) == 4 * PlaneBytes, "the planes lie one after the other");

// The adapter; drawing code reaches its memory inline through the accessors below.
extern State Video;
extern bool Drawn;  // set by the memory accessors and the DAC writes
inline State& Current() {
  return Video;
}

// BIOS video services (INT 10h).
void SetMode(uint8_t mode, bool keepMemory = false);  // AH=00h: loads the mode's defaults
uint8_t Mode();
void SetCursorShape(uint8_t start, uint8_t end);      // AH=01h
void SetCursorPosition(uint8_t row, uint8_t column);  // AH=02h
void SetBlinking(bool blink);                         // AX=1003h
bool BlinkEnabled();
void SetPaletteRegister(uint8_t index, uint8_t value);  // AX=1000h
uint8_t PaletteRegister(uint8_t index);

// Direct register access.
void WriteDac(uint8_t firstIndex, const uint8_t* rgb, int count);  // ports 3C8h/3C9h
void ReadDac(uint8_t firstIndex, uint8_t* rgb, int count);         // ports 3C7h/3C9h
uint8_t ReadCrtc(uint8_t index);
void WriteCrtc(uint8_t index, uint8_t value);
// Waits for the end of the next vertical retrace (the start of a frame); a yield point.
void WaitRetraceEnd();

// B800:0000; A000:0000 of plane p (mode 10h); A000:0000 in mode 13h. Each notes that the
// program reached video memory, so that a key poll between drawing steps counts as work.
inline uint8_t* TextMemory() {
  Drawn = true;
  return Video.text.data();
}
inline uint8_t* Plane(int p) {
  Drawn = true;
  return Video.planes[p & 3].data();
}
inline uint8_t* LinearMemory() {
  Drawn = true;
  return Video.linear.data();
}

// The 16 default palette registers and the default DAC of modes 3 and 10h.
extern const std::array<uint8_t, 16> DefaultEgaPalette;
std::array<uint8_t, 768> DefaultDac(uint8_t mode);

}  // namespace machine::video
