// Xvfb started on a display of its choosing (-displayfd), pictures through xwd, windows
// through xdotool.
#include "harness/x_display.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "harness/process.h"

namespace harness {
namespace {

// Bytes at to at + 3 must exist; the caller checks the size. 00 00 01 02 gives 258.
uint32_t BigEndian(const std::string& bytes, size_t at) {
  return uint32_t{static_cast<uint8_t>(bytes[at])} << 24 |
         uint32_t{static_cast<uint8_t>(bytes[at + 1])} << 16 |
         uint32_t{static_cast<uint8_t>(bytes[at + 2])} << 8 | static_cast<uint8_t>(bytes[at + 3]);
}

// Takes the number after the first "NAME=" in the text. A missing name gives -1, and atoi stops at
// the line's end: "WIDTH=640" followed by a newline gives 640.
int ShellValue(const std::string& text, const std::string& name) {
  const size_t at = text.find(name + "=");
  return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + name.size() + 1);
}

}  // namespace

std::string MissingXTools() {
  std::string missing;
  for (const char* tool : {"Xvfb", "xwd", "xdotool"}) {
    if (!HaveTool(tool)) missing += (missing.empty() ? "" : ", ") + std::string(tool);
  }
  return missing;
}

// When the pipe or the server fails, name_ stays empty; Shot, Xdotool and FindWindow check for
// that and report failure without running a tool.
XDisplay::XDisplay(int width, int height) {
  // The server picks a free display and names it on the pipe once it takes clients.
  int names[2];
  if (pipe(names) != 0) return;
  server_ = std::make_unique<Background>(
      std::vector<std::string>{"Xvfb", "-displayfd", "1", "-screen", "0",
                               std::to_string(width) + "x" + std::to_string(height) + "x24",
                               // An X server resets when its last client goes, and
                               // refuses the next for a moment: tests connect and go.
                               "-noreset", "-nolisten", "tcp"},
      std::vector<std::string>{}, ".", names[1]);
  // With this copy of the write end open, a server that dies early would not show as end of file,
  // and the loop below would sit out its timeout.
  close(names[1]);
  std::string number;
  // Up to ten seconds are allowed for each byte, and the newline ends the number: "99" and a
  // newline make the display ":99".
  pollfd fd{names[0], POLLIN, 0};
  char c;
  while (poll(&fd, 1, 10000) > 0 && read(names[0], &c, 1) == 1 && c != '\n') number += c;
  close(names[0]);
  if (number.empty()) return;
  name_ = ":" + number;
  // Process id and display number together keep the pictures of tests running side by side apart.
  shotPath_ = (std::filesystem::temp_directory_path() /
               ("qdr-shot-" + std::to_string(getpid()) + "-" + number + ".xwd"))
                  .string();
}

XDisplay::~XDisplay() {
  std::error_code ec;
  if (!shotPath_.empty()) std::filesystem::remove(shotPath_, ec);
}

std::vector<std::string> XDisplay::Environment() const {
  return {"DISPLAY=" + name_, "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="};
}

// An empty window name takes the whole root window. Each shot of this display overwrites the same
// file, so shots have to be taken one after another.
std::optional<frontend::Image> XDisplay::Shot(const std::string& windowName) const {
  std::vector<std::string> argv = {"xwd", "-silent", "-out", shotPath_};
  if (windowName.empty()) {
    argv.push_back("-root");
  } else {
    argv.insert(argv.end(), {"-name", windowName});
  }
  if (name_.empty() || RunTool(argv, Environment()) != 0) return std::nullopt;
  return ReadXwd(shotPath_);
}

bool XDisplay::Xdotool(const std::vector<std::string>& args) const {
  std::vector<std::string> argv = {"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  return !name_.empty() && RunTool(argv, Environment()) == 0;
}

// The window may not be up yet when a test asks, so a failed search is repeated, with pauses that
// add up to 5 seconds over 100 attempts.
bool XDisplay::Focus(const std::string& windowClass) const {
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (Xdotool({"search", "--onlyvisible", "--limit", "1", "--class", windowClass, "windowfocus",
                 "--sync"}))
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

std::optional<ScreenRect> XDisplay::FindWindow(const std::string& windowClass, int limitMs) const {
  if (name_.empty()) return std::nullopt;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  // The search comes before the clock is checked, so a limit of 0 still looks once.
  do {
    const std::string shell =
        CommandOutput("DISPLAY=" + name_ + " xdotool search --onlyvisible --limit 1 --class '" +
                      windowClass + "' getwindowgeometry --shell 2>/dev/null");
    const int width = ShellValue(shell, "WIDTH"), height = ShellValue(shell, "HEIGHT");
    // A failed command gives an empty text and so -1 for both, which counts as not found yet.
    if (width > 0 && height > 0) {
      return ScreenRect{ShellValue(shell, "X"), ShellValue(shell, "Y"), width, height};
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (std::chrono::steady_clock::now() < end);
  return std::nullopt;
}

// Reads the header's 32-bit words at their fixed offsets; the first 100 bytes hold them all, hence
// the size check. Files that are too short or of another pixel layout give nullopt.
std::optional<frontend::Image> ReadXwd(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  if (bytes.size() < 100) return std::nullopt;
  const uint32_t headerSize = BigEndian(bytes, 0), format = BigEndian(bytes, 8);
  const uint32_t width = BigEndian(bytes, 16), height = BigEndian(bytes, 20);
  const uint32_t byteOrder = BigEndian(bytes, 28), bitsPerPixel = BigEndian(bytes, 44);
  const uint32_t bytesPerLine = BigEndian(bytes, 48), colours = BigEndian(bytes, 76);
  // The pixels follow the header, whose size includes the window's name, and a colour map of 12
  // bytes an entry: a header of 108 with 256 colours puts them at 108 + 3072 = 3180.
  const size_t start = headerSize + size_t{colours} * 12;
  // With GLX clients about, the server may hand out 24-bit pixels, packed.
  const uint32_t pixelBytes = bitsPerPixel / 8;
  // Only whole-pixel (ZPixmap) images with the least significant byte first are taken, because the
  // loop below relies on blue, green, red in that order.
  if (format != 2 || (pixelBytes != 3 && pixelBytes != 4) || byteOrder != 0 ||
      bytesPerLine < width * pixelBytes || bytes.size() < start + size_t{bytesPerLine} * height)
    return std::nullopt;
  frontend::Image image;
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.pixels.resize(size_t{width} * height);
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  for (uint32_t y = 0; y < height; ++y) {
    // Lines are stepped by their stored length, which can include padding: 5 pixels of 3 bytes
    // take 15 and may be stored in 16.
    const uint8_t* pixel = data + start + size_t{y} * bytesPerLine;
    uint32_t* out = &image.pixels[size_t{y} * width];
    for (uint32_t x = 0; x < width; ++x, pixel += pixelBytes)
      out[x] = 0xFF000000u | uint32_t{pixel[2]} << 16 | uint32_t{pixel[1]} << 8 | pixel[0];
  }
  return image;
}

// Counts the pixels with a channel above the threshold for each column and each row, then spans
// the box between the first and last that reach atLeast, so that a few stray pixels do not stretch
// it. The result is in the coordinates of the whole image.
ScreenRect NonBlackBox(const frontend::Image& image, ScreenRect within, int threshold,
                       int atLeast) {
  // Clips the area to the image, with x1 and y1 exclusive: x = -5 and width 20 leave columns 0 to
  // 14.
  const int x0 = std::max(0, within.x), x1 = std::min(image.width, within.x + within.width);
  const int y0 = std::max(0, within.y), y1 = std::min(image.height, within.y + within.height);
  if (x1 <= x0 || y1 <= y0) return ScreenRect{};
  std::vector<int> columns(x1 - x0), rows(y1 - y0);
  const uint32_t limit = static_cast<uint32_t>(threshold);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const uint32_t c = image.At(x, y);
      if (((c >> 16) & 0xFF) > limit || ((c >> 8) & 0xFF) > limit || (c & 0xFF) > limit) {
        ++columns[x - x0];
        ++rows[y - y0];
      }
    }
  }
  const auto first = [atLeast](const std::vector<int>& counts) {
    for (size_t i = 0; i < counts.size(); ++i)
      if (counts[i] >= atLeast) return static_cast<int>(i);
    return -1;
  };
  const auto last = [atLeast](const std::vector<int>& counts) {
    // The test comes before the decrement, so the unsigned index ends at 0 without wrapping.
    for (size_t i = counts.size(); i-- > 0;)
      if (counts[i] >= atLeast) return static_cast<int>(i);
    return -1;
  };
  const int left = first(columns), top = first(rows);
  // Both are checked because one can fail alone: a vertical line one pixel wide and 10 high, with
  // atLeast 2, gives a column but no row. Where a first is found, a last exists too.
  if (left < 0 || top < 0) return ScreenRect{};
  // Both ends belong to the box, hence the + 1: columns 3 to 7 are 5 wide.
  return ScreenRect{x0 + left, y0 + top, last(columns) - left + 1, last(rows) - top + 1};
}

}  // namespace harness
