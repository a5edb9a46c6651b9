#include "frontend/snapshot.h"

#include <cstdio>
#include <fstream>

#include "frontend/png.h"
#include "frontend/raster.h"
#include "machine/font/cp437.h"

namespace frontend {
namespace {

bool WriteFile(const std::filesystem::path& path, const std::string& text, std::string* error) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) {
    if (error) *error = path.string() + ": cannot write";
    return false;
  }
  return true;
}

}  // namespace

std::string DisplayText(const machine::video::State& state) {
  if (state.mode == machine::video::ModeEga) return "graphics 640x350\n";
  if (state.mode == machine::video::ModeVga256) return "graphics 320x200\n";
  std::string out;
  for (int row = 0; row < 25; ++row) {
    std::string cells;
    for (int column = 0; column < 80; ++column)
      cells += static_cast<char>(state.text[(row * 80 + column) * 2]);
    out += machine::font::Cp437ToUtf8(cells) + "\n";
  }
  return out;
}

std::string DisplayAttributes(const machine::video::State& state) {
  constexpr char Hex[] = "0123456789abcdef";
  std::string out(25 * 161, '\n');
  char* at = out.data();
  for (int row = 0; row < 25; ++row, ++at) {
    for (int column = 0; column < 80; ++column) {
      const uint8_t attr = state.text[(row * 80 + column) * 2 + 1];
      *at++ = Hex[attr >> 4];
      *at++ = Hex[attr & 15];
    }
  }
  return out;
}

bool WriteSnapshot(const std::filesystem::path& dir, int number, const machine::video::State& state,
                   uint64_t frame, std::string* error) {
  char stem[16];
  std::snprintf(stem, sizeof stem, "%04d", number);
  const std::filesystem::path png = dir / (std::string(stem) + ".png");
  // The frame's indices go to the file as they are; the buffers serve the next snapshot too.
  thread_local IndexedImage indexed;
  thread_local PngRows rows;
  if (RenderIndexed(state, frame, indexed)) {
    if (!WritePng(png, indexed, AspectHeight(indexed.width, indexed.height), rows, error))
      return false;
  } else {
    Image image;
    RenderDisplay(state, frame, image);
    if (!WritePng(png, DisplayAspect(image), error)) return false;
  }
  if (!WriteFile(dir / (std::string(stem) + ".txt"), DisplayText(state), error)) return false;
  if (state.mode == machine::video::ModeText) {
    return WriteFile(dir / (std::string(stem) + ".attr"), DisplayAttributes(state), error);
  }
  return true;
}

}  // namespace frontend
