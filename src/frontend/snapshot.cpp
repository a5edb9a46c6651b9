// Snapshots of the display: the picture, the text rows and the attributes, numbered.
#include "frontend/snapshot.h"

#include <cstdio>

#include "frontend/monitor.h"
#include "frontend/png.h"
#include "machine/font/cp437.h"
#include "machine/host/files.h"

namespace frontend {
namespace {

bool WriteFile(const std::filesystem::path& path, const std::string& text, std::string* error) {
  std::string failure = machine::host::WriteOutput(path, text);
  if (failure.empty()) return true;
  if (error) *error = std::move(failure);
  return false;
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
  std::string out;
  char hex[3];
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      std::snprintf(hex, sizeof hex, "%02x", state.text[(row * 80 + column) * 2 + 1]);
      out += hex;
    }
    out += "\n";
  }
  return out;
}

bool WriteSnapshot(const std::filesystem::path& dir, int number, const machine::video::State& state,
                   uint64_t frame, std::string* error) {
  char stem[16];
  std::snprintf(stem, sizeof stem, "%04d", number);
  Image image;
  RenderDisplay(state, frame, image);
  if (!WritePng(dir / (std::string(stem) + ".png"), DisplayAspect(image), error)) return false;
  if (!WriteFile(dir / (std::string(stem) + ".txt"), DisplayText(state), error)) return false;
  if (state.mode == machine::video::ModeText) {
    return WriteFile(dir / (std::string(stem) + ".attr"), DisplayAttributes(state), error);
  }
  return true;
}

}  // namespace frontend
