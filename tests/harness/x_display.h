// A private X server (Xvfb) for a test, on a display it picks itself, and pictures of its
// screen as xwd takes them.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontend/monitor.h"
#include "harness/background.h"

namespace harness {

struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
};

// What of Xvfb, xwd and xdotool is not installed ("" when all are).
std::string MissingXTools();

class XDisplay {
 public:
  // Starts Xvfb with one screen of `width` x `height` at 24 bits; Name() is empty when it did
  // not start.
  XDisplay(int width, int height);
  ~XDisplay();
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  const std::string& Name() const { return name_; }  // ":N"
  // The environment of a client of this server: DISPLAY, and no Wayland or chosen SDL driver.
  std::vector<std::string> Environment() const;
  // The whole screen, or one window by its name; nullopt when xwd could not take it.
  std::optional<frontend::Image> Shot(const std::string& windowName = "") const;
  // Runs `xdotool ARGS...` on this display; true when it succeeded.
  bool Xdotool(const std::vector<std::string>& args) const;
  // Gives the keyboard to the first shown window of this class (retried while it is being
  // mapped); keys then go to it through the server's input (`xdotool key`), which every
  // client takes, unlike events sent to a window.
  bool Focus(const std::string& windowClass) const;
  // Where the first shown window of this class is, once it shows (within `limitMs`).
  std::optional<ScreenRect> FindWindow(const std::string& windowClass, int limitMs = 20000) const;

 private:
  std::unique_ptr<Background> server_;
  std::string name_, shotPath_;
};

// A 24-bit or 32-bit ZPixmap XWD file as an image; nullopt for anything else.
std::optional<frontend::Image> ReadXwd(const std::string& path);

// The bounding box of the rows and columns of `image` inside `within` that have `atLeast`
// pixels not black (a channel above `threshold`); width 0 when there are none.
ScreenRect NonBlackBox(const frontend::Image& image, ScreenRect within, int threshold = 16,
                       int atLeast = 1);

}  // namespace harness
