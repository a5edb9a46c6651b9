// Snapshots of the display: the picture, the text rows and the attributes, numbered.
#include "frontend/snapshot.h"

#include <cstdio>

#include "frontend/monitor.h"
#include "frontend/png.h"
#include "frontend/recent_pictures.h"
#include "machine/font/cp437.h"
#include "machine/host/files.h"

namespace frontend {
namespace {

// WriteOutput reports failure as text, and an empty string means success.
bool WriteFile(const std::filesystem::path& path, std::string_view bytes, std::string* error) {
  std::string failure = machine::host::WriteOutput(path, bytes);
  if (failure.empty()) return true;
  if (error) *error = std::move(failure);
  return false;
}

// One headless run writes its snapshots one after another; the buffers and the pictures
// kept serve each next one.
struct SnapshotBuffers {
  IndexedImage frame;
  PngRows rows;
  std::string bytes;
  RecentPictures recent;
};

// Encodes a picture only when no kept one matches; a repeated picture is written from its earlier
// PNG bytes.
bool WriteFrame(const std::filesystem::path& path, const machine::video::State& state,
                uint64_t frame, std::string* error) {
  // The buffers outlive the call, one set for each thread, so threads share neither buffers nor
  // kept pictures.
  thread_local SnapshotBuffers buffers;
  std::string why;
  // A picture that cannot be rendered as indexed colour goes out through the full-colour path,
  // which bypasses the kept pictures.
  if (!RenderIndexed(state, frame, buffers.frame)) {
    Image image;
    RenderDisplay(state, frame, image);
    return WritePng(path, DisplayAspect(image), error);
  }
  IndexedImage& indexed = buffers.frame;
  const uint64_t hash = FrameHash(indexed);
  if (const std::string* bytes = buffers.recent.Find(indexed, hash))
    return WriteFile(path, *bytes, error);
  if (!EncodePng(indexed, AspectHeight(indexed.width, indexed.height), buffers.rows, buffers.bytes,
                 &why)) {
    if (error) *error = path.string() + ": " + why;
    return false;
  }
  if (!WriteFile(path, buffers.bytes, error)) return false;
  // Reached only after a successful write, so a picture whose file failed is not kept.
  buffers.recent.Keep(indexed, hash, buffers.bytes);
  return true;
}

}  // namespace

// Graphics modes give a single line naming the mode. In text mode the character is the even byte
// of each cell, so row 1, column 2 is read from (80 + 2) * 2 = 164.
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
  // A row is 80 cells of two hex digits plus a newline, 161 characters. The newlines are filled in
  // beforehand, and the outer loop's ++at steps over the one ending each row.
  std::string out(25 * 161, '\n');
  char* at = out.data();
  for (int row = 0; row < 25; ++row, ++at) {
    for (int column = 0; column < 80; ++column) {
      // The attribute is the odd byte after the character; 0x1f is written as "1f", high half
      // first.
      const uint8_t attr = state.text[(row * 80 + column) * 2 + 1];
      *at++ = Hex[attr >> 4];
      *at++ = Hex[attr & 15];
    }
  }
  return out;
}

// Stops at the first file that fails and leaves those already written. Number 7 gives 0007.png and
// 0007.txt, and 0007.attr only in text mode, where the cells have attributes.
bool WriteSnapshot(const std::filesystem::path& dir, int number, const machine::video::State& state,
                   uint64_t frame, std::string* error) {
  char stem[16];
  std::snprintf(stem, sizeof stem, "%04d", number);
  if (!WriteFrame(dir / (std::string(stem) + ".png"), state, frame, error)) return false;
  if (!WriteFile(dir / (std::string(stem) + ".txt"), DisplayText(state), error)) return false;
  if (state.mode == machine::video::ModeText) {
    return WriteFile(dir / (std::string(stem) + ".attr"), DisplayAttributes(state), error);
  }
  return true;
}

}  // namespace frontend
