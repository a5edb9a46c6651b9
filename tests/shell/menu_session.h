// Sessions that start in the menus of one interface, left the way the chooser leaves them,
// and what a test reads off the screen there.
#pragma once

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/png.h"
#include "harness/session.h"
#include "machine/clock.h"
#include "machine/graphics/bitmap_font.h"
#include "machine/heap.h"
#include "machine/host/keyboard.h"
#include "machine/host/run.h"
#include "machine/keyboard.h"
#include "machine/video.h"
#include "rip/vga.h"
#include "shell/exit.h"
#include "shell/menu_tables.h"
#include "shell/menus.h"
#include "shell/palettes.h"
#include "shell/startup.h"
#include "textscreen/screens.h"
#include "textscreen/textscreen.h"
#include "ui/drawing.h"

namespace menutest {

namespace video = machine::video;

constexpr uint16_t KeyY = 0x1559, Key_y = 0x1579, KeyN = 0x314E, Key_n = 0x316E, KeySpace = 0x3920,
                   KeyV = 0x2F56;
using namespace textscreen;  // the key names

inline bool IsRip(int interface) {
  return interface >= 4;
}

// The chooser's last steps for interface n: the palette it leaves with, then the menu
// screen, or the scene on the graphics screen.
inline void SetUpInterface(int n) {
  textscreen::HideCursor();
  textscreen::SetBlinking(false);
  ui::CurrentInterface = n;
  rip::GetDacBlock(0, 256, shell::SavedPalette.data());
  const TextScreenImage* const screens[] = {&MenuScreen1, &MenuScreen2, &MenuScreen3};
  if (!IsRip(n)) {
    textscreen::ShowScreenImage(*screens[n - 1]);
  } else {
    ui::TextModeActive = false;
    ui::ShowInterfaceScene(n, false);
  }
}

// Takes heap blocks until about `bytes` are left free.
inline void LeaveHeapFree(uint32_t bytes) {
  while (machine::heap::MemAvail() > bytes + machine::heap::Granule) {
    const uint32_t size = std::min(
        {machine::heap::MaxAvail(), machine::heap::MemAvail() - bytes, machine::heap::MaxBlock});
    if (size < machine::heap::Granule || machine::heap::GetMem(size) == nullptr) break;
  }
}

// How the menus last came back for the chooser (F2).
struct ChooserReturn {
  int count = 0;
  bool onText = false, flagTrue = false, cursorHidden = false;
};
inline ChooserReturn LastChooserReturn;

// The reader from the chooser's Enter on: interface n, again after every F2; `heapLeft`
// (when not 0) is what the heap keeps free after the first set-up.
inline std::function<void()> MenusIn(int n, uint32_t heapLeft = 0) {
  return [n, heapLeft] {
    LastChooserReturn = {};
    shell::StartServices();
    SetUpInterface(n);
    if (heapLeft != 0) LeaveHeapFree(heapLeft);
    for (;;) {
      shell::RunMainMenu();
      if (shell::QuitRequested) shell::LeaveProgram();
      LastChooserReturn = {LastChooserReturn.count + 1, video::Mode() == video::ModeText,
                           ui::TextModeActive, (video::Current().cursorShape & 0x2000) != 0};
      SetUpInterface(n);
    }
  };
}

inline harness::SessionOptions InInterface(int n, uint32_t heapLeft = 0) {
  harness::SessionOptions options;
  options.directory = harness::SampleIssueDir();
  options.program = MenusIn(n, heapLeft);
  return options;
}

// A pixel's colour index, straight from the planes.
inline int Px(int x, int y) {
  const int offset = y * 80 + x / 8, shift = 7 - x % 8;
  int colour = 0;
  for (int p = 0; p < 4; ++p) colour |= ((video::Plane(p)[offset] >> shift) & 1) << p;
  return colour;
}

// The colour most of the text's glyph pixels show, the text standing at (x, y) in the 8x8
// font at size 2.
inline int GlyphColour(std::string_view text, int y, int x) {
  std::map<int, int> votes;
  for (size_t k = 0; k < text.size(); ++k) {
    const uint8_t ch = static_cast<uint8_t>(text[k]);
    for (int gy = 0; gy < 16; ++gy) {
      const uint8_t bits = graphics::BitmapFont[ch * 8 + gy / 2];
      for (int gx = 0; gx < 16; ++gx) {
        if (bits & (0x80 >> (gx / 2))) ++votes[Px(x + static_cast<int>(k) * 16 + gx, y + gy)];
      }
    }
  }
  return std::max_element(votes.begin(), votes.end(),
                          [](auto& a, auto& b) { return a.second < b.second; })
      ->first;
}

inline uint8_t Attr(int row, int column) {
  return video::TextMemory()[((row - 1) * 80 + (column - 1)) * 2 + 1];
}

// The colour label n is shown in (attribute or colour index).
inline int LabelShown(int interface, int n) {
  const shell::LabelPosition at = shell::LabelPos[interface][n];
  if (!IsRip(interface)) return Attr(at.rowOrY, at.columnOrX);
  return GlyphColour(shell::CategoryTitle[n], at.rowOrY, at.columnOrX);
}

// The labels shown highlighted.
inline std::vector<int> LitLabels(int interface) {
  std::vector<int> lit;
  for (int n = 1; n <= shell::CategoryCount; ++n) {
    if (LabelShown(interface, n) == shell::LabelColour[interface].highlighted) lit.push_back(n);
  }
  return lit;
}

// The items of category c shown highlighted, and whether every other one is normal.
inline std::vector<int> LitItems(int interface, int c, bool* othersNormal = nullptr) {
  std::vector<int> lit;
  bool normal = true;
  for (int i = 1; i <= shell::ItemCount[c]; ++i) {
    const int shown = IsRip(interface) ? GlyphColour(shell::ItemTitleOf(c, i), 17 * (i + 5), 302)
                                       : Attr(i + 5, 29);
    if (shown == (IsRip(interface) ? 15 : 0x7F)) {
      lit.push_back(i);
    } else {
      normal = normal && shown == (IsRip(interface) ? 7 : 0x78);
    }
  }
  if (othersNormal != nullptr) *othersNormal = normal;
  return lit;
}

// Everything a person sees: the mode, the text page, the planes.
struct Picture {
  uint8_t mode = 0;
  std::vector<uint8_t> text, planes;
  bool operator==(const Picture&) const = default;
};

inline Picture Look() {
  Picture picture;
  picture.mode = video::Mode();
  picture.text.assign(video::TextMemory(), video::TextMemory() + 4000);
  if (picture.mode == video::ModeEga) {
    for (int p = 0; p < 4; ++p) {
      picture.planes.insert(picture.planes.end(), video::Plane(p), video::Plane(p) + 80 * 350);
    }
  }
  return picture;
}

inline bool ShowsImage(const TextScreenImage& image) {
  return video::Mode() == video::ModeText && std::memcmp(video::TextMemory(), image, 4000) == 0;
}

inline bool QuitBoxShown(int interface) {
  if (IsRip(interface))
    return video::Mode() == video::ModeEga && Px(236, 196) == 15 && Px(245, 218) == 7;
  return std::memcmp(video::TextMemory() + (12 * 80 + 27) * 2, "Q\x7Fu\x7Fi\x7Ft\x7F", 8) == 0;
}

// One presented frame, as a watching host saw it.
struct Frame {
  uint8_t mode;
  int dacSum;       // all 768 DAC components added up
  bool exitScreen;  // the text page is the exit screen (prompt row aside)
  uint16_t speakerHz;
  uint64_t micros;  // machine time
};

struct WatchedRun {
  int exitCode = 0;
  std::string stdoutText;
  std::vector<Frame> frames;
  std::vector<size_t> framesAtKey;  // frames.size() when each key was fed
  std::vector<uint64_t> keyMicros;  // machine time when each key was fed
};

// Runs a program on the sample issue with the keys, and keeps every presented frame.
inline WatchedRun RunWatched(const std::function<void()>& program, std::vector<uint16_t> keys) {
  WatchedRun run;
  size_t next = 0;
  machine::Config config;
  config.directory = harness::SampleIssueDir();
  machine::Host host;
  host.stdoutEcho = [&run](std::string_view bytes) { run.stdoutText.append(bytes); };
  host.keyWait = [&] {
    if (next >= keys.size()) machine::StopRun(120);
    run.framesAtKey.push_back(run.frames.size());
    run.keyMicros.push_back(machine::clock::NowMicros());
    machine::keyboard::Inject(keys[next++]);
  };
  host.present = [&run] {
    const video::State& state = video::Current();
    int sum = 0;
    for (uint8_t component : state.dac) sum += component;
    run.frames.push_back(
        {state.mode, sum,
         state.mode == video::ModeText && std::memcmp(state.text.data(), ExitScreen, 24 * 160) == 0,
         state.speakerHz, machine::clock::NowMicros()});
  };
  run.exitCode = machine::Run(config, host, program);
  return run;
}

// With QDR_TEST_SHOTS set, the display as DIR/name.png, for a person to look at.
inline void Shot(const harness::Session& session, const std::string& name) {
  const char* dir = std::getenv("QDR_TEST_SHOTS");
  if (dir != nullptr)
    frontend::WritePng(std::filesystem::path(dir) / (name + ".png"), session.Screen());
}

}  // namespace menutest
