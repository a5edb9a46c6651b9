// qdr-screen FILE.bin [-o FILE.png] [--info]
// Shows a 4000-byte text screen image the way the reader shows it (blinking off, the default
// palette) and writes what the monitor would display as a PNG. An image with a SAUCE record
// (as art editors save them) is shown as the record asks: iCE colours or blinking, 8 or 9
// dots a character.
#include <cstdio>
#include <string>

#include "frontend/png.h"
#include "machine/host/files.h"
#include "machine/host/printable.h"
#include "sauce/sauce.h"
#include "screen_image.h"

namespace {

const char Usage[] =
    "usage: qdr-screen FILE.bin [-o FILE.png] [--info]\n"
    "Draws a 4000-byte text screen image (80x25 character and attribute pairs) as the\n"
    "reader shows it. With a SAUCE record after the cells, its iCE colours and letter\n"
    "spacing are followed; --info prints its title, author and group. Exit status: 0 done,\n"
    "1 not a screen image, 2 a wrong command line or a file that cannot be read or written.\n";

int Fail(const std::string& message, int status = 2) {
  std::fprintf(stderr, "qdr-screen: %s\n", machine::host::Printable(message).c_str());
  return status;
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

  const machine::Loaded<std::string> bytes = machine::host::ReadInput(input);
  if (!bytes) return Fail(input + " " + bytes.error);
  const machine::Loaded<sauce::Screen> screen = sauce::ReadScreen(*bytes);
  if (!screen) return Fail(input + " " + screen.error, 1);
  // The record's texts come as glyphs; only the name could hold a control.
  if (info)
    std::fputs(qdrscreen::ScreenInfo(*screen, machine::host::Printable(input)).c_str(), stdout);
  if (output.empty()) return 0;
  std::string error;
  if (!frontend::WritePng(output, qdrscreen::ScreenPicture(*screen), &error)) return Fail(error);
  return 0;
}
