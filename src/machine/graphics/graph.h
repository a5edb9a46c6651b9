// Our BGI-style graphics library for the EGA/VGA 640x350x16 screen (driver 4, mode 1).
// It draws straight into the machine's four bit planes (video mode 10h).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace graphics {

// GraphResult codes.
enum GraphError : int {
  grOk = 0,
  grNoInitGraph = -1,
  grNotDetected = -2,
  grFileNotFound = -3,
  grInvalidDriver = -4,
  grNoLoadMem = -5,
  grNoScanMem = -6,
  grNoFloodMem = -7,
  grFontNotFound = -8,
  grNoFontMem = -9,
  grInvalidMode = -10,
  grError = -11,
  grIOerror = -12,
  grInvalidFont = -13,
  grInvalidFontNum = -14,
  grInvalidVersion = -18,
};

constexpr int Detect = 0, EgaDriver = 3, Ega64Driver = 4, VgaDriver = 9;
constexpr int Ega64Hi = 1;

enum Font : int {
  DefaultFont = 0,
  TriplexFont = 1,
  SmallFont = 2,
  SansSerifFont = 3,
  GothicFont = 4,
  // Linked in too, though the reader registers only the four above.
  ScriptFont = 5,
  SimplexFont = 6,
  TriplexScriptFont = 7,
  ComplexFont = 8,
  EuropeanFont = 9,
  BoldFont = 10
};
enum Direction : int { HorizDir = 0, VertDir = 1 };
enum Justify : int { LeftText = 0, CenterText = 1, RightText = 2, BottomText = 0, TopText = 2 };
enum LineStyle : int { SolidLn = 0, DottedLn = 1, CenterLn = 2, DashedLn = 3, UserBitLn = 4 };
enum LineWidth : int { NormWidth = 1, ThickWidth = 3 };
enum FillStyle : int {
  EmptyFill = 0,
  SolidFill,
  LineFill,
  LtSlashFill,
  SlashFill,
  BkSlashFill,
  LtBkSlashFill,
  HatchFill,
  XHatchFill,
  InterleaveFill,
  WideDotFill,
  CloseDotFill,
  UserFill
};
enum PutOp : int { CopyPut = 0, XORPut = 1, OrPut = 2, AndPut = 3, NotPut = 4 };

struct PointType {
  int16_t x, y;
};

struct PaletteType {
  uint8_t size = 16;
  std::array<int8_t, 16> colors{};
};

using FillPatternType = std::array<uint8_t, 8>;

// Set-up.
int RegisterBGIdriver(const void* driver);  // driver number, or a negative GraphError
int RegisterBGIfont(const void* font);      // font number, or a negative GraphError
void InitGraph(int& driver, int& mode, std::string_view path);
void CloseGraph();  // back to the video mode active at InitGraph
int GraphResult();  // the last error, then grOk
std::string GraphErrorMsg(int code);
int GetMaxX();
int GetMaxY();
int GetMaxColor();
void GetAspectRatio(uint16_t& xasp, uint16_t& yasp);

// State.
void SetColor(uint16_t color);
uint16_t GetColor();
void SetAllPalette(const PaletteType& palette);
void SetPalette(uint16_t colorNum, int8_t color);
void SetWriteMode(int mode);
void SetLineStyle(uint16_t style, uint16_t pattern, uint16_t thickness);
void SetFillStyle(uint16_t pattern, uint16_t color);
void SetFillPattern(const FillPatternType& pattern, uint16_t color);
void SetTextStyle(uint16_t font, uint16_t direction, uint16_t size);
void SetTextJustify(uint16_t horiz, uint16_t vert);
void SetViewPort(int x1, int y1, int x2, int y2, bool clip);
struct ViewPortType {
  int left, top, right, bottom;
  bool clip;
};
void GetViewSettings(ViewPortType& view);
void MoveTo(int x, int y);
int GetX();
int GetY();

// Drawing.
void ClearDevice();
void PutPixel(int x, int y, uint16_t color);
uint16_t GetPixel(int x, int y);
void Line(int x1, int y1, int x2, int y2);
void LineTo(int x, int y);
void Rectangle(int x1, int y1, int x2, int y2);
void Bar(int x1, int y1, int x2, int y2);
void Circle(int x, int y, uint16_t radius);
void Arc(int x, int y, uint16_t startAngle, uint16_t endAngle, uint16_t radius);
void PieSlice(int x, int y, uint16_t startAngle, uint16_t endAngle, uint16_t radius);
void Ellipse(int x, int y, uint16_t startAngle, uint16_t endAngle, uint16_t xRadius,
             uint16_t yRadius);
void Sector(int x, int y, uint16_t startAngle, uint16_t endAngle, uint16_t xRadius,
            uint16_t yRadius);
void FillEllipse(int x, int y, uint16_t xRadius, uint16_t yRadius);
void DrawPoly(uint16_t numPoints, const PointType* points);
void FillPoly(uint16_t numPoints, const PointType* points);
void FloodFill(int x, int y, uint16_t border);
void OutText(std::string_view text);
void OutTextXY(int x, int y, std::string_view text);
uint16_t TextWidth(std::string_view text);
uint16_t TextHeight(std::string_view text);

// For tools that study what text drew (never set in the reader): told just before and just
// after OutTextXY draws, with the start it drew at in screen pixels (the top left of bitmap
// text, the start of the baseline of stroked text) and the settings it drew with.
struct DrawnText {
  int x, y;
  std::string_view text;
  uint16_t font, direction, size;
  uint8_t color;
  int writeMode;
};
using TextWatcher = void (*)(const DrawnText& text, bool drawn);
extern TextWatcher WatchText;

// Images in the planar GetImage format: width-1, height-1, then per row planes 3..0.
uint16_t ImageSize(int x1, int y1, int x2, int y2);  // 0 and grError when 64 KB or more
void GetImage(int x1, int y1, int x2, int y2, void* bitmap);
void PutImage(int x, int y, const void* bitmap, int op);

// The linked-in driver and fonts, in the blobs RegisterBGIdriver/RegisterBGIfont accept.
const void* LinkedEgaVgaDriver();
const void* LinkedFont(int font);  // TriplexFont .. BoldFont

void Reset();  // forgets registrations and state (a new run)

}  // namespace graphics
