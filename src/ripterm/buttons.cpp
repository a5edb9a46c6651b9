// Buttons of the real-world interpreter: 1B sets the style, 1U draws a button in it, the
// base image (plain or clipboard; icons are not read) with its bevel, chisel, sunken and
// recessed effects and its label. A button of an icon we cannot read draws nothing.
#include <algorithm>
#include <cstring>
#include <string>

#include "ripterm/font_metrics.h"
#include "ripterm/state.h"

namespace ripterm {

using namespace graphics;

namespace {

enum ButtonFlag : int {
  ClipboardButton = 1,
  Chisel = 8,
  Recessed = 16,
  Dropshadow = 32,
  AutoClip = 64,
  IconButton = 128,
  PlainButton = 256,
  Bevel = 512,
  AdjustCentring = 8192,
  Sunken = 32768,
};
enum ButtonFlag2 : int { HighlightHotKey = 2, LeftJustify = 8, RightJustify = 16 };
enum Orientation : int { Above = 0, LeftOf = 1, Centre = 2, RightOf = 3, Below = 4 };

struct Box {
  int x0, y0, x1, y1;
};

void HLine(int x0, int x1, int y, int color) {
  SetColor(static_cast<uint16_t>(color));
  Line(x0, y, x1, y);
}

void VLine(int x, int y0, int y1, int color) {
  SetColor(static_cast<uint16_t>(color));
  Line(x, y0, x, y1);
}

// A frame `size` pixels wide just outside the box: light above and left, dark below and
// right over it, its four corners in the corner colour (when there is one).
void Frame(const Box& b, int size, int light, int dark, int corner) {
  for (int i = 1; i <= size; ++i) {
    HLine(b.x0 - i, b.x1 + i, b.y0 - i, light);
    VLine(b.x0 - i, b.y0 - i, b.y1 + i, light);
    HLine(b.x0 - i, b.x1 + i, b.y1 + i, dark);
    VLine(b.x1 + i, b.y0 - i, b.y1 + i, dark);
    if (corner < 0) continue;
    for (const int x : {b.x0 - i, b.x1 + i})
      for (const int y : {b.y0 - i, b.y1 + i}) PutPixel(x, y, static_cast<uint16_t>(corner));
  }
}

// The chisel's inset by the button's height.
void ChiselInset(int height, int& dx, int& dy) {
  struct Step {
    int below, dx, dy;
  };
  constexpr Step steps[] = {{12, 1, 1},  {25, 3, 2},   {40, 4, 3},   {75, 6, 5},      {150, 7, 5},
                            {200, 8, 6}, {250, 10, 7}, {300, 11, 8}, {1 << 30, 13, 9}};
  for (const Step& s : steps) {
    if (height < s.below) {
      dx = s.dx;
      dy = s.dy;
      return;
    }
  }
}

void DrawEffects(const Box& b, const ButtonStyle& style) {
  if (style.flags & Sunken) {
    // On the base image's outermost pixels.
    const Box inner{b.x0 + 1, b.y0 + 1, b.x1 - 1, b.y1 - 1};
    Frame(inner, 1, style.dark, style.bright, style.corner);
  }
  if (style.flags & Chisel) {
    int dx = 1, dy = 1;
    ChiselInset(b.y1 - b.y0 + 1, dx, dy);
    SetColor(static_cast<uint16_t>(style.dark));
    Rectangle(b.x0 + dx, b.y0 + dy, b.x1 - dx - 1, b.y1 - dy - 1);
    SetColor(static_cast<uint16_t>(style.bright));
    Rectangle(b.x0 + dx + 1, b.y0 + dy + 1, b.x1 - dx, b.y1 - dy);
  }
  if (style.flags & Bevel) Frame(b, style.bevelSize, style.bright, style.dark, style.corner);
  if (style.flags & Recessed) {
    const int e = (style.flags & Bevel) ? style.bevelSize : 0;
    const Box outer{b.x0 - e, b.y0 - e, b.x1 + e, b.y1 + e};
    Frame(outer, 1, 0, 0, -1);
    const Box ring{outer.x0 - 1, outer.y0 - 1, outer.x1 + 1, outer.y1 + 1};
    Frame(ring, 1, style.dark, style.bright, style.corner);
  }
}

// The label's height as the terminal centres it: from the top of the capitals to the
// baseline, or to the lowest pixel when asked to and the label reaches below the baseline.
int LabelHeight(const std::string& label, const ButtonStyle& style, const FontMetric& m) {
  const bool descends = (style.flags & AdjustCentring) && HasDescender(label);
  return (descends ? m.drop : m.base) - m.top;
}

void DrawLabel(const std::string& label, int hotKey, const Box& b, const ButtonStyle& style) {
  if (label.empty()) return;
  const State& s = Scene();
  const FontMetric m = MetricOf(s.font, s.size);
  const int width = TextWidth(label);
  const int extent =
      ((style.flags & Bevel) ? style.bevelSize : 0) + ((style.flags & Recessed) ? 2 : 0);
  const int indent = (style.flags & Chisel) ? 20 : 10;
  int x = (b.x0 + b.x1 + 1 - width) / 2;
  // The capitals' top sits half the difference below the top row, counted to the last row.
  int y = b.y0 + (b.y1 - b.y0 - LabelHeight(label, style, m)) / 2 - m.top;
  switch (style.orientation) {
    case Above:
      y = b.y0 - extent - TextHeight(label) - 2;
      break;
    case Below:
      y = b.y1 + extent + 2;
      break;
    case LeftOf:
      x = b.x0 - extent - width - 2;
      break;
    case RightOf:
      x = b.x1 + extent + 2;
      break;
    default:
      if (style.flags2 & LeftJustify) x = b.x0 + indent;
      if (style.flags2 & RightJustify) x = b.x1 - indent - width;
      break;
  }
  SetTextJustify(LeftText, TopText);
  if (style.flags & Dropshadow) {
    SetColor(static_cast<uint16_t>(style.background));
    OutTextXY(x + 1, y + 1, label);
  }
  SetColor(static_cast<uint16_t>(style.foreground));
  OutTextXY(x, y, label);
  // The hot key's first place in the label, drawn over in the underline colour.
  const size_t key = label.find(static_cast<char>(hotKey));
  if ((style.flags2 & HighlightHotKey) && hotKey > ' ' && key != std::string::npos) {
    SetColor(static_cast<uint16_t>(style.underline));
    OutTextXY(x + TextWidth(label.substr(0, key)), y, label.substr(key, 1));
  }
}

// The blocks of the text parameter: icon<>label<>host command.
std::string IconOf(const std::string& text) {
  return text.substr(0, text.find("<>"));
}

std::string LabelOf(const std::string& text) {
  const size_t first = text.find("<>");
  if (first == std::string::npos) return "";
  const size_t second = text.find("<>", first + 2);
  return text.substr(first + 2,
                     second == std::string::npos ? std::string::npos : second - first - 2);
}

}  // namespace

void SetButtonStyle(Arguments& a) {
  ButtonStyle& s = Scene().buttonStyle;
  s.width = a.Number();
  s.height = a.Number();
  s.orientation = a.Number();
  s.flags = a.Number(4);
  s.bevelSize = a.Number();
  s.foreground = a.Number();
  s.background = a.Number();
  s.bright = a.Number();
  s.dark = a.Number();
  s.surface = a.Number();
  s.group = a.Number();
  s.flags2 = a.Number();
  s.underline = a.Number();
  s.corner = a.Number();
}

void DrawButton(Arguments& a) {
  State& scene = Scene();
  ButtonStyle& style = scene.buttonStyle;
  Box b{a.Number(), a.Number(), a.Number(), a.Number()};
  const int hotKey = a.Number();
  a.Number(1);  // flags: selected, default
  a.Number(1);
  const std::string text = a.Text();
  const std::string label = LabelOf(text);
  if (style.width > 0 && style.height > 0) {
    b.x1 = b.x0 + style.width;
    b.y1 = b.y0 + style.height;
  }
  if (style.flags & ClipboardButton) {
    if (scene.clipboard.empty()) return;  // no clipboard: no button
    uint16_t size[2];
    std::memcpy(size, scene.clipboard.data(), sizeof size);
    b.x1 = b.x0 + size[0];
    b.y1 = b.y0 + size[1];
    PutImage(b.x0, b.y0, scene.clipboard.data(), CopyPut);
  } else if (style.flags & PlainButton) {
    if (b.x1 < b.x0) std::swap(b.x0, b.x1);
    if (b.y1 < b.y0) std::swap(b.y0, b.y1);
    // The period terminal's button ends one pixel short of its second corner.
    b.x1 = std::max(b.x0, b.x1 - 1);
    b.y1 = std::max(b.y0, b.y1 - 1);
    SetFillStyle(SolidFill, static_cast<uint16_t>(style.surface));
    Bar(b.x0, b.y0, b.x1, b.y1);
  }
  if (!(style.flags & (ClipboardButton | PlainButton))) {
    // An icon button: its box comes from the icon, which we never read. The period terminal
    // placed the label of an icon it could not read against a box of no size, which showed
    // nothing; a button naming no icon shows its label alone.
    if (!IconOf(text).empty()) return;
    DrawLabel(label, hotKey, b, style);
    RestoreDrawingState();
    return;
  }
  SetLineStyle(SolidLn, 0, NormWidth);
  SetWriteMode(CopyPut);
  DrawEffects(b, style);
  if (style.flags & AutoClip) {
    const uint16_t size = ImageSize(b.x0, b.y0, b.x1, b.y1);
    if (size != 0) {
      scene.clipboard.assign(size, 0);
      GetImage(b.x0, b.y0, b.x1, b.y1, scene.clipboard.data());
    }
    style.flags = (style.flags & ~(IconButton | PlainButton | Chisel | Bevel | AutoClip | Sunken)) |
                  ClipboardButton;
  }
  DrawLabel(label, hotKey, b, style);
  RestoreDrawingState();
}

}  // namespace ripterm
