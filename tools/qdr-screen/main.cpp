// qdr-screen FILE.bin -o FILE.png
// Shows a 4000-byte text screen image the way the reader shows it (blinking off, the default
// palette) and writes what the monitor would display as a PNG.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frontend/png.h"
#include "frontend/raster.h"
#include "machine/video.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: qdr-screen FILE.bin -o FILE.png\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string input, output;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-o" && i + 1 < argc) {
      output = argv[++i];
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage();
    } else if (input.empty()) {
      input = arg;
    } else {
      return Usage();
    }
  }
  if (input.empty() || output.empty()) return Usage();

  std::ifstream in(input, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "qdr-screen: cannot read %s\n", input.c_str());
    return 1;
  }
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  if (bytes.size() != 4000) {
    std::fprintf(stderr, "qdr-screen: %s has %zu bytes, a screen image has 4000\n", input.c_str(),
                 bytes.size());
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
  if (!frontend::WritePng(output, image, &error)) {
    std::fprintf(stderr, "qdr-screen: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
