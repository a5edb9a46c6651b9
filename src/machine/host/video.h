// The adapter as hosts set it up: a fresh one for a tool or test that draws without a run.
#pragma once

namespace machine::video {

// Power-on state: text mode 3 with its defaults, memory cleared.
void Reset();

}  // namespace machine::video
