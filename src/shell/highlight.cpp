// The arrows' wrap-around step.
#include "shell/highlight.h"

namespace shell {

// Steps a highlight numbered from 1, wrapping only at the exact ends, so current must already lie
// within 1..count.
int StepHighlight(int current, int count, textscreen::KeyCode key) {
  if (key == textscreen::KeyUp || key == textscreen::KeyLeft) {
    return current == 1 ? count : current - 1;
  }
  if (key == textscreen::KeyDown || key == textscreen::KeyRight) {
    return current == count ? 1 : current + 1;
  }
  return current;
}

}  // namespace shell
