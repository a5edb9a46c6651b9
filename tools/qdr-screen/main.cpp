// qdr-screen FILE.bin -o FILE.png
// Shows a 4000-byte text screen image the way the reader shows it (blinking off, the default
// palette) and writes what the monitor would display as a PNG.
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
#include "machine/host/video.h"
#include "machine/video.h"

namespace {

constexpr std::size_t ImageBytes = 4000;

const char Usage[] =
    "usage: qdr-screen FILE.bin -o FILE.png\n"
    "Draws a 4000-byte text screen image (80x25 character and attribute pairs) as the\n"
    "reader shows it. Exit status: 0 done, 1 not a screen image, 2 a wrong command line or\n"
    "a file that cannot be read or written.\n";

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
  bytes.resize(ImageBytes + 1);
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
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(Usage, stdout);
      return 0;
    } else if (arg == "--version") {
      std::printf("qdr-screen %s\n", QDR_VERSION);
      return 0;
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
  if (input.empty() || output.empty()) {
    std::fputs(Usage, stderr);
    return 2;
  }

  std::vector<char> bytes;
  std::string why;
  if (!ReadImage(input, bytes, why)) return Fail(input + " " + why);
  if (bytes.size() != ImageBytes) {
    Fail(input +
         (bytes.size() > ImageBytes ? " has more than 4000 bytes"
                                    : " has " + std::to_string(bytes.size()) + " bytes") +
         "; a screen image has 4000");
    return 1;
  }

  machine::video::Reset();
  machine::video::State& state = machine::video::Current();
  std::memcpy(state.text.data(), bytes.data(), bytes.size());
  state.modeControl &= static_cast<uint8_t>(~0x08);  // bright backgrounds, as the reader shows them
  state.crtc[0x0A] |= 0x20;                          // no cursor in the picture

  frontend::Image image;
  frontend::RenderDisplay(state, 0, image);
  std::string error;
  if (!frontend::WritePng(output, image, &error)) return Fail(error);
  return 0;
}
