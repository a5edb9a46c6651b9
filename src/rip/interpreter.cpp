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

// The commands whose parameters are a fixed list of numbers, optionally ending in a text.
struct CommandShape {
  char code;
  uint8_t numbers;
  bool text;
};

constexpr CommandShape CommandShapes[] = {
    {'c', 1, false}, {'Q', 16, false}, {'a', 2, false}, {'W', 1, false}, {'m', 2, false},
    {'T', 0, true},  {'@', 2, true},   {'Y', 4, false}, {'X', 2, false}, {'L', 4, false},
    {'R', 4, false}, {'B', 4, false},  {'C', 3, false}, {'A', 5, false}, {'I', 5, false},
    {'O', 6, false}, {'V', 6, false},  {'i', 6, false}, {'o', 4, false}, {'F', 3, false},
    {'=', 4, false}, {'S', 2, false},  {'s', 9, false}, {'Z', 9, false}, {'#', 0, false},
};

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

const CommandShape* FindShape(char code) {
  for (const CommandShape& shape : CommandShapes)
    if (shape.code == code) return &shape;
  return nullptr;
}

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

// Reads the command's parameters into Command; false when the code is not in the table.
bool ReadCommand(char code, char letter) {
  Command.code = code;
  Command.letter = letter;
  Command.numberCount = 0;
  Command.reserved = 0;
  Command.hasText = false;
  Command.text.clear();
  Command.pointsRead = Command.pointsKept = 0;
  Command.points = nullptr;
  Command.known = true;
  if (code == '1') {
    if (letter == 'C') {
      ReadNumbers(4);
      Command.reserved = ReadSceneChar(Scene);
    } else if (letter == 'P') {
      // With an empty clipboard the parameters are left to the next command scan.
      if (State.clipboardFull) {
        ReadNumbers(3);
        Command.reserved = ReadSceneChar(Scene);
      }
    } else {
      Command.known = false;
    }
  } else if (code == 'P' || code == 'p') {
    ReadPoints(MaxPolygonPoints);
  } else if (code == 'l') {
    ReadPoints(MaxPolylinePoints);
  } else if (const CommandShape* shape = FindShape(code)) {
    ReadNumbers(shape->numbers);
    if (shape->text) {
      Command.hasText = true;
      Command.text = ReadTextParam(Scene);
    }
  } else {
    Command.known = false;
  }
  return Command.known;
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

void ExecuteCommand() {
  const uint16_t* n = Command.numbers.data();
  switch (Command.code) {
    case 'c':
      State.pixelColour = static_cast<uint8_t>(n[0]);
      SetColor(State.pixelColour);
      break;
    case 'Q': {
      PaletteType palette;
      palette.size = 16;
      for (int k = 0; k < 16; k++) palette.colors[k] = static_cast<int8_t>(n[k] & 0xFF);
      SetAllPalette(palette);
      break;
    }
    case 'a':
      SetPalette(n[0], static_cast<int8_t>(n[1] & 0xFF));
      break;
    case 'W':
      SetWriteMode(n[0]);
      break;
    case 'm':
      MoveTo(n[0], n[1]);
      break;
    case 'T':
      OutText(Command.text);
      break;
    case '@':
      OutTextXY(n[0], n[1], Command.text);
      break;
    case 'Y':
      SetTextStyle(n[0], n[1], n[2]);
      break;
    case 'X':
      PutPixel(n[0], n[1], State.pixelColour);
      break;
    case 'L':
      Line(n[0], n[1], n[2], n[3]);
      break;
    case 'R':
      Rectangle(n[0], n[1], n[2], n[3]);
      break;
    case 'B':
      Bar(n[0], n[1], n[2], n[3]);
      break;
    case 'C':
      Circle(n[0], n[1], n[2]);
      break;
    case 'A':
      Arc(n[0], n[1], n[2], n[3], n[4]);
      break;
    case 'I':
      PieSlice(n[0], n[1], n[2], n[3], n[4]);
      break;
    case 'O':
    case 'V':
      Ellipse(n[0], n[1], n[2], n[3], n[4], n[5]);
      break;
    case 'i':
      Sector(n[0], n[1], n[2], n[3], n[4], n[5]);
      break;
    case 'o':
      FillEllipse(n[0], n[1], n[2], n[3]);
      break;
    case 'P':
      DrawPolygon(false);
      break;
    case 'p':
      DrawPolygon(true);
      break;
    case 'l':
      for (int k = 1; k < Command.pointsKept; k++)
        Line(State.points[k - 1].x, State.points[k - 1].y, State.points[k].x, State.points[k].y);
      break;
    case 'Z':
      DrawBezier(n);
      break;
    case 'F':
      FloodFill(n[0], n[1], n[2]);
      break;
    case '=':
      SetLineStyle(n[0], static_cast<uint16_t>(n[2] * 255 + n[1]), n[3]);
      break;
    case 'S':
      SetFillStyle(n[0], n[1]);
      break;
    case 's': {
      FillPatternType pattern;
      for (int k = 0; k < 8; k++) pattern[k] = static_cast<uint8_t>(n[k] & 0xFF);
      SetFillPattern(pattern, n[8]);
      break;
    }
    case '#':
      State.stop = true;
      break;
    case '1':
      if (Command.letter == 'C') {
        CopyToClipboard(n);
      } else if (Command.letter == 'P' && State.clipboard != nullptr) {
        PutImage(n[0], n[1], State.clipboard, n[2]);
      }
      break;
    default:
      break;
  }
}

}  // namespace

void ShowRipScene(std::string_view fileName, uint16_t BezierDetail, bool Interactive) {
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
  OpenSceneFile(Scene, fileName);

  for (;;) {
    if (SceneEof(Scene) || State.stop) break;
    if (textscreen::KeyWaiting()) {
      State.lastKey = textscreen::ReadKeyCode();
      if (Interactive && State.lastKey == textscreen::KeyEsc) State.stop = true;
    }
    if (!FindCommandStart(Scene)) continue;
    char code = ReadSceneChar(Scene);
    char letter = code == '1' ? ReadSceneChar(Scene) : 0;
    bool known = ReadCommand(code, letter);
    Command.fileEnd = SceneOffset(Scene);
    if (CommandObserver != nullptr) CommandObserver(Command);
    if (known) ExecuteCommand();
  }

  ReleaseClipboard();
  CloseSceneFile(Scene);
  if (!Interactive) return;
  if (State.lastKey != textscreen::KeyEsc) textscreen::ReadKeyCode();
  StretchAndCloseGraphics();
}

}  // namespace rip
