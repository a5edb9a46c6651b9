// Showing one of the pictures with its picture viewer.
#pragma once

namespace launch {

// Runs the viewer on the picture of Artwork item 1 or 2. On return a text screen is exactly
// as before; in a RIP interface the scene has been drawn again (TextModeActive false) and
// the caller draws its menu over it.
void LaunchArtworkViewer(int item);

}  // namespace launch
