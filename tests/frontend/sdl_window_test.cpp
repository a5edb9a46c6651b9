// The window frontend on SDL's offscreen video driver: real window, renderer and event queue,
// no desktop needed.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "frontend/monitor.h"
#include "frontend/png.h"
#include "frontend/presenter.h"
#include "frontend/sdl/sdl_frontend.h"
#include "frontend/sdl/sdl_view.h"
#include "machine/keyboard.h"
#include "machine/machine.h"
#include "machine/video.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class SdlWindow : public ::testing::Test {
 protected:
  void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
    // The window, renderer and video driver allocate on this thread and keep some of it
    // for the process (inside SDL and the system's graphics libraries); our code on the
    // program's thread stays checked.
    __lsan_disable();
#endif
    const char* old = std::getenv("SDL_VIDEODRIVER");
    if (old) oldDriver_ = old;
    hadDriver_ = old != nullptr;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no offscreen video: " << SDL_GetError();
    SDL_Quit();
    dir_ = fs::temp_directory_path() /
           ("qdr-sdl-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    options_.screenshotDir = dir_;
  }
  void TearDown() override {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
    if (hadDriver_) {
      setenv("SDL_VIDEODRIVER", oldDriver_.c_str(), 1);
    } else {
      unsetenv("SDL_VIDEODRIVER");
    }
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  // Waits (up to a generous limit) for the window's picture of the n-th key wait.
  bool WaitForShot(int n) const {
    char name[16];
    std::snprintf(name, sizeof name, "%04d.png", n);
    for (int i = 0; i < 1000; ++i) {
      std::error_code ec;
      if (fs::exists(dir_ / name, ec)) {
        std::this_thread::sleep_for(50ms);  // let the writer finish the file
        return true;
      }
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }

  static void PushKey(SDL_Scancode scancode, uint16_t modifiers, const char* text = nullptr) {
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.state = SDL_PRESSED;
    down.key.keysym.scancode = scancode;
    down.key.keysym.mod = modifiers;
    SDL_PushEvent(&down);
    if (text) {
      SDL_Event typed{};
      typed.type = SDL_TEXTINPUT;
      std::strncpy(typed.text.text, text, sizeof typed.text.text - 1);
      SDL_PushEvent(&typed);
    }
  }

  static void PushQuit() {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  }

  fs::path dir_;
  frontend::SdlOptions options_;
  std::string oldDriver_;
  bool hadDriver_ = false;
};

// Compares the window picture with the raster, shown 4:3 in the middle: across in whole
// steps, pixel for pixel; down, each line one of the raster's two nearest rows or a blend
// of them.
void ExpectSharpPicture(const frontend::Image& shot, const frontend::Image& raster) {
  const frontend::ViewRect view = frontend::FitView(
      frontend::DisplayShape(raster.width, raster.height), shot.width, shot.height, false);
  ASSERT_GT(view.width, 0);
  EXPECT_EQ(view.width * 3, view.height * 4);
  const int step = view.width / raster.width;
  ASSERT_EQ(view.width, raster.width * step);
  int wrong = 0;
  for (int y = 0; y < view.height; ++y) {
    const double from = (y + 0.5) * raster.height / view.height - 0.5;
    const int above = std::clamp(static_cast<int>(std::floor(from)), 0, raster.height - 1);
    const int below = std::min(above + 1, raster.height - 1);
    for (int x = 0; x < view.width; ++x) {
      const uint32_t got = shot.At(view.x + x, view.y + y);
      const uint32_t a = raster.At(x / step, above), b = raster.At(x / step, below);
      for (int shift : {0, 8, 16}) {
        const int g = (got >> shift) & 0xFF, ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        if (g < std::min(ca, cb) - 2 || g > std::max(ca, cb) + 2) {
          ++wrong;
          break;
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  if (view.y > 0) {
    EXPECT_EQ(shot.At(shot.width / 2, view.y / 2) & 0xFFFFFF, 0u);  // letterbox
  }
}

TEST_F(SdlWindow, ShowsTheTextScreenAndPassesKeysAndTheExitCode) {
  auto shown = std::make_unique<machine::video::State>();
  std::vector<uint16_t> got;
  std::atomic<bool> readFour{false};
  std::thread person([&] {
    if (!WaitForShot(1)) return PushQuit();  // the checks below then fail
    PushKey(SDL_SCANCODE_F1, KMOD_NONE);
    PushKey(SDL_SCANCODE_A, KMOD_LALT, "a");  // Alt-A: its text is not typed as well
    PushKey(SDL_SCANCODE_B, KMOD_LSHIFT, "B");
    PushKey(SDL_SCANCODE_KP_4, KMOD_NUM, "4");
    // Ctrl-Break empties the buffer, so it comes once the program has the others.
    for (int i = 0; i < 1000 && !readFour; ++i) std::this_thread::sleep_for(10ms);
    PushKey(SDL_SCANCODE_PAUSE, KMOD_LCTRL);
  });
  const int code = frontend::RunSdl(
      machine::Config{},
      [&] {
        uint8_t* text = machine::video::TextMemory();
        const char* line = "Quandrelle \xB0\xB1\xB2\xDB\xC4\xC4";
        for (int i = 0; line[i]; ++i) {
          text[(2 * 80 + 3 + i) * 2] = static_cast<uint8_t>(line[i]);
          text[(2 * 80 + 3 + i) * 2 + 1] = static_cast<uint8_t>(0x1E + i);
        }
        machine::video::SetCursorShape(0x20, 0);  // no cursor: the picture does not blink
        *shown = machine::video::Current();
        for (int i = 0; i < 4; ++i) got.push_back(machine::keyboard::Read());
        readFour = true;
        got.push_back(machine::keyboard::Read());
        machine::Halt(7);
      },
      options_);
  person.join();
  EXPECT_EQ(code, 7);
  EXPECT_EQ(got, (std::vector<uint16_t>{0x3B00, 0x1E00, 0x3042, 0x4B34, 0x0000}));

  frontend::Image shot, raster;
  std::string error;
  ASSERT_TRUE(frontend::ReadPng(dir_ / "0001.png", shot, &error)) << error;
  frontend::RenderDisplay(*shown, 0, raster);
  ExpectSharpPicture(shot, raster);
}

TEST_F(SdlWindow, ShowsGraphicsAtFourToThree) {
  std::atomic<bool> ranOn{false};
  std::thread person([&] {
    WaitForShot(1);
    PushQuit();
  });
  const int code = frontend::RunSdl(
      machine::Config{},
      [&] {
        machine::video::SetMode(machine::video::ModeEga);
        // Top half colour 1 (blue), bottom half colour 14 (yellow).
        for (int y = 0; y < 350; ++y) {
          const int colour = y < 175 ? 1 : 14;
          for (int p = 0; p < 4; ++p) {
            std::memset(machine::video::Plane(p) + y * 80, (colour >> p & 1) ? 0xFF : 0, 80);
          }
        }
        machine::keyboard::Read();
        ranOn = true;  // the window was closed: the wait never returns
      },
      options_);
  person.join();
  EXPECT_EQ(code, frontend::WindowClosedStatus);
  EXPECT_FALSE(ranOn);

  frontend::Image shot;
  std::string error;
  ASSERT_TRUE(frontend::ReadPng(dir_ / "0001.png", shot, &error)) << error;
  const frontend::ViewRect view =
      frontend::FitView(frontend::ViewRect{0, 0, 640, 480}, shot.width, shot.height, false);
  const uint32_t blue = 0x0000AA, yellow = 0xFFFF55;
  const int middleX = view.x + view.width / 2;
  EXPECT_EQ(shot.At(middleX, view.y) & 0xFFFFFF, blue);
  EXPECT_EQ(shot.At(middleX, view.y + view.height - 1) & 0xFFFFFF, yellow);
  // The colours meet half way down the 4:3 view, not at 350 lines.
  int boundary = -1;
  for (int y = view.y; y < view.y + view.height; ++y) {
    if ((shot.At(middleX, y) & 0xFFFFFF) != blue) {
      boundary = y - view.y;
      break;
    }
  }
  EXPECT_NEAR(boundary, view.height / 2, 2);
  EXPECT_EQ(shot.At(view.x - 1 > 0 ? view.x - 1 : 0, view.y + 10) & 0xFFFFFF,
            view.x > 0 ? 0u : blue);  // bars beside the picture
}

// Ctrl-C is the PC's Ctrl-C key for the program; a second one ends the run from the host.
TEST_F(SdlWindow, ASecondCtrlCEndsTheRun) {
  std::atomic<int> read{0};
  std::vector<uint16_t> got;
  std::thread person([&] {
    if (!WaitForShot(1)) return PushQuit();
    PushKey(SDL_SCANCODE_C, KMOD_LCTRL);
    for (int i = 0; i < 1000 && read == 0; ++i) std::this_thread::sleep_for(10ms);
    PushKey(SDL_SCANCODE_C, KMOD_LCTRL);
  });
  const int code = frontend::RunSdl(
      machine::Config{},
      [&] {
        for (;;) {
          got.push_back(machine::keyboard::Read());
          ++read;
        }
      },
      options_);
  person.join();
  EXPECT_EQ(code, frontend::InterruptedStatus);
  EXPECT_EQ(got, std::vector<uint16_t>{0x2E03});
}

// SDL falls back to a driver that shows nothing when the display's does not start (an X
// server that is resetting refuses connections for a moment); unless someone chose that
// driver, no window is no run.
TEST_F(SdlWindow, ADriverThatShowsNothingIsNoWindow) {
  unsetenv("SDL_VIDEODRIVER");
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");  // as SDL's own fallback picks it
  bool ran = false;
  const int code = frontend::RunSdl(
      machine::Config{}, [&] { ran = true; }, options_);
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  EXPECT_EQ(code, 1);
  EXPECT_FALSE(ran);
}

TEST_F(SdlWindow, ClosingTheWindowEndsABusyRunAtOnce) {
  std::atomic<bool> ranOn{false};
  const int code = frontend::RunSdl(
      machine::Config{},
      [&] {
        PushQuit();
        // A program that polls and never waits for a key, for less than the window's grace
        // time, so a run that misses the close ends by itself and is seen here.
        const auto limit = std::chrono::steady_clock::now() + 1500ms;
        while (std::chrono::steady_clock::now() < limit) machine::keyboard::Peek();
        ranOn = true;
      },
      options_);
  EXPECT_EQ(code, frontend::WindowClosedStatus);
  EXPECT_FALSE(ranOn);
}

}  // namespace
