#include "textscreen/screens.h"

#include <cstring>

#include "machine/video.h"

namespace textscreen {

void ShowScreenImage(const TextScreenImage& image) {
  std::memcpy(machine::video::TextMemory(), image, sizeof(TextScreenImage));
}

}  // namespace textscreen
