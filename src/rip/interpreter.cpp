// The scene interpreter: the table of the commands it reads and draws, and the loop that
// streams a scene file through it.
#include "rip/interpreter.h"

#include <cmath>

#include "machine/heap.h"
#include "rip/scene_graphics.h"
#include "rip/scene_reader.h"
#include "textscreen/textscreen.h"

namespace rip {

namespace heap = machine::heap;
using namespace graphics;

SceneCommandObserver CommandObserver = nullptr;

namespace {

struct SceneState {
  std::array<PointType, PointTableSize> points{};
  uint16_t pointCount = 0;
  bool clipboardFull = false;
  void* clipboard = nullptr;
  uint16_t clipboardSize = 0;
  bool stop = false;
  textscreen::KeyCode lastKey = 0;  // none yet
  uint8_t pixelColour = 15;         // the library's drawing colour after InitGraph
  uint16_t bezierDetail = DefaultBezierDetail;
};

SceneFile Scene;
SceneState State;
SceneCommand Command;

void ReadNumbers(int count) {
  for (int k = 0; k < count; k++) Command.numbers[Command.numberCount++] = ReadNumberParam(Scene);
}

// n, then n pairs; points beyond `limit` are read so the stream stays in step, but not kept.
void ReadPoints(int limit) {
  ReadNumbers(1);
  uint16_t n = Command.numbers[0];
  for (uint16_t k = 0; k < n; k++) {
    int16_t x = static_cast<int16_t>(ReadNumberParam(Scene));
    int16_t y = static_cast<int16_t>(ReadNumberParam(Scene));
    if (k < limit) State.points[k] = PointType{x, y};
  }
  Command.pointsRead = n;
  Command.pointsKept = static_cast<uint16_t>(n < limit ? n : limit);
  Command.points = State.points.data();
  State.pointCount = Command.pointsKept;
}

void ReleaseClipboard() {
  if (!State.clipboardFull) return;
  if (State.clipboard != nullptr) heap::FreeMem(State.clipboard, State.clipboardSize);
  State.clipboard = nullptr;
  State.clipboardSize = 0;
  State.clipboardFull = false;
}

int16_t RoundHalfAway(double value) {
  return static_cast<int16_t>(std::lround(value));
}

void DrawBezier(const uint16_t* n) {
  uint16_t count = n[8] == 0 ? 1 : n[8];
  uint32_t detail = State.bezierDetail >= 1 && State.bezierDetail <= 200 ? State.bezierDetail
                                                                         : DefaultBezierDetail;
  // count x (detail / 100) to the nearest whole number, halves up, kept in 8 bits; done in
  // integers so that exact halves stay exact.
  uint8_t segments = static_cast<uint8_t>((count * detail + 50) / 100);
  if (segments == 0) return;  // no curve asked for
  double step = 1.0 / segments;
  double t = 0;
  int previousX = n[0], previousY = n[1];
  for (int k = 0; k < segments; k++) {
    t += step;
    double t2 = t * t, t3 = t2 * t;
    double w1 = 1 - 3 * t + 3 * t2 - t3;
    double w2 = 3 * t - 6 * t2 + 3 * t3;
    double w3 = 3 * t2 - 3 * t3;
    double w4 = t3;
    int x = RoundHalfAway(n[0] * w1 + n[2] * w2 + n[4] * w3 + n[6] * w4);
    int y = RoundHalfAway(n[1] * w1 + n[3] * w2 + n[5] * w3 + n[7] * w4);
    Line(x, y, previousX, previousY);
    previousX = x;
    previousY = y;
  }
}

void DrawPolygon(bool filled) {
  // The table's first point closes the shape; with no points read it is whatever an
  // earlier polygon left there.
  uint16_t count = Command.pointsKept;
  State.points[count] = State.points[0];
  State.pointCount = static_cast<uint16_t>(count + 1);
  if (filled)
    FillPoly(State.pointCount, State.points.data());
  else
    DrawPoly(State.pointCount, State.points.data());
}

void DrawPolyline() {
  for (int k = 1; k < Command.pointsKept; k++)
    Line(State.points[k - 1].x, State.points[k - 1].y, State.points[k].x, State.points[k].y);
}

void CopyToClipboard(const uint16_t* n) {
  ReleaseClipboard();
  uint16_t size = ImageSize(n[0], n[1], n[2], n[3]);
  // A reversed rectangle is an image of no size: the clipboard holds it (so a paste reads
  // its parameters) and a paste of it draws nothing.
  if (n[2] < n[0] || n[3] < n[1]) {
    State.clipboardFull = true;
    return;
  }
  // ImageSize gives 0 for images of 64 KB or more: such a copy is skipped, as is one the
  // heap has no room for. The clipboard then stays empty.
  if (size == 0 || size > heap::MaxAvail()) return;
  void* buffer = heap::GetMem(size);
  if (buffer == nullptr) return;
  GetImage(n[0], n[1], n[2], n[3], buffer);
  State.clipboard = buffer;
  State.clipboardSize = size;
  State.clipboardFull = true;
}

void PasteClipboard(const uint16_t* n) {
  if (State.clipboard != nullptr) PutImage(n[0], n[1], State.clipboard, n[2]);
}

void SetPixelColour(const uint16_t* n) {
  State.pixelColour = static_cast<uint8_t>(n[0]);
  SetColor(State.pixelColour);
}

void SetPaletteOf16(const uint16_t* n) {
  PaletteType palette;
  palette.size = 16;
  for (int k = 0; k < 16; k++) palette.colors[k] = static_cast<int8_t>(n[k] & 0xFF);
  SetAllPalette(palette);
}

void SetUserFillPattern(const uint16_t* n) {
  FillPatternType pattern;
  for (int k = 0; k < 8; k++) pattern[k] = static_cast<uint8_t>(n[k] & 0xFF);
  SetFillPattern(pattern, n[8]);
}

// What a command reads: `numbers` MegaNums, then what the form adds.
enum class Form : uint8_t {
  Numbers,
  NumbersText,      // then a text to the end of the command
  NumbersReserved,  // then one reserved character
  PasteParameters,  // as NumbersReserved, but read only while the clipboard is full
  Polygon,          // a count and as many x, y pairs, MaxPolygonPoints of them kept
  Polyline,         // the same, MaxPolylinePoints kept
};

// A command the interpreter handles: how its parameters are read and what it does with them
// (n: the numbers read). The level-1 commands are '1' and a letter.
struct CommandShape {
  char code;
  char letter;
  Form form;
  uint8_t numbers;
  void (*execute)(const uint16_t* n);
};

using N = const uint16_t*;  // the numbers read, in order

constexpr CommandShape CommandShapes[] = {
    {'c', 0, Form::Numbers, 1, SetPixelColour},
    {'Q', 0, Form::Numbers, 16, SetPaletteOf16},
    {'a', 0, Form::Numbers, 2, [](N n) { SetPalette(n[0], static_cast<int8_t>(n[1] & 0xFF)); }},
    {'W', 0, Form::Numbers, 1, [](N n) { SetWriteMode(n[0]); }},
    {'m', 0, Form::Numbers, 2, [](N n) { MoveTo(n[0], n[1]); }},
    {'T', 0, Form::NumbersText, 0, [](N) { OutText(Command.text); }},
    {'@', 0, Form::NumbersText, 2, [](N n) { OutTextXY(n[0], n[1], Command.text); }},
    {'Y', 0, Form::Numbers, 4, [](N n) { SetTextStyle(n[0], n[1], n[2]); }},  // 4th unused
    {'X', 0, Form::Numbers, 2, [](N n) { PutPixel(n[0], n[1], State.pixelColour); }},
    {'L', 0, Form::Numbers, 4, [](N n) { Line(n[0], n[1], n[2], n[3]); }},
    {'R', 0, Form::Numbers, 4, [](N n) { Rectangle(n[0], n[1], n[2], n[3]); }},
    {'B', 0, Form::Numbers, 4, [](N n) { Bar(n[0], n[1], n[2], n[3]); }},
    {'C', 0, Form::Numbers, 3, [](N n) { Circle(n[0], n[1], n[2]); }},
    {'A', 0, Form::Numbers, 5, [](N n) { Arc(n[0], n[1], n[2], n[3], n[4]); }},
    {'I', 0, Form::Numbers, 5, [](N n) { PieSlice(n[0], n[1], n[2], n[3], n[4]); }},
    {'O', 0, Form::Numbers, 6, [](N n) { Ellipse(n[0], n[1], n[2], n[3], n[4], n[5]); }},
    {'V', 0, Form::Numbers, 6, [](N n) { Ellipse(n[0], n[1], n[2], n[3], n[4], n[5]); }},
    {'i', 0, Form::Numbers, 6, [](N n) { Sector(n[0], n[1], n[2], n[3], n[4], n[5]); }},
    {'o', 0, Form::Numbers, 4, [](N n) { FillEllipse(n[0], n[1], n[2], n[3]); }},
    {'P', 0, Form::Polygon, 0, [](N) { DrawPolygon(false); }},
    {'p', 0, Form::Polygon, 0, [](N) { DrawPolygon(true); }},
    {'l', 0, Form::Polyline, 0, [](N) { DrawPolyline(); }},
    {'Z', 0, Form::Numbers, 9, DrawBezier},
    {'F', 0, Form::Numbers, 3, [](N n) { FloodFill(n[0], n[1], n[2]); }},
    {'=', 0, Form::Numbers, 4,
     [](N n) { SetLineStyle(n[0], static_cast<uint16_t>(n[2] * 255 + n[1]), n[3]); }},
    {'S', 0, Form::Numbers, 2, [](N n) { SetFillStyle(n[0], n[1]); }},
    {'s', 0, Form::Numbers, 9, SetUserFillPattern},
    {'#', 0, Form::Numbers, 0, [](N) { State.stop = true; }},
    {'1', 'C', Form::NumbersReserved, 4, CopyToClipboard},
    {'1', 'P', Form::PasteParameters, 3, PasteClipboard},
};

const CommandShape* FindShape(char code, char letter) {
  for (const CommandShape& shape : CommandShapes)
    if (shape.code == code && shape.letter == letter) return &shape;
  return nullptr;
}

void ReadParameters(const CommandShape& shape) {
  switch (shape.form) {
    case Form::Numbers:
      ReadNumbers(shape.numbers);
      break;
    case Form::NumbersText:
      ReadNumbers(shape.numbers);
      Command.hasText = true;
      Command.text = ReadTextParam(Scene);
      break;
    case Form::PasteParameters:
      // With an empty clipboard the parameters are left to the next command scan.
      if (!State.clipboardFull) break;
      [[fallthrough]];
    case Form::NumbersReserved:
      ReadNumbers(shape.numbers);
      Command.reserved = ReadSceneChar(Scene);
      break;
    case Form::Polygon:
      ReadPoints(MaxPolygonPoints);
      break;
    case Form::Polyline:
      ReadPoints(MaxPolylinePoints);
      break;
  }
}

// Reads the command's parameters into Command; null when the command is not in the table.
const CommandShape* ReadCommand(char code, char letter) {
  Command.code = code;
  Command.letter = letter;
  Command.numberCount = 0;
  Command.reserved = 0;
  Command.hasText = false;
  Command.text.clear();
  Command.pointsRead = Command.pointsKept = 0;
  Command.points = nullptr;
  const CommandShape* shape = FindShape(code, letter);
  Command.known = shape != nullptr;
  if (shape != nullptr) ReadParameters(*shape);
  return shape;
}

// Enters graphics mode and draws the scene `open` gives, with the reading set up for it.
template <typename Open>
void ShowScene(const Open& open, uint16_t BezierDetail, bool Interactive) {
  State.clipboardFull = false;
  State.clipboard = nullptr;
  State.clipboardSize = 0;
  State.stop = false;
  State.lastKey = 0;
  State.pixelColour = 15;
  State.bezierDetail = BezierDetail;

  int status = EnterSceneGraphics();
  if (status != grOk) {
    ReportGraphicsError(status);
    return;
  }
  PendingCommandStart = false;
  State.points.fill(PointType{0, 0});
  State.pointCount = 0;
  open(Scene);

  for (;;) {
    if (SceneEof(Scene) || State.stop) break;
    if (textscreen::KeyWaiting()) {
      State.lastKey = textscreen::ReadKeyCode();
      if (Interactive && State.lastKey == textscreen::KeyEsc) State.stop = true;
    }
    if (!FindCommandStart(Scene)) continue;
    char code = ReadSceneChar(Scene);
    char letter = code == '1' ? ReadSceneChar(Scene) : 0;
    const CommandShape* shape = ReadCommand(code, letter);
    Command.fileEnd = SceneOffset(Scene);
    if (CommandObserver != nullptr) CommandObserver(Command);
    if (shape != nullptr) shape->execute(Command.numbers.data());
  }

  ReleaseClipboard();
  CloseSceneFile(Scene);
  if (!Interactive) return;
  if (State.lastKey != textscreen::KeyEsc) textscreen::ReadKeyCode();
  StretchAndCloseGraphics();
}

}  // namespace

void ShowRipScene(std::string_view fileName, uint16_t BezierDetail, bool Interactive) {
  ShowScene([fileName](SceneFile& file) { OpenSceneFile(file, fileName); }, BezierDetail,
            Interactive);
}

void ShowRipSceneText(std::string_view text, uint16_t BezierDetail, bool Interactive) {
  ShowScene([text](SceneFile& file) { OpenSceneText(file, text); }, BezierDetail, Interactive);
}

}  // namespace rip
