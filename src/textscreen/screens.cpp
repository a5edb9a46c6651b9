// Showing the built-in screen images.
#include "textscreen/screens.h"

#include <cstring>

#include "machine/video.h"
#include "textscreen/textscreen.h"

namespace textscreen {

void ShowScreenImage(const TextScreenImage& image) {
  // The images use attribute bit 7 for bright backgrounds, never for blinking.
  SetBlinking(false);
  std::memcpy(machine::video::TextMemory(), image, sizeof(TextScreenImage));
}

}  // namespace textscreen
