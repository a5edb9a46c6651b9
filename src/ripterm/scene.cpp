// The real-world interpreter: carrying out a scene's commands.
#include "ripterm/scene.h"

#include <array>

#include "rip/scene_file.h"
#include "rip/scene_graphics.h"
#include "ripterm/state.h"

namespace ripterm {

using namespace graphics;

namespace {

// Draws a scene by running its parsed commands in order against the graphics library. The drawing
// settings are held twice, here and in the library, so that RestoreDrawingState can put the
// library back after something drew with its own. Execute deals with the end, viewport, reset and
// erase commands itself and passes the rest to Level0Draw, which hands letters it doesn't know to
// Level0State, or to Level1. While drawing is off that rest is skipped, setting changes included.
State SceneState;

}  // namespace

State& Scene() {
  return SceneState;
}

// Covers colour, write mode, line, fill and text style; the viewport, palette and drawing position
// are not put back here.
void RestoreDrawingState() {
  const State& s = SceneState;
  SetColor(s.color);
  SetWriteMode(s.writeMode);
  SetLineStyle(s.lineStyle, s.linePattern, s.thickness);
  if (s.userFill) {
    SetFillPattern(s.fillPattern, s.fillColor);
  } else {
    SetFillStyle(s.fillStyle, s.fillColor);
  }
  SetTextStyle(s.font, s.direction, s.size);
}

namespace {

// The period terminal's Bezier: t steps by 1/count in double precision while it stays
// within 1, each point truncated toward zero and joined back to the one before, and a
// last segment always reaches the end point.
void DrawBezier(Arguments& a) {
  std::array<int, 8> p;
  for (int& v : p) v = a.Number();
  int count = a.Number();
  // A count of 0, as a truncated command gives, would otherwise be divided by.
  if (count <= 0) count = 1020;
  const double step = 1.0 / count;
  int previousX = p[0], previousY = p[1];
  // The rounded steps add up: with a count of 10 the tenth t is 0.9999999999999999, not 1, so
  // truncation can leave that point a pixel short. Computing t from an integer counter could move
  // pixels.
  for (double t = step; t <= 1.0; t += step) {
    const double u = 1 - t;
    const double w0 = u * u * u, w1 = 3 * t * u * u, w2 = 3 * t * t * u, w3 = t * t * t;
    const int x = static_cast<int>(w0 * p[0] + w1 * p[2] + w2 * p[4] + w3 * p[6]);
    const int y = static_cast<int>(w0 * p[1] + w1 * p[3] + w2 * p[5] + w3 * p[7]);
    Line(x, y, previousX, previousY);
    previousX = x;
    previousY = y;
  }
  Line(p[6], p[7], previousX, previousY);
}

std::vector<PointType> ReadPoints(Arguments& a) {
  // Two digits hold at most 35 * 36 + 35 = 1295, which bounds the vector. Points the command
  // promises but lacks come out as 0, 0.
  const int n = a.Number();
  std::vector<PointType> points(n);
  for (PointType& p : points) {
    p.x = static_cast<int16_t>(a.Number());
    p.y = static_cast<int16_t>(a.Number());
  }
  return points;
}

void DrawPolygon(Arguments& a, bool filled) {
  std::vector<PointType> points = ReadPoints(a);
  if (points.empty()) return;
  if (!filled) {
    // DrawPoly joins only the points it is given, so the first is repeated to close the outline: a
    // triangle goes in as 4 points.
    points.push_back(points.front());
    DrawPoly(static_cast<uint16_t>(points.size()), points.data());
    return;
  }
  // The outline is drawn only when the drawing colour is not 0.
  const State& s = SceneState;
  // FillPoly borders its fill in the current line style, and a user pattern of 0 has no pixels to
  // draw.
  if (s.color == 0) SetLineStyle(UserBitLn, 0, s.thickness);
  FillPoly(static_cast<uint16_t>(points.size()), points.data());
  // Without this, later lines would be drawn with the empty pattern.
  if (s.color == 0) SetLineStyle(s.lineStyle, s.linePattern, s.thickness);
}

void SetViewport(Arguments& a) {
  // Separate declarators are evaluated from left to right; as arguments of one call, the order of
  // these reads would not be fixed.
  const int x0 = a.Number(), y0 = a.Number(), x1 = a.Number(), y1 = a.Number();
  State& s = SceneState;
  // Four zeros switch drawing off and leave the library's viewport alone; another viewport command
  // or a reset switches it on again.
  s.drawing = x0 != 0 || y0 != 0 || x1 != 0 || y1 != 0;
  if (s.drawing) SetViewPort(x0, y0, x1, y1, true);
}

// The viewport in its background colour, 0.
void EraseViewport() {
  SetFillStyle(SolidFill, 0);
  // Coordinates count from the viewport's corner and clipping cuts the excess, so screen-sized
  // extents cover a viewport of any size.
  Bar(0, 0, GetMaxX(), GetMaxY());
  RestoreDrawingState();
}

// Colour, line, fill and text settings survive a reset, as does the button style.
void ResetWindows() {
  State& s = SceneState;
  SetViewPort(0, 0, GetMaxX(), GetMaxY(), true);
  s.drawing = true;
  ClearDevice();
  PaletteType palette;
  // Colours 0..7 keep their own number and 8..15 become 56..63, for example 8 + 48 = 56.
  for (int k = 0; k < 16; ++k) palette.colors[k] = static_cast<int8_t>(k < 8 ? k : k + 48);
  palette.colors[6] = 20;  // brown
  SetAllPalette(palette);
  s.clipboard.clear();
}

void SetFillPatternCommand(Arguments& a) {
  State& s = SceneState;
  for (uint8_t& row : s.fillPattern) row = static_cast<uint8_t>(a.Number());
  s.fillColor = static_cast<uint16_t>(a.Number());
  // From here RestoreDrawingState brings back the pattern rather than fillStyle.
  s.userFill = true;
  SetFillPattern(s.fillPattern, s.fillColor);
}

void Level0State(char letter, Arguments& a) {
  State& s = SceneState;
  switch (letter) {
    case 'c':
      s.color = static_cast<uint16_t>(a.Number());
      SetColor(s.color);
      break;
    case 'Q': {
      PaletteType palette;
      for (int k = 0; k < 16; ++k) palette.colors[k] = static_cast<int8_t>(a.Number() & 63);
      SetAllPalette(palette);
      break;
    }
    case 'a': {
      // Read on its own first, because both reads move the same position and a call's arguments
      // have no fixed order.
      const int n = a.Number();
      SetPalette(static_cast<uint16_t>(n), static_cast<int8_t>(a.Number() & 63));
      break;
    }
    case 'W':
      s.writeMode = a.Number();
      SetWriteMode(s.writeMode);
      break;
    case '=':
      s.lineStyle = static_cast<uint16_t>(a.Number());
      s.linePattern = static_cast<uint16_t>(a.Number(4));  // one 4-digit MegaNum
      s.thickness = static_cast<uint16_t>(a.Number());
      SetLineStyle(s.lineStyle, s.linePattern, s.thickness);
      break;
    case 'S':
      s.fillStyle = static_cast<uint16_t>(a.Number());
      s.fillColor = static_cast<uint16_t>(a.Number());
      // The user style brings the stored pattern back into use for later restores; any other style
      // sets it aside without erasing it.
      s.userFill = s.fillStyle == UserFill;
      SetFillStyle(s.fillStyle, s.fillColor);
      break;
    case 's':
      SetFillPatternCommand(a);
      break;
    case 'Y':
      s.font = static_cast<uint16_t>(a.Number());
      s.direction = static_cast<uint16_t>(a.Number());
      s.size = static_cast<uint16_t>(a.Number());
      SetTextStyle(s.font, s.direction, s.size);
      break;
    default:
      break;
  }
}

void Level0Draw(char letter, Arguments& a) {
  int n[6];
  const auto read = [&](int count) {
    for (int k = 0; k < count; ++k) n[k] = a.Number();
  };
  switch (letter) {
    case 'm':
      read(2);
      MoveTo(n[0], n[1]);
      break;
    case 'T':
      OutText(a.Text());
      break;
    case '@':
      // The coordinates must be taken first, since Text uses up everything that remains.
      read(2);
      OutTextXY(n[0], n[1], a.Text());
      break;
    case 'X':
      read(2);
      PutPixel(n[0], n[1], SceneState.color);
      break;
    case 'L':
      read(4);
      Line(n[0], n[1], n[2], n[3]);
      break;
    case 'R':
      read(4);
      Rectangle(n[0], n[1], n[2], n[3]);
      break;
    case 'B':
      read(4);
      Bar(n[0], n[1], n[2], n[3]);
      break;
    case 'C':
      read(3);
      Circle(n[0], n[1], static_cast<uint16_t>(n[2]));
      break;
    case 'A':
      read(5);
      Arc(n[0], n[1], n[2], n[3], n[4]);
      break;
    case 'I':
      read(5);
      PieSlice(n[0], n[1], n[2], n[3], n[4]);
      break;
    case 'O':
    case 'V':
      read(6);
      Ellipse(n[0], n[1], n[2], n[3], n[4], n[5]);
      break;
    case 'i':
      read(6);
      Sector(n[0], n[1], n[2], n[3], n[4], n[5]);
      break;
    case 'o':
      read(4);
      FillEllipse(n[0], n[1], n[2], n[3]);
      break;
    case 'F':
      read(3);
      FloodFill(n[0], n[1], n[2]);
      break;
    case 'Z':
      DrawBezier(a);
      break;
    case 'P':
      DrawPolygon(a, false);
      break;
    case 'p':
      DrawPolygon(a, true);
      break;
    case 'l': {
      const std::vector<PointType> points = ReadPoints(a);
      // The points go in as they are, so unlike P the line stays open.
      if (!points.empty()) DrawPoly(static_cast<uint16_t>(points.size()), points.data());
      break;
    }
    default:
      Level0State(letter, a);
      break;
  }
}

void Level1(char letter, Arguments& a) {
  State& s = SceneState;
  switch (letter) {
    case 'C': {
      const int x0 = a.Number(), y0 = a.Number(), x1 = a.Number(), y1 = a.Number();
      const uint16_t size = ImageSize(x0, y0, x1, y1);
      if (size == 0) {
        // Asking for the result also resets the library's error code, so a later check does not
        // see this failure.
        GraphResult();  // too large: the clipboard stays as it was
        break;
      }
      // GetImage writes through a bare pointer, so the buffer needs its full size beforehand.
      s.clipboard.assign(size, 0);
      GetImage(x0, y0, x1, y1, s.clipboard.data());
      break;
    }
    case 'P': {
      const int x = a.Number(), y = a.Number(), mode = a.Number();
      if (!s.clipboard.empty()) PutImage(x, y, s.clipboard.data(), mode);
      break;
    }
    case 'B':
      SetButtonStyle(a);
      break;
    case 'U':
      DrawButton(a);
      break;
    default:
      break;
  }
}

// Returns false at the end of the scene (#).
bool Execute(const FullCommand& command) {
  // The reader only views the command's string, so the command must outlive it.
  Arguments a(command.arguments);
  // These come before the drawing test because v and * are what can switch drawing back on.
  if (command.level == 0) {
    switch (command.letter) {
      case '#':
        return false;
      case 'v':
        SetViewport(a);
        return true;
      case '*':
        ResetWindows();
        return true;
      case 'E':
        if (SceneState.drawing) EraseViewport();
        return true;
      default:
        break;
    }
  }
  if (!SceneState.drawing) return true;
  // Commands of levels 2 to 9 pass through without effect.
  if (command.level == 0) Level0Draw(command.letter, a);
  if (command.level == 1) Level1(command.letter, a);
  return true;
}

}  // namespace

FullCommandObserver FullObserver = nullptr;

void RegisterAllFonts() {
  for (int font = TriplexFont; font <= BoldFont; ++font) RegisterBGIfont(LinkedFont(font));
}

int ShowFullScene(std::string_view fileName) {
  rip::SceneFile file;
  rip::OpenSceneFile(file, fileName);
  std::string text;
  while (!rip::SceneEof(file)) text.push_back(rip::ReadFileChar(file));
  rip::CloseSceneFile(file);
  return ShowFullSceneText(text);
}

int ShowFullSceneText(std::string_view text) {
  // With no Ctrl-Z, find returns npos and the whole text is kept.
  text = text.substr(0, text.find(rip::CtrlZ));  // as the scene reader ends the file
  // A failure to enter graphics returns 0, the same as a scene without commands.
  if (rip::EnterSceneGraphics() != grOk) return 0;
  // Nothing carries over from an earlier scene: the defaults are set first, then passed on to the
  // library.
  SceneState = State{};
  RestoreDrawingState();
  const std::vector<FullCommand> commands = ParseFullScene(text);
  for (size_t k = 0; k < commands.size(); ++k) {
    if (FullObserver != nullptr) FullObserver(commands[k], static_cast<int>(k), false);
    const bool more = Execute(commands[k]);
    // The closing # gets its second call too, since the loop ends only after it.
    if (FullObserver != nullptr) FullObserver(commands[k], static_cast<int>(k), true);
    if (!more) break;
  }
  // Counts the commands after a # as well, though they were not carried out.
  return static_cast<int>(commands.size());
}

}  // namespace ripterm
