// The artwork launch. Not there yet: an Artwork item does nothing.
#include "launch/artwork.h"

namespace launch {

void LaunchArtworkViewer(int) {}

}  // namespace launch
