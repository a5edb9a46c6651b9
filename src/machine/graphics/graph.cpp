// Temporary bodies so the program links while the library is filled in.
#include "machine/graphics/graph.h"

namespace graphics {

// Answers the graphics calls with constants and draws nothing: drawing and setting calls have
// empty bodies, and queries return fixed values. No state is kept, so the order of calls never
// changes a result. A program may hold just one definition of each function, so a body here has to
// go once another linked source defines it.
int RegisterBGIdriver(const void*) { return VgaDriver; }
int RegisterBGIfont(const void*) { return 1; }
// Both reference arguments keep the values the caller put in them.
void InitGraph(int&, int&, std::string_view) {}
void CloseGraph() {}
int GraphResult() { return grOk; }
std::string GraphErrorMsg(int) { return {}; }
// The highest column, not the width: columns 0 to 639 make 640.
int GetMaxX() { return 639; }
int GetMaxY() { return 349; }
int GetMaxColor() { return 15; }
// The yasp value must not be 0, since AspectRadius divides by it: radius 100 gives 100 * 7750 /
// 10000 = 77, the fraction dropped.
void GetAspectRatio(uint16_t& xasp, uint16_t& yasp) { xasp = 7750, yasp = 10000; }
void SetColor(uint16_t) {}
uint16_t GetColor() { return 15; }
void SetAllPalette(const PaletteType&) {}
void SetPalette(uint16_t, int8_t) {}
void SetWriteMode(int) {}
void SetLineStyle(uint16_t, uint16_t, uint16_t) {}
void SetFillStyle(uint16_t, uint16_t) {}
void SetFillPattern(const FillPatternType&, uint16_t) {}
void SetTextStyle(uint16_t, uint16_t, uint16_t) {}
void SetTextJustify(uint16_t, uint16_t) {}
void SetViewPort(int, int, int, int, bool) {}
void MoveTo(int, int) {}
int GetX() { return 0; }
int GetY() { return 0; }
void ClearDevice() {}
void PutPixel(int, int, uint16_t) {}
uint16_t GetPixel(int, int) { return 0; }
void Line(int, int, int, int) {}
void LineTo(int, int) {}
void Rectangle(int, int, int, int) {}
void Bar(int, int, int, int) {}
void Circle(int, int, uint16_t) {}
void Arc(int, int, uint16_t, uint16_t, uint16_t) {}
void PieSlice(int, int, uint16_t, uint16_t, uint16_t) {}
void Ellipse(int, int, uint16_t, uint16_t, uint16_t, uint16_t) {}
void Sector(int, int, uint16_t, uint16_t, uint16_t, uint16_t) {}
void FillEllipse(int, int, uint16_t, uint16_t) {}
void DrawPoly(uint16_t, const PointType*) {}
void FillPoly(uint16_t, const PointType*) {}
void FloodFill(int, int, uint16_t) {}
void OutText(std::string_view) {}
void OutTextXY(int, int, std::string_view) {}
uint16_t TextWidth(std::string_view) { return 0; }
uint16_t TextHeight(std::string_view) { return 0; }
uint16_t ImageSize(int, int, int, int) { return 0; }
// The caller's buffer is left unwritten, in keeping with the size 0 from ImageSize.
void GetImage(int, int, int, int, void*) {}
void PutImage(int, int, const void*, int) {}
const void* LinkedEgaVgaDriver() { return nullptr; }
const void* LinkedFont(int) { return nullptr; }
void Reset() {}

}  // namespace graphics
