// Entering and leaving graphics, errors, and the drawing state the other operations read.
#include <algorithm>
#include <string>

#include "machine/graphics/internal.h"
#include "machine/video.h"

namespace graphics {
namespace {

namespace video = machine::video;

// One instance holds the settings, the pending error and the registrations. Functions here use it
// directly, and other code reaches it through Lib().
LibraryState State;

constexpr int EgaVgaHiMode = 1;  // 640x350, the one resolution the driver offers here

}  // namespace

// Rows top first, bit 7 = leftmost pixel.
const std::array<FillPatternType, 12> FillPatterns = {{
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // EmptyFill
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // SolidFill
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},  // LineFill
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // LtSlashFill
    {0xE0, 0xC1, 0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70},  // SlashFill
    {0xF0, 0x78, 0x3C, 0x1E, 0x0F, 0x87, 0xC3, 0xE1},  // BkSlashFill
    {0xA5, 0xD2, 0x69, 0xB4, 0x5A, 0x2D, 0x96, 0x4B},  // LtBkSlashFill
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},  // HatchFill
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // XHatchFill
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},  // InterleaveFill
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},  // WideDotFill
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},  // CloseDotFill
}};

// The predefined line styles, drawn from bit 15 at the start point of every line.
constexpr std::array<uint16_t, 4> LinePatterns = {0xFFFF, 0xCCCC, 0xFC78, 0xF8F8};

LibraryState& Lib() {
  return State;
}

// There is a single error slot, so a later error replaces an earlier one that nobody has read.
void SetError(int code) {
  State.result = code;
}

// A false return has already recorded grNoInitGraph, so callers such as ClearDevice and OutTextXY
// just return.
bool Ready() {
  if (State.initialised) return true;
  State.result = grNoInitGraph;
  return false;
}

// The wide parameter lets a caller pass a sum that would overflow an int; it is limited before it
// is narrowed.
int ClampCoord(long long v) {
  return static_cast<int>(std::clamp<long long>(v, CoordMin, CoordMax));
}

// Edges are inclusive screen coordinates. With clipping off the viewport still shifts the origin,
// as in OutTextXY, but drawing may reach the whole screen.
ClipRect CurrentClip() {
  if (State.clip) return {State.viewLeft, State.viewTop, State.viewRight, State.viewBottom};
  return {0, 0, ScreenWidth - 1, ScreenHeight - 1};
}

// UserBitLn has to be tested first: the table holds only the four styles below it, and
// SetLineStyle admits nothing above it.
uint16_t CurrentLinePattern() {
  return State.lineStyle == UserBitLn ? State.userLinePattern : LinePatterns[State.lineStyle];
}

// The result refers to live state or to the table and is not a copy. FillSpan picks the row with y
// & 7, so patterns line up with the screen and adjoining shapes match.
const FillPatternType& CurrentFillPattern() {
  return State.fillStyle == UserFill ? State.userFill : FillPatterns[State.fillStyle];
}

// Leaves the pending error, the saved video mode and the registrations alone, so InitGraph can
// call it without losing them.
void ResetDrawingState() {
  State.viewLeft = State.viewTop = 0;
  State.viewRight = ScreenWidth - 1;
  State.viewBottom = ScreenHeight - 1;
  State.clip = true;
  State.cpX = State.cpY = 0;
  State.color = static_cast<uint8_t>(GetMaxColor());
  State.writeMode = CopyPut;
  State.lineStyle = SolidLn;
  State.userLinePattern = 0;
  State.lineThickness = NormWidth;
  State.fillStyle = SolidFill;
  State.fillColor = static_cast<uint8_t>(GetMaxColor());
  // Until SetFillPattern is called, choosing UserFill therefore fills solid.
  State.userFill.fill(0xFF);
  State.font = DefaultFont;
  State.direction = HorizDir;
  State.charSize = 1;
  State.horizJustify = LeftText;
  State.vertJustify = TopText;
}

// Both references are in-out: Detect replaces the driver and the mode, and a failure puts the
// error code into `driver`. A failed call changes nothing else but the pending error, so graphics
// already running carry on.
void InitGraph(int& driver, int& mode, std::string_view) {
  if (driver == Detect) {
    driver = VgaDriver;
    mode = EgaVgaHiMode;
  }
  int error = grOk;
  if (driver != EgaDriver && driver != Ega64Driver && driver != VgaDriver) {
    error = grInvalidDriver;
  } else if (!State.driverRegistered) {
    error = grFileNotFound;  // nothing linked in, and the reader reads no driver files
  } else if (mode != EgaVgaHiMode) {
    error = grInvalidMode;
  }
  if (error != grOk) {
    State.result = error;
    driver = error;
    return;
  }
  // A second InitGraph without CloseGraph keeps the mode to go back to.
  if (!State.initialised || video::Mode() != video::ModeEga) State.previousMode = video::Mode();
  video::SetMode(video::ModeEga);
  // Has to come before ClearDevice below, which goes through Ready() and would otherwise leave the
  // screen as it was and record an error.
  State.initialised = true;
  State.fillRepeats = 0;
  ResetDrawingState();
  for (int i = 0; i < 16; ++i) {
    video::SetPaletteRegister(static_cast<uint8_t>(i), video::DefaultEgaPalette[i]);
  }
  ClearDevice();
  State.result = grOk;
}

// Registrations stay in the state, so a later InitGraph needs no new RegisterBGIdriver. A second
// call returns early and does not set the mode again.
void CloseGraph() {
  if (!State.initialised) return;
  State.initialised = false;
  video::SetMode(State.previousMode);
}

// Reading clears the error, so a caller that needs the code twice, say to test it and then pass it
// to GraphErrorMsg, must keep it.
int GraphResult() {
  const int result = State.result;
  State.result = grOk;
  return result;
}

std::string GraphErrorMsg(int code) {
  switch (code) {
    case grOk:
      return "No error";
    case grNoInitGraph:
      return "Graphics not initialized (use InitGraph)";
    case grNotDetected:
      return "Graphics hardware not detected";
    case grFileNotFound:
      return "Device driver not found";
    case grInvalidDriver:
      return "Invalid device driver";
    case grNoLoadMem:
      return "Not enough memory to load driver";
    case grNoScanMem:
      return "Out of memory in scan fill";
    case grNoFloodMem:
      return "Out of memory in flood fill";
    case grFontNotFound:
      return "Font not found";
    case grNoFontMem:
      return "Not enough memory to load font";
    case grInvalidMode:
      return "Invalid graphics mode for selected driver";
    case grError:
      return "Graphics error";
    case grIOerror:
      return "Graphics I/O error";
    case grInvalidFont:
      return "Invalid font";
    case grInvalidFontNum:
      return "Invalid font number";
    case grInvalidVersion:
      return "Invalid version number";
    default:
      return "Graphics error (" + std::to_string(code) + ")";
  }
}

int GetMaxX() {
  return ScreenWidth - 1;
}
int GetMaxY() {
  return ScreenHeight - 1;
}
int GetMaxColor() {
  return 15;
}

// The ratio xasp / yasp is a pixel's width over its height, 0.775 here: 100 pixels across look as
// long as about 78 down.
void GetAspectRatio(uint16_t& xasp, uint16_t& yasp) {
  xasp = 7750;
  yasp = 10000;
}

void SetColor(uint16_t color) {
  State.color = color & 15;
}  // the planes take four bits
uint16_t GetColor() {
  return State.color;
}

// Entries are applied one by one: a value out of range records grError and is skipped, while those
// before and after it still take effect.
void SetAllPalette(const PaletteType& palette) {
  const int count = std::min<int>(palette.size, 16);
  for (int i = 0; i < count; ++i) {
    const int8_t value = palette.colors[i];
    if (value == -1) continue;  // keeps that register
    if (value < 0 || value > 63) {
      State.result = grError;
      continue;
    }
    video::SetPaletteRegister(static_cast<uint8_t>(i), static_cast<uint8_t>(value));
  }
}

// Here -1 is an error, not the "keep" marker it is in SetAllPalette.
void SetPalette(uint16_t colorNum, int8_t color) {
  if (colorNum > 15 || color < 0 || color > 63) {
    State.result = grError;
    return;
  }
  video::SetPaletteRegister(static_cast<uint8_t>(colorNum), static_cast<uint8_t>(color));
}

void SetWriteMode(int mode) {
  if (mode != CopyPut && mode != XORPut) {
    State.result = grError;
    return;
  }
  State.writeMode = mode;
}

// Both checks precede the first store, so a rejected call leaves the old style whole. `pattern`
// matters only with UserBitLn.
void SetLineStyle(uint16_t style, uint16_t pattern, uint16_t thickness) {
  if (style > UserBitLn || (thickness != NormWidth && thickness != ThickWidth)) {
    State.result = grError;
    return;
  }
  State.lineStyle = style;
  if (style == UserBitLn) State.userLinePattern = pattern;
  State.lineThickness = thickness;
}

void SetFillStyle(uint16_t pattern, uint16_t color) {
  if (pattern > UserFill) {
    State.result = grError;
    return;
  }
  State.fillStyle = pattern;
  // Only the low four bits count: colour 17 becomes 1.
  State.fillColor = color & 15;
}

void SetFillPattern(const FillPatternType& pattern, uint16_t color) {
  State.userFill = pattern;
  State.fillStyle = UserFill;
  State.fillColor = color & 15;
}

// Corners are inclusive screen coordinates, not relative to the current viewport, so x2 may be 639
// at most and x1 == x2 gives a viewport one pixel wide. A rejected call keeps the old viewport and
// current position.
void SetViewPort(int x1, int y1, int x2, int y2, bool clip) {
  if (x1 < 0 || y1 < 0 || x2 >= ScreenWidth || y2 >= ScreenHeight || x1 > x2 || y1 > y2) {
    State.result = grError;
    return;
  }
  State.viewLeft = x1;
  State.viewTop = y1;
  State.viewRight = x2;
  State.viewBottom = y2;
  State.clip = clip;
  State.cpX = State.cpY = 0;
}

void GetViewSettings(ViewPortType& view) {
  view = {State.viewLeft, State.viewTop, State.viewRight, State.viewBottom, State.clip};
}

// The position is relative to the viewport's corner and may lie outside the viewport; only the
// coordinate range limits it.
void MoveTo(int x, int y) {
  State.cpX = ClampCoord(x);
  State.cpY = ClampCoord(y);
}

int GetX() {
  return State.cpX;
}
int GetY() {
  return State.cpY;
}

// Clears the whole screen to colour 0 whatever the viewport or clipping: 80 bytes by 350 rows,
// 28000 bytes in each plane.
void ClearDevice() {
  if (!Ready()) return;
  for (int p = 0; p < 4; ++p) std::fill_n(video::Plane(p), RowBytes * ScreenHeight, 0);
  State.cpX = State.cpY = 0;
}

// Assigns in place, so references from Lib() stay valid. Registrations and the saved video mode
// are overwritten and the screen's mode is not touched, so CloseGraph must run first if the
// earlier mode is to come back.
void Reset() {
  State = LibraryState{};
}

}  // namespace graphics
