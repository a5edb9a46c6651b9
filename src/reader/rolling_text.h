// The programmer's notes rolling through the reader frame's text area until a key.
#pragma once

namespace reader {

// One white pass of the 43 lines, then the lines again in the drifting colour until any
// key, which is consumed. Expects the reader frame on the screen.
void ShowScrollText();

}  // namespace reader
