// The part of the display state a picture is made of, compared and copied without the rest
// (a text screen is 4000 bytes of a 360 KB state).
#pragma once

#include "machine/video.h"

namespace frontend {

// The same picture at the same display frame.
bool SameShown(const machine::video::State& a, const machine::video::State& b);
// The same colour index at every pixel: at most the attribute palette and the DAC differ.
bool SameLayout(const machine::video::State& a, const machine::video::State& b);
// Copies what SameShown compares; the rest of `to` is left as it was.
void CopyShown(const machine::video::State& from, machine::video::State& to);

}  // namespace frontend
