// A scene drawn by the real-world interpreter with a record of what each command, and each
// text inside a command, changed on the screen: the ground for telling which screenshot
// pixels a text or a fill is answerable for.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/monitor.h"
#include "ripterm/scene.h"

namespace qdrrip {

constexpr int TraceWidth = 640, TraceHeight = 350;

// A 640x350 screen of colour indices.
using Screen = std::vector<uint8_t>;

struct TracedText {
  int x, y;  // where the library drew it (see graphics::DrawnText)
  std::string text;
  int font, direction, size, color, writeMode;
  int left, top, right, bottom;  // the viewport
  Screen before;                 // the screen just before it was drawn
};

struct TracedFill {
  int x, y;  // the seed, in screen pixels
  int border;
  int left, top, right, bottom;  // the viewport it was clipped to
  int colour;                    // the fill colour
  bool solid;                    // no pixel of its pattern is painted in colour 0
  bool inBorderColour;           // it paints solid in the border's own colour
  std::vector<bool> region;      // per pixel: painted by this fill (see FillRegion)
  long regionSize = 0;
};

// One command of the scene, or one text drawn while a command was carried out (a button's
// label); the texts follow their command.
struct TraceEvent {
  int command;  // the command's place in the scene
  ripterm::FullCommand source;
  std::optional<TracedText> text;
  std::optional<TracedFill> fill;
  std::vector<int32_t> changed;  // the pixels (y * 640 + x) whose colour this event changed
};

struct SceneTrace {
  std::vector<TraceEvent> events;
  Screen screen;                   // the finished screen
  frontend::Image image;           // as the monitor shows it
  std::vector<int32_t> lastEvent;  // per pixel, the last event that changed it, or -1
  // The colour each index shows at the end (0 where the finished screen has no pixel of it).
  uint32_t rgb[16] = {};
};

// Draws the scene's bytes with qdr-rip --full's interpreter; false with `error` when it fails.
bool TraceScene(std::string_view text, SceneTrace& trace, std::string& error);

// The region of a fill in a 640x350 picture: the pixels 4-connected to the seed inside the
// fill's viewport that are not of the border's colour, or, for a fill in the border's own
// colour, that are of it. Ours is taken as the fill starts; in a screenshot (0xRRGGBB
// colours), from the finished picture.
std::vector<int32_t> FillRegion(const SceneTrace& trace, const TracedFill& fill,
                                const std::vector<uint32_t>& picture);

}  // namespace qdrrip
