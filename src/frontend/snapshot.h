// Snapshots of what the display shows: NNNN.png, NNNN.txt and (text mode) NNNN.attr.
#pragma once

#include <filesystem>
#include <string>

#include "machine/video.h"

namespace frontend {

// The 25 text rows as UTF-8 lines, or "graphics WxH" in a graphics mode.
std::string DisplayText(const machine::video::State& state);
// 25 lines of 80 two-digit hex attributes (text mode only).
std::string DisplayAttributes(const machine::video::State& state);
// Writes DIR/NNNN.png (at the monitor's 4:3 in graphics modes), .txt and .attr; false with `error`
// when a file cannot be written.
bool WriteSnapshot(const std::filesystem::path& dir, int number, const machine::video::State& state,
                   uint64_t frame, std::string* error);

}  // namespace frontend
