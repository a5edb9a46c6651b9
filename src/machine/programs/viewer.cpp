// The picture viewer: its command line ends with the word of its program file,
// its first argument names the picture.
#include "machine/programs/viewer.h"

#include <string>
#include <vector>

#include "machine/dos.h"
#include "machine/exec.h"
#include "machine/keyboard.h"
#include "machine/pcx.h"
#include "machine/programs/programs.h"
#include "machine/teletype.h"
#include "machine/video.h"

namespace machine::programs {
namespace {

// Control runs from PictureViewer, which checks the command line, through ViewPicture, which reads
// the file into the program's own block, to ShowPicture, which decodes and displays it. Refusals
// go through Fail, which returns to text mode, prints one line and waits for a key. The result
// code travels back up the same way and, once the command line is accepted, becomes the program's
// return code.
constexpr uint32_t Pixels = 320 * 200;

enum Result { Shown = 0, WrongCaller = 1, NoPicture = 2, BadPicture = 3, NoMemory = 4 };

int Fail(const std::string& message, int code) {
  video::SetMode(video::ModeText);
  video::SetCursorPosition(0, 0);
  video::Teletype(message + "\r\n");
  keyboard::Read();
  return code;
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  size_t i = 0;
  while ((i = text.find_first_not_of(" \t", i)) != std::string::npos) {
    const size_t end = text.find_first_of(" \t", i);
    words.push_back(text.substr(i, end - i));
    // At the last word end is npos: substr stops at the end of the text, and the next search from
    // npos finds nothing and ends the loop.
    i = end;
  }
  return words;
}

}  // namespace

int ShowPicture(std::string_view file, std::string_view name) {
  const Loaded<PcxPicture> picture = ReadPcx(file);
  if (!picture)
    return Fail("Not a 320x200 256-colour PCX picture: " + std::string(name), BadPicture);
  // The mode set clears the pixels and loads the default DAC, so both copies must follow it.
  video::SetMode(video::ModeVga256);
  std::copy(picture->pixels.begin(), picture->pixels.end(), video::LinearMemory());
  uint8_t dac[768];
  // The DAC keeps 6 bits a colour, so 255 becomes 63; unshifted, WriteDac's mask would turn 64
  // into 0.
  for (int k = 0; k < 768; ++k) dac[k] = static_cast<uint8_t>(picture->palette[k] >> 2);
  video::WriteDac(0, dac, 256);
  keyboard::Read();
  video::SetMode(video::ModeText);
  return Shown;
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
  // The file goes whole into the block, with a byte more to tell a file too large.
  uint32_t size = 0;
  const uint16_t e = dos::Read(handle, work, MaxPictureFileBytes, &size);
  uint32_t more = 0;
  uint8_t probe = 0;
  // Only a full buffer needs the probe: a file of exactly MaxPictureFileBytes leaves more at 0 and
  // passes.
  if (!e && size == MaxPictureFileBytes) dos::Read(handle, &probe, 1, &more);
  dos::Close(handle);
  if (e) return Fail("Cannot read the picture " + shown, NoPicture);
  if (more != 0) return Fail("Not a 320x200 256-colour PCX picture: " + shown, BadPicture);
  return ShowPicture(std::string_view(reinterpret_cast<const char*>(work), size), name);
}

int PictureViewer(const Context& context) {
  const std::vector<std::string> words = Words(CommandTail(context.psp));
  // Two words at least, so that one word cannot serve as both picture and password.
  if (context.parameter.empty() || words.size() < 2 || words.back() != context.parameter) {
    return Fail("This picture viewer is started by the Quandrelle reader only.", WrongCaller);
  }
  // The block holds the prefix, then the file and the pixels.
  const uint32_t bytes = BlockBytes(context.psp);
  // The first 256 bytes are the prefix; a smaller block gives 0, not a wrapped size, and ends in
  // NoMemory.
  const int code =
      ViewPicture(words.front(), Block(context.psp) + 256, bytes > 256 ? bytes - 256 : 0);
  dos::Terminate(static_cast<uint8_t>(code));  // back to the interpreter, as DOS programs end
}

}  // namespace machine::programs
