// The scene interpreter: draws one RIPscrip scene file on the 640x350 graphics screen.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "machine/graphics/graph.h"

namespace rip {

constexpr int PointTableSize = 512;
constexpr int MaxPolygonPoints = PointTableSize - 1;  // one more closes the shape
constexpr int MaxPolylinePoints = PointTableSize;
constexpr uint16_t DefaultBezierDetail = 100;

// Draws the scene. Interactive: Esc cuts it short, a key ends it, and the stretch
// transition hands the screen back to text mode. Otherwise the scene stays on the
// graphics screen with the library initialised.
void ShowRipScene(std::string_view fileName, uint16_t BezierDetail, bool Interactive);
// The same for a scene's bytes already in memory (the tools' and fuzz targets' way in).
void ShowRipSceneText(std::string_view text, uint16_t BezierDetail, bool Interactive);

// One command as the interpreter read it, before it is carried out.
struct SceneCommand {
  char code = 0;       // the command character
  char letter = 0;     // the level-1 letter when code is '1'
  bool known = false;  // in the interpreter's table (otherwise nothing was read)
  uint8_t numberCount = 0;
  std::array<uint16_t, 16> numbers{};
  char reserved = 0;  // the reserved character of 1C and 1P
  bool hasText = false;
  std::string text;
  // Polygon and polyline commands: the count as read and the points kept in the table.
  uint16_t pointsRead = 0;
  uint16_t pointsKept = 0;
  const graphics::PointType* points = nullptr;  // point table, numbered from 0 here
  uint32_t fileEnd = 0;  // how many bytes of the file had been read with the command
};

// Tools that list a scene's commands watch them through this; null in the reader.
using SceneCommandObserver = void (*)(const SceneCommand& command);
extern SceneCommandObserver CommandObserver;

}  // namespace rip
