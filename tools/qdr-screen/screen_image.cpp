// A screen image drawn as the monitor shows it, and its record described.
#include "screen_image.h"

#include <cstring>

#include "machine/font/cp437.h"
#include "machine/host/video.h"
#include "machine/video.h"

namespace qdrscreen {

frontend::Image ScreenPicture(const sauce::Screen& screen) {
  machine::video::Reset();
  machine::video::State& state = machine::video::Current();
  std::memcpy(state.text.data(), screen.cells.data(), screen.cells.size());
  // Bright backgrounds as the reader shows them, unless a record asks for blinking (the
  // picture then shows the characters as a blink starts).
  const bool blinking = screen.record && !screen.record->IceColours();
  if (!blinking) state.modeControl &= static_cast<uint8_t>(~0x08);
  state.crtc[0x0A] |= 0x20;  // no cursor in the picture

  frontend::Image image;
  frontend::RenderDisplay(state, 0, image);
  if (!screen.record || screen.record->LetterSpacing() != 8) return image;
  // Eight dots a character: the ninth column of every cell is not there.
  frontend::Image narrow;
  narrow.width = 640;
  narrow.height = image.height;
  narrow.pixels.reserve(static_cast<std::size_t>(narrow.width) * narrow.height);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (x % 9 != 8) narrow.pixels.push_back(image.At(x, y));
  return narrow;
}

std::string ScreenInfo(const sauce::Screen& screen, std::string_view name) {
  if (!screen.record) return std::string(name) + ": no SAUCE record\n";
  using machine::font::Cp437ToUtf8;
  const sauce::Record& r = *screen.record;
  std::string info = "title: " + Cp437ToUtf8(r.title) + "\nauthor: " + Cp437ToUtf8(r.author) +
                     "\ngroup: " + Cp437ToUtf8(r.group) + "\n";
  // The file's own structure found the cells; the record's size only checks it.
  if (r.fileSize != 0 && r.fileSize != sauce::ScreenBytes)
    info += "note: the record gives the art " + std::to_string(r.fileSize) +
            " bytes; the cells are " + std::to_string(sauce::ScreenBytes) + "\n";
  return info;
}

}  // namespace qdrscreen
