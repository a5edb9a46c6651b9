/*
 * Compares and copies just the registers, colours, cursor position and memory bytes that
 * ShownBytes counts for the state's mode. SameShown checks the two colour tables and leaves the
 * rest to SameLayout, while CopyShown copies the same set.
 */
#include "frontend/shown_state.h"

#include <cstring>

#include "frontend/monitor.h"

namespace frontend {
namespace {

using machine::video::State;

// The memory of the state's mode; planes come one after the other.
const uint8_t* Memory(const State& s) {
  if (s.mode == machine::video::ModeEga) return s.planes[0].data();
  if (s.mode == machine::video::ModeVga256) return s.linear.data();
  return s.text.data();
}

}  // namespace

bool SameLayout(const State& a, const State& b) {
  if (a.mode != b.mode || a.crtc != b.crtc || a.modeControl != b.modeControl ||
      a.cursorRow != b.cursorRow || a.cursorColumn != b.cursorColumn)
    return false;
  // The modes are equal by now, so one size and one choice of memory serve both states.
  const size_t bytes = ShownBytes(a);
  if (a.mode != machine::video::ModeEga) return std::memcmp(Memory(a), Memory(b), bytes) == 0;
  // The size counts bytes in each plane, not in all four together.
  for (int p = 0; p < 4; ++p)
    if (std::memcmp(a.planes[p].data(), b.planes[p].data(), bytes) != 0) return false;
  return true;
}

bool SameShown(const State& a, const State& b) {
  return a.attributePalette == b.attributePalette && a.dac == b.dac && SameLayout(a, b);
}

void CopyShown(const State& from, State& to) {
  // The mode must be set before Memory(to) below, which picks the destination buffer by it.
  to.mode = from.mode;
  to.crtc = from.crtc;
  to.attributePalette = from.attributePalette;
  to.modeControl = from.modeControl;
  to.dac = from.dac;
  to.cursorRow = from.cursorRow;
  to.cursorColumn = from.cursorColumn;
  const size_t bytes = ShownBytes(from);
  if (from.mode != machine::video::ModeEga) {
    std::memcpy(const_cast<uint8_t*>(Memory(to)), Memory(from), bytes);
    return;
  }
  for (int p = 0; p < 4; ++p) std::memcpy(to.planes[p].data(), from.planes[p].data(), bytes);
}

}  // namespace frontend
