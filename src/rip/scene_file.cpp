// Reading a scene forwards, a byte at a time, from DOS reads or from memory.
#include "rip/scene_file.h"

#include "machine/machine.h"

namespace rip {

namespace dos = machine::dos;

void OpenSceneFile(SceneFile& file, std::string_view name) {
  file.open = false;
  file.physicalEnd = false;
  // The pointer refers to this object's own buffer, so a copied SceneFile would still read the
  // original's bytes.
  file.bytes = file.buffer.data();
  file.position = file.length = file.bufferStart = 0;
  uint16_t error = dos::Open(name, dos::ReadAccess, &file.handle);
  if (error != dos::Ok) machine::RunError(error);
  file.open = true;
}

void OpenSceneText(SceneFile& file, std::string_view text) {
  file.open = false;
  // Set from the start so that Fill stops at the text's end; with `open` left false,
  // CloseSceneFile has nothing to close.
  file.physicalEnd = true;
  file.bytes = reinterpret_cast<const uint8_t*>(text.data());
  file.position = file.bufferStart = 0;
  file.length = static_cast<uint32_t>(text.size());
}

void CloseSceneFile(SceneFile& file) {
  if (!file.open) return;
  file.open = false;
  uint16_t error = dos::Close(file.handle);
  if (error != dos::Ok) machine::RunError(error);
}

// Makes sure a byte is buffered unless the file is used up; false at the physical end.
static bool Fill(SceneFile& file) {
  if (file.position < file.length) return true;
  if (file.physicalEnd || !file.open) return false;
  uint32_t done = 0;
  uint16_t error = dos::Read(file.handle, file.buffer.data(), file.buffer.size(), &done);
  if (error != dos::Ok) machine::RunError(error);
  // Uses the old length before it is replaced, which keeps SceneOffset continuous: after a full
  // first buffer the next byte is at 4096 + 0.
  file.bufferStart += file.length;
  file.position = 0;
  file.length = done;
  if (done == 0) file.physicalEnd = true;
  return done > 0;
}

static char PeekChar(SceneFile& file) {
  return Fill(file) ? static_cast<char>(file.bytes[file.position]) : CtrlZ;
}

char ReadFileChar(SceneFile& file) {
  char c = PeekChar(file);
  if (c != CtrlZ) file.position++;
  return c;
}

bool SceneEof(SceneFile& file) {
  return PeekChar(file) == CtrlZ;
}

bool SceneEoln(SceneFile& file) {
  char c = PeekChar(file);
  return c == '\r' || c == CtrlZ;
}

// SceneEoln has just peeked, so a byte is buffered whenever position advances; a lone LF does not
// end the line.
void SkipRestOfLine(SceneFile& file) {
  while (!SceneEoln(file)) file.position++;
}

void SkipLineBreak(SceneFile& file) {
  if (PeekChar(file) != '\r') return;
  file.position++;
  // This second peek can refill the buffer, so a CR and LF split across two reads are still taken
  // together.
  if (PeekChar(file) == '\n') file.position++;
}

}  // namespace rip
