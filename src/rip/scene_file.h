// The buffered text reader under the scene interpreter: single characters, strictly forwards.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "machine/dos.h"

namespace rip {

constexpr char CtrlZ = 0x1A;

// A scene file streamed through a buffer by DOS reads, or a scene's bytes already in memory.
struct SceneFile {
  machine::dos::Handle handle = 0;
  bool open = false;               // a DOS file is open
  bool physicalEnd = false;        // nothing more to read: the last read returned no bytes
  const uint8_t* bytes = nullptr;  // the buffered bytes: `buffer`, or the text in memory
  uint32_t position = 0, length = 0;
  uint32_t bufferStart = 0;  // the file offset of bytes[0]
  std::array<uint8_t, 4096> buffer{};
};

// How many bytes of the file have been taken.
inline uint32_t SceneOffset(const SceneFile& file) {
  return file.bufferStart + file.position;
}

// Open and read failures stop the program with the run-time I/O error report.
void OpenSceneFile(SceneFile& file, std::string_view name);
// Reads from `text`, which must outlive the reading.
void OpenSceneText(SceneFile& file, std::string_view text);
void CloseSceneFile(SceneFile& file);

// The next byte; Ctrl-Z at the physical end. A Ctrl-Z byte is never passed over, so the
// scene ends at the first one.
char ReadFileChar(SceneFile& file);
// True when the next byte is Ctrl-Z or there is none.
bool SceneEof(SceneFile& file);
// True when the next byte is CR, or at the end of the scene.
bool SceneEoln(SceneFile& file);
// Passes over everything up to (not including) the line's CR.
void SkipRestOfLine(SceneFile& file);
// Passes over a CR and, when one follows, its LF.
void SkipLineBreak(SceneFile& file);

}  // namespace rip
