// The picture viewer: its command line ends with the word of its program file,
// its first argument names the picture.
#include "machine/programs/viewer.h"

#include <string>
#include <vector>

#include "machine/dos.h"
#include "machine/exec.h"
#include "machine/keyboard.h"
#include "machine/programs/programs.h"
#include "machine/teletype.h"
#include "machine/video.h"

namespace machine::programs {
namespace {

constexpr uint32_t Pixels = 320 * 200;
constexpr uint32_t HeaderBytes = 128, PaletteBytes = 769;

enum Result { Shown = 0, WrongCaller = 1, NoPicture = 2, BadPicture = 3, NoMemory = 4 };

int Fail(const std::string& message, int code) {
  video::SetMode(video::ModeText);
  video::SetCursorPosition(0, 0);
  video::Teletype(message + "\r\n");
  keyboard::Read();
  return code;
}

uint16_t Word(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  size_t i = 0;
  while ((i = text.find_first_not_of(" \t", i)) != std::string::npos) {
    const size_t end = text.find_first_of(" \t", i);
    words.push_back(text.substr(i, end - i));
    i = end;
  }
  return words;
}

}  // namespace

bool DecodePcx(const uint8_t* file, uint32_t size, uint8_t* pixels, uint8_t* palette) {
  if (size < HeaderBytes + PaletteBytes) return false;
  if (file[0] != 0x0A || file[1] != 5 || file[2] != 1 || file[3] != 8 || file[65] != 1) {
    return false;
  }
  const int width = Word(file + 8) - Word(file + 4) + 1;
  const int height = Word(file + 10) - Word(file + 6) + 1;
  const uint32_t bytesPerLine = Word(file + 66);
  if (width != 320 || height != 200 || bytesPerLine < 320 || bytesPerLine > 330) return false;
  if (file[size - PaletteBytes] != 0x0C) return false;
  const uint8_t* data = file + HeaderBytes;
  const uint8_t* end = file + size - PaletteBytes;
  // Runs may carry on into the next line; the padding of each line is dropped.
  uint32_t produced = 0;
  const uint32_t total = bytesPerLine * 200;
  while (produced < total) {
    if (data == end) return false;
    uint32_t count = 1;
    uint8_t value = *data++;
    if ((value & 0xC0) == 0xC0) {
      if (data == end) return false;
      count = value & 0x3F;
      value = *data++;
    }
    for (uint32_t k = 0; k < count && produced < total; ++k, ++produced) {
      const uint32_t x = produced % bytesPerLine;
      if (x < 320) pixels[produced / bytesPerLine * 320 + x] = value;
    }
  }
  for (int k = 0; k < 768; ++k) palette[k] = file[size - 768 + k];
  return true;
}

int ViewPicture(std::string_view name, uint8_t* work, uint32_t workBytes) {
  const std::string shown(name);
  if (workBytes < MaxPictureFileBytes + Pixels)
    return Fail("Not enough memory for the picture.", NoMemory);
  dos::Handle handle = 0;
  if (uint16_t e = dos::Open(name, dos::ReadAccess, &handle)) {
    return Fail(e == dos::FileNotFound || e == dos::PathNotFound
                    ? "Picture not found: " + shown
                    : "Cannot open the picture " + shown + " (DOS error " + std::to_string(e) + ")",
                NoPicture);
  }
  uint8_t* file = work;
  uint8_t* pixels = work + MaxPictureFileBytes;
  uint32_t size = 0;
  const uint16_t e = dos::Read(handle, file, MaxPictureFileBytes, &size);
  uint32_t more = 0;
  uint8_t probe = 0;
  if (!e && size == MaxPictureFileBytes) dos::Read(handle, &probe, 1, &more);
  dos::Close(handle);
  if (e) return Fail("Cannot read the picture " + shown, NoPicture);
  uint8_t palette[768];
  if (more != 0 || !DecodePcx(file, size, pixels, palette)) {
    return Fail("Not a 320x200 256-colour PCX picture: " + shown, BadPicture);
  }
  video::SetMode(video::ModeVga256);
  std::copy(pixels, pixels + Pixels, video::LinearMemory());
  uint8_t dac[768];
  for (int k = 0; k < 768; ++k) dac[k] = static_cast<uint8_t>(palette[k] >> 2);
  video::WriteDac(0, dac, 256);
  keyboard::Read();
  video::SetMode(video::ModeText);
  return Shown;
}

int PictureViewer(const Context& context) {
  const std::vector<std::string> words = Words(CommandTail(context.psp));
  if (context.parameter.empty() || words.size() < 2 || words.back() != context.parameter) {
    return Fail("This picture viewer is started by the Quandrelle reader only.", WrongCaller);
  }
  // The block holds the prefix, then the file and the pixels.
  const uint32_t bytes = BlockBytes(context.psp);
  const int code =
      ViewPicture(words.front(), Block(context.psp) + 256, bytes > 256 ? bytes - 256 : 0);
  dos::Terminate(static_cast<uint8_t>(code));  // back to the interpreter, as DOS programs end
}

}  // namespace machine::programs
