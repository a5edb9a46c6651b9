// qdr-rip's tracer: a scene drawn by the real-world interpreter, with what each command and
// each text changed.
#include "trace.h"

#include <algorithm>
#include <cstring>

#include "machine/graphics/graph.h"
#include "machine/video.h"
#include "render.h"
#include "ripterm/state.h"

namespace qdrrip {

namespace {

// Draws a scene with the full interpreter and works out which command or text changed which
// pixels. TraceScene installs two watchers, then runs RenderScene; each watcher first calls
// TakeChanges, which compares the video planes with a saved copy and credits the differences to
// the current event, and only then switches events. The watchers share their state in Now, so one
// trace runs at a time. Flood serves both the fills recorded during the run and FillRegion's
// search of another picture.
constexpr int Pixels = TraceWidth * TraceHeight;

// One bit a pixel in each plane: 640 * 350 / 8 = 28000 bytes, a multiple of 8, which TakeChanges
// needs for its eight-byte steps.
constexpr int PlaneBytes = Pixels / 8;

// The tracer's state while a scene runs: the planes as last seen, and the event that the
// changes seen next belong to.
struct Tracing {
  SceneTrace* trace = nullptr;
  std::vector<uint8_t> seen = std::vector<uint8_t>(4 * PlaneBytes, 0);
  int current = -1;  // the event changes go to
  int command = -1;  // the command being carried out, as an event
  std::vector<int32_t> noted = std::vector<int32_t>(Pixels, -1);  // the last event given each pixel
};
Tracing Now;

// Built from the saved planes, not the live ones, so TakeChanges has to run first. Pixel 10 is bit
// 5 of byte 1; set in planes 0 and 2 only, it gives colour 5.
Screen ScreenSeen() {
  Screen screen(Pixels);
  for (int i = 0; i < Pixels; ++i) {
    const int offset = i >> 3, shift = 7 - (i & 7);
    uint8_t colour = 0;
    for (int p = 0; p < 4; ++p) colour |= ((Now.seen[p * PlaneBytes + offset] >> shift) & 1) << p;
    screen[i] = colour;
  }
  return screen;
}

// Gives the changes since the planes were last seen to the current event, each pixel once.
void TakeChanges() {
  // With no current event the differences are credited to nobody, yet the saved planes still move
  // on.
  std::vector<int32_t>* changed =
      Now.current >= 0 ? &Now.trace->events[Now.current].changed : nullptr;
  const uint8_t* planes[4];
  for (int p = 0; p < 4; ++p) planes[p] = machine::video::Plane(p);
  for (int offset = 0; offset < PlaneBytes; offset += 8) {
    uint64_t differs = 0;
    for (int p = 0; p < 4; ++p) {
      uint64_t now, before;
      // Compares 64 pixels of a plane at once, so unchanged stretches are skipped cheaply.
      std::memcpy(&now, planes[p] + offset, 8);
      std::memcpy(&before, Now.seen.data() + p * PlaneBytes + offset, 8);
      differs |= now ^ before;
    }
    if (differs == 0) continue;
    for (int k = offset; k < offset + 8; ++k) {
      uint8_t bits = 0;
      for (int p = 0; p < 4; ++p) {
        bits |= planes[p][k] ^ Now.seen[p * PlaneBytes + k];
        // Updated before the null check below; otherwise a change made outside any event would be
        // charged to the next one.
        Now.seen[p * PlaneBytes + k] = planes[p][k];
      }
      if (changed == nullptr) continue;
      for (int b = 0; b < 8; ++b) {
        const int32_t i = k * 8 + b;
        if ((bits & (0x80 >> b)) && Now.noted[i] != Now.current) {
          Now.noted[i] = Now.current;
          changed->push_back(i);
        }
      }
    }
  }
}

// The pixels 4-connected to the fill's seed, inside its viewport, for which `within` holds.
template <typename Within>
std::vector<int32_t> Flood(const TracedFill& fill, Within within) {
  std::vector<int32_t> region;
  const auto inside = [&](int u, int v) {
    return u >= fill.left && u <= fill.right && v >= fill.top && v <= fill.bottom;
  };
  if (!inside(fill.x, fill.y)) return region;
  std::vector<uint8_t> seen(Pixels, 0);
  std::vector<int32_t> stack{fill.y * TraceWidth + fill.x};
  // Marked when pushed rather than when popped, so no pixel enters the stack twice.
  seen[stack.back()] = 1;
  while (!stack.empty()) {
    const int32_t i = stack.back();
    stack.pop_back();
    if (!within(i)) continue;
    region.push_back(i);
    const int u = i % TraceWidth, v = i / TraceWidth;
    const int32_t next[4] = {i - 1, i + 1, i - TraceWidth, i + TraceWidth};
    // Tested on coordinates because index arithmetic wraps: from x = 0, i - 1 is the end of the
    // row above. It also keeps the lookup in `seen` within bounds, provided the viewport lies on
    // the screen.
    const bool ok[4] = {inside(u - 1, v), inside(u + 1, v), inside(u, v - 1), inside(u, v + 1)};
    for (int k = 0; k < 4; ++k) {
      if (!ok[k] || seen[next[k]]) continue;
      seen[next[k]] = 1;
      stack.push_back(next[k]);
    }
  }
  return region;
}

void WatchCommand(const ripterm::FullCommand& command, int index, bool done) {
  // Must come before the event switches: at a command's end these changes are still its own.
  TakeChanges();
  if (done) {
    Now.current = -1;
    return;
  }
  TraceEvent event;
  event.command = index;
  event.source = command;
  if (command.level == 0 && command.letter == 'F') {
    ripterm::Arguments a(command.arguments);
    graphics::ViewPortType view;
    graphics::GetViewSettings(view);
    TracedFill fill;
    // The arguments are read in sequence, so the order of these three reads matters. The seed is
    // relative to the viewport: 20 with a left edge of 100 becomes 120.
    fill.x = a.Number() + view.left;
    fill.y = a.Number() + view.top;
    fill.border = a.Number() & 15;
    fill.left = view.left;
    fill.top = view.top;
    fill.right = view.right;
    fill.bottom = view.bottom;
    const ripterm::State& state = ripterm::Scene();
    bool solid = state.fillStyle == graphics::SolidFill;
    if (state.userFill) {
      // A user pattern overrides the fill style and counts as solid only if all its rows are 0xFF.
      solid = true;
      for (const uint8_t row : state.fillPattern) solid = solid && row == 0xFF;
    }
    fill.colour = state.fillColor & 15;
    fill.solid = solid;
    fill.inBorderColour = solid && fill.colour == fill.border;
    // The fill has not been carried out yet, so this is the screen it starts from.
    const Screen screen = ScreenSeen();
    // With border 15, a solid fill in colour 4 spreads over pixels that are not 15; a solid fill
    // in colour 15 spreads over those that are.
    const std::vector<int32_t> region =
        Flood(fill, [&](int32_t i) { return (screen[i] == fill.border) == fill.inBorderColour; });
    fill.region.assign(Pixels, false);
    for (const int32_t i : region) fill.region[i] = true;
    fill.regionSize = static_cast<long>(region.size());
    event.fill = std::move(fill);
  }
  Now.trace->events.push_back(std::move(event));
  // Kept as indices because a growing vector may move its events.
  Now.command = Now.current = static_cast<int>(Now.trace->events.size()) - 1;
}

void WatchText(const graphics::DrawnText& drawn, bool done) {
  TakeChanges();
  if (done) {
    // Drawing after the text belongs to the command again: with command event 7 and text event 8,
    // current goes from 8 back to 7.
    Now.current = Now.command;
    return;
  }
  TraceEvent event;
  event.command = Now.command >= 0 ? Now.trace->events[Now.command].command : -1;
  graphics::ViewPortType view;
  graphics::GetViewSettings(view);
  event.text = TracedText{drawn.x,     drawn.y,         std::string(drawn.text),
                          drawn.font,  drawn.direction, drawn.size,
                          drawn.color, drawn.writeMode, view.left,
                          view.top,    view.right,      view.bottom,
                          ScreenSeen()};
  Now.trace->events.push_back(std::move(event));
  Now.current = static_cast<int>(Now.trace->events.size()) - 1;
}

}  // namespace

bool TraceScene(std::string_view text, SceneTrace& trace, std::string& error) {
  trace = SceneTrace{};
  Now = Tracing{};
  Now.trace = &trace;
  // Installed before RenderScene, since Draw saves the observer it finds and forwards to it.
  ripterm::FullObserver = WatchCommand;
  graphics::WatchText = WatchText;
  RenderOptions options;
  options.full = true;
  const RenderResult result = RenderScene(text, options, trace.image);
  ripterm::FullObserver = nullptr;
  graphics::WatchText = nullptr;
  if (result.exitCode != 0 || trace.image.width != TraceWidth ||
      trace.image.height != TraceHeight) {
    error = "the scene run ended with code " + std::to_string(result.exitCode);
    return false;
  }
  // Has to precede the reset of Now, which clears the saved planes.
  trace.screen = ScreenSeen();
  Now = Tracing{};
  trace.lastEvent.assign(Pixels, -1);
  for (size_t e = 0; e < trace.events.size(); ++e) {
    // Later events overwrite earlier ones, so a pixel changed by both a command and its text is
    // credited to the text.
    for (const int32_t i : trace.events[e].changed) trace.lastEvent[i] = static_cast<int32_t>(e);
  }
  for (int i = 0; i < Pixels; ++i) trace.rgb[trace.screen[i]] = trace.image.pixels[i] & 0xFFFFFF;
  return true;
}

std::vector<int32_t> FillRegion(const SceneTrace& trace, const TracedFill& fill,
                                const std::vector<uint32_t>& picture) {
  // Compares displayed colours instead of indices; `picture` needs an entry for each of the
  // 640x350 pixels, row by row.
  const uint32_t border = trace.rgb[fill.border];
  return Flood(
      fill, [&](int32_t i) { return ((picture[i] & 0xFFFFFF) == border) == fill.inBorderColour; });
}

}  // namespace qdrrip
