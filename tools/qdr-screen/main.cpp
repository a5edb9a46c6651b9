// qdr-screen FILE.bin [-o FILE.png] [--info]
// Shows a 4000-byte text screen image the way the reader shows it (blinking off, the default
// palette) and writes what the monitor would display as a PNG. An image with a SAUCE record
// (as art editors save them) is shown as the record asks: iCE colours or blinking, 8 or 9
// dots a character.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/monitor.h"
#include "frontend/png.h"
#include "machine/font/cp437.h"
#include "machine/host/video.h"
#include "machine/video.h"
#include "sauce/sauce.h"

namespace {

// A screen, its comment block at the most and its record.
constexpr std::size_t MostBytes =
    sauce::ScreenBytes + 1 + 5 + 255 * sauce::CommentLineBytes + sauce::RecordBytes;

const char Usage[] =
    "usage: qdr-screen FILE.bin [-o FILE.png] [--info]\n"
    "Draws a 4000-byte text screen image (80x25 character and attribute pairs) as the\n"
    "reader shows it. With a SAUCE record after the cells, its iCE colours and letter\n"
    "spacing are followed; --info prints its title, author and group. Exit status: 0 done,\n"
    "1 not a screen image, 2 a wrong command line or a file that cannot be read or written.\n";

int Fail(const std::string& message) {
  std::fprintf(stderr, "qdr-screen: %s\n", message.c_str());
  return 2;
}

// Reads at most one byte more than an image has, from a regular file only.
bool ReadImage(const std::string& path, std::vector<char>& bytes, std::string& why) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    why = errno == ENOENT ? "does not exist" : std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = S_ISDIR(st.st_mode) ? "is a directory, not a file" : "is not a regular file";
    ::close(fd);
    return false;
  }
  bytes.resize(MostBytes + 1);
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bytes.resize(got);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string input, output;
  bool info = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(Usage, stdout);
      return 0;
    } else if (arg == "--version") {
      std::printf("qdr-screen %s\n", QDR_VERSION);
      return 0;
    } else if (arg == "--info") {
      info = true;
    } else if (arg == "-o") {
      if (i + 1 >= argc) return Fail("-o needs a value");
      output = argv[++i];
    } else if (!arg.empty() && arg[0] == '-') {
      return Fail("unknown option \"" + arg + "\"; see qdr-screen --help");
    } else if (input.empty()) {
      input = arg;
    } else {
      return Fail("one screen image at a time; see qdr-screen --help");
    }
  }
  if (input.empty() || (output.empty() && !info)) {
    std::fputs(Usage, stderr);
    return 2;
  }

  std::vector<char> bytes;
  std::string why;
  if (!ReadImage(input, bytes, why)) return Fail(input + " " + why);
  if (bytes.size() > MostBytes) {
    Fail(input + " has more bytes than a screen image with a SAUCE record");
    return 1;
  }
  sauce::Screen screen;
  if (!sauce::ReadScreen(std::string_view(bytes.data(), bytes.size()), screen, why)) {
    Fail(input + " " + why);
    return 1;
  }
  if (info) {
    if (!screen.record) {
      std::printf("%s: no SAUCE record\n", input.c_str());
    } else {
      using machine::font::Cp437ToUtf8;
      std::printf("title: %s\nauthor: %s\ngroup: %s\n", Cp437ToUtf8(screen.record->title).c_str(),
                  Cp437ToUtf8(screen.record->author).c_str(),
                  Cp437ToUtf8(screen.record->group).c_str());
      // The file's own structure found the cells; the record's size only checks it.
      if (screen.record->fileSize != 0 && screen.record->fileSize != sauce::ScreenBytes)
        std::printf("note: the record gives the art %u bytes; the cells are %zu\n",
                    screen.record->fileSize, sauce::ScreenBytes);
    }
  }
  if (output.empty()) return 0;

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
  if (screen.record && screen.record->LetterSpacing() == 8) {
    // Eight dots a character: the ninth column of every cell is not there.
    frontend::Image narrow;
    narrow.width = 640;
    narrow.height = image.height;
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x)
        if (x % 9 != 8) narrow.pixels.push_back(image.At(x, y));
    image = std::move(narrow);
  }
  std::string error;
  if (!frontend::WritePng(output, image, &error)) return Fail(error);
  return 0;
}
