// The arrows' step through a list of entries, the same in the chooser and both menus.
#pragma once

#include "textscreen/textscreen.h"

namespace shell {

// The entry of 1..count the key moves the highlight to from `current`: Up and Left the
// previous one, Down and Right the next, wrapping around at either end. Any other key
// leaves it where it is.
int StepHighlight(int current, int count, textscreen::KeyCode key);

}  // namespace shell
