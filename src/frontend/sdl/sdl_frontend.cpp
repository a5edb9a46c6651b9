// The window frontend: SDL events become PC keys, frames become a texture.
#include "frontend/sdl/sdl_frontend.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frontend/monitor.h"
#include "frontend/png.h"
#include "frontend/presenter.h"
#include "frontend/sdl/sdl_keys.h"
#include "frontend/sdl/sdl_speaker.h"
#include "frontend/sdl/sdl_view.h"
#include "machine/host/printable.h"

namespace frontend {
namespace {

constexpr const char* WindowTitle = "Quandrelle";

struct Window {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  bool targets = false;  // the renderer can draw into textures
  SDL_Texture* source = nullptr;
  int sourceWidth = 0, sourceHeight = 0;
  SDL_Texture* prescaled = nullptr;
  int prescaledWidth = 0, prescaledHeight = 0;
  SDL_Rect windowed{};  // where the window was before it went fullscreen
};

void DestroyWindow(Window& w) {
  if (w.prescaled) SDL_DestroyTexture(w.prescaled);
  if (w.source) SDL_DestroyTexture(w.source);
  if (w.renderer) SDL_DestroyRenderer(w.renderer);
  if (w.window) SDL_DestroyWindow(w.window);
  w = Window{};
}

// The first window: 4:3 in whole steps of the text screen's 720x540, as large as the
// desktop has room for.
SDL_Rect FirstWindowSize() {
  int step = 1;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
    step = std::max(1, std::min(usable.w / 720, usable.h / 540));
  return SDL_Rect{0, 0, 720 * step, 540 * step};
}

void SetFullscreen(Window& w, bool on) {
  if (on) {
    SDL_GetWindowPosition(w.window, &w.windowed.x, &w.windowed.y);
    SDL_GetWindowSize(w.window, &w.windowed.w, &w.windowed.h);
    // Without a window manager nothing else makes the window as large as the screen, and
    // SDL would take the screen's size for the window's.
    SDL_Rect screen;
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(w.window)), &screen) == 0) {
      SDL_SetWindowPosition(w.window, screen.x, screen.y);
      SDL_SetWindowSize(w.window, screen.w, screen.h);
    }
    SDL_SetWindowFullscreen(w.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    SDL_SetWindowFullscreen(w.window, 0);
    SDL_SetWindowSize(w.window, w.windowed.w, w.windowed.h);
    SDL_SetWindowPosition(w.window, w.windowed.x, w.windowed.y);
  }
  SDL_ShowCursor(on ? SDL_DISABLE : SDL_ENABLE);
}

bool OpenWindow(Window& w, const SdlOptions& options) {
  const SDL_Rect size = FirstWindowSize();
  w.window =
      SDL_CreateWindow(WindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w, size.h,
                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
  if (!w.window) return false;
  SDL_SetWindowMinimumSize(w.window, 320, 240);
  // The renderer may make the window anew (for OpenGL), so it comes before the placing.
  w.renderer =
      SDL_CreateRenderer(w.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!w.renderer) w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_SOFTWARE);
  if (!w.renderer) return false;
  SDL_RendererInfo info;
  w.targets =
      SDL_GetRendererInfo(w.renderer, &info) == 0 && (info.flags & SDL_RENDERER_TARGETTEXTURE);
  if (options.fullscreen) SetFullscreen(w, true);
  SDL_ShowWindow(w.window);
  return true;
}

SDL_Texture* Texture(Window& w, SDL_Texture*& texture, int& width, int& height, int wantWidth,
                     int wantHeight, int access) {
  if (texture && width == wantWidth && height == wantHeight) return texture;
  if (texture) SDL_DestroyTexture(texture);
  texture = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_ARGB8888, access, wantWidth, wantHeight);
  width = texture ? wantWidth : 0;
  height = texture ? wantHeight : 0;
  return texture;
}

// Draws the raster into the window's back buffer.
void Draw(Window& w, const Image& image, bool smooth) {
  SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
  SDL_RenderClear(w.renderer);
  SDL_Texture* source = Texture(w, w.source, w.sourceWidth, w.sourceHeight, image.width,
                                image.height, SDL_TEXTUREACCESS_STREAMING);
  if (!source) return;
  SDL_UpdateTexture(source, nullptr, image.pixels.data(), image.width * 4);

  int outputWidth = 0, outputHeight = 0;
  SDL_GetRendererOutputSize(w.renderer, &outputWidth, &outputHeight);
  const ViewRect view =
      FitView(DisplayShape(image.width, image.height), outputWidth, outputHeight, smooth);
  const SDL_Rect target{view.x, view.y, view.width, view.height};

  if (smooth) {
    SDL_SetTextureScaleMode(source, SDL_ScaleModeLinear);
    SDL_RenderCopy(w.renderer, source, nullptr, &target);
    return;
  }
  // Whole-number steps: pixels are repeated exactly. Where the shape is not a whole multiple
  // of the raster (350 lines shown as 480, 400 as 540), repeat by the whole part first and
  // blend only the remainder, so rows stay even instead of some being one line taller.
  const int stepX = std::max(1, view.width / image.width);
  const int stepY = std::max(1, view.height / image.height);
  const bool exact = stepX * image.width == view.width && stepY * image.height == view.height;
  SDL_SetTextureScaleMode(source, SDL_ScaleModeNearest);
  SDL_Texture* last = source;  // what the last step scales to the view
  if (!exact && (stepX > 1 || stepY > 1)) {
    last = w.targets ? Texture(w, w.prescaled, w.prescaledWidth, w.prescaledHeight,
                               stepX * image.width, stepY * image.height, SDL_TEXTUREACCESS_TARGET)
                     : nullptr;
    if (last && SDL_SetRenderTarget(w.renderer, last) == 0) {
      SDL_RenderCopy(w.renderer, source, nullptr, nullptr);
      SDL_SetRenderTarget(w.renderer, nullptr);
    } else {
      last = nullptr;
    }
  }
  if (!last) {
    SDL_RenderCopy(w.renderer, source, nullptr, &target);
    return;
  }
  SDL_SetTextureScaleMode(last, exact ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  SDL_RenderCopy(w.renderer, last, nullptr, &target);
}

void SaveScreenshot(Window& w, const std::filesystem::path& dir, int number) {
  int width = 0, height = 0;
  if (SDL_GetRendererOutputSize(w.renderer, &width, &height) != 0 || width <= 0 || height <= 0)
    return;
  Image shot;
  shot.width = width;
  shot.height = height;
  shot.pixels.resize(static_cast<size_t>(width) * height);
  if (SDL_RenderReadPixels(w.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot.pixels.data(),
                           width * 4) != 0) {
    std::fprintf(stderr, "quandrelle: cannot read the window back: %s\n", SDL_GetError());
    return;
  }
  char name[32];
  std::snprintf(name, sizeof name, "%04d.png", number);
  std::string error;
  if (!WritePng(dir / name, shot, &error))
    std::fprintf(stderr, "quandrelle: %s\n", machine::host::Printable(error).c_str());
}

void ToggleFullscreen(Window& w) {
  SetFullscreen(w, (SDL_GetWindowFlags(w.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == 0);
}

// The keyboard as the window sees it: key presses, typed text and Alt + keypad entry.
struct KeyState {
  bool textFollows = false;  // the last key press was a character key: its text is wanted
  uint8_t textScan = 0;      // that key's scan code, for the first character of its text
  bool composing = false;    // Alt is held and keypad digits were typed
  int composed = 0;          // their value modulo 256
};

void OnKeyDown(Window& w, KeyState& keys, const SDL_KeyboardEvent& event) {
  const SDL_Scancode scancode = event.keysym.scancode;
  const uint16_t modifiers = event.keysym.mod;
  keys.textFollows = false;
  keys.textScan = 0;
  const bool alt = (modifiers & KMOD_ALT) != 0, ctrl = (modifiers & KMOD_CTRL) != 0;
  if (scancode == SDL_SCANCODE_F11 ||
      (alt && (scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER))) {
    if (!event.repeat) ToggleFullscreen(w);
    return;
  }
  if (alt && !ctrl) {
    if (const auto digit = PadDigit(SdlPcKey(scancode))) {
      keys.composed = ((keys.composing ? keys.composed : 0) * 10 + *digit) % 256;
      keys.composing = true;
      return;
    }
  }
  const PcCode key = TranslateSdlKey(scancode, modifiers);
  if (key.kind == PcCodeKind::Text) {
    keys.textFollows = true;
    keys.textScan = static_cast<uint8_t>(key.code >> 8);
    return;
  }
  // A held Ctrl-C repeats; only a second press of it is the way out.
  if (event.repeat && IsInterruptKey(key)) return;
  Press(key);
}

void OnKeyUp(KeyState& keys, const SDL_KeyboardEvent& event) {
  const SDL_Scancode scancode = event.keysym.scancode;
  if (scancode != SDL_SCANCODE_LALT && scancode != SDL_SCANCODE_RALT) return;
  // Releasing Alt delivers the composed character; a value of 0 gives nothing.
  if (keys.composing && keys.composed != 0) PressKey(static_cast<uint16_t>(keys.composed));
  keys.composing = false;
  keys.composed = 0;
}

void OnText(KeyState& keys, const SDL_TextInputEvent& event) {
  // Text after a key that already gave its code (Alt-A, a keypad digit) is not typed again.
  if (!keys.textFollows) return;
  for (uint16_t code : KeyCodesForText(event.text, keys.textScan)) PressKey(code);
  keys.textScan = 0;
}

// The window's events: keys, a close, a lost picture.
PumpResult Pump(Window& w, KeyState& keys, int timeoutMs) {
  PumpResult result = PumpResult::Continue;
  SDL_Event event;
  bool have = SDL_WaitEventTimeout(&event, timeoutMs) != 0;
  while (have) {
    switch (event.type) {
      case SDL_QUIT:
        return PumpResult::Close;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
            event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          result = PumpResult::Redraw;
        }
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        result = PumpResult::Redraw;
        break;
      case SDL_KEYDOWN:
        OnKeyDown(w, keys, event.key);
        break;
      case SDL_KEYUP:
        OnKeyUp(keys, event.key);
        break;
      case SDL_TEXTINPUT:
        OnText(keys, event.text);
        break;
      default:
        break;
    }
    have = SDL_PollEvent(&event) != 0;
  }
  return result;
}

// SDL's video drivers that show nothing, which it falls back to when the display's would
// not start; fine only when someone chose them (SDL_VIDEODRIVER).
bool ShowsNothing() {
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  if (chosen && *chosen) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  return !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

}  // namespace

bool SdlDisplayAvailable() {
#if defined(__unix__) && !defined(__APPLE__)
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* driver = std::getenv("SDL_VIDEODRIVER");  // someone chose a driver on purpose
  if (!(x11 && *x11) && !(wayland && *wayland) && !(driver && *driver)) return false;
#endif
  // The video stays open for the window: an X server with no other client resets when its
  // last one goes and refuses connections for a moment, and SDL would then fall back to a
  // driver that shows nothing.
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  if (ShowsNothing()) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  return true;
}

int RunSdl(const machine::Config& config, const std::function<void()>& program,
           const SdlOptions& options) {
  std::filesystem::path screenshotDir = options.screenshotDir;
  if (screenshotDir.empty()) {
    if (const char* env = std::getenv("QDR_SDL_SCREENSHOT"); env && *env) screenshotDir = env;
  }
  if (!screenshotDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(screenshotDir, ec);
    if (!std::filesystem::is_directory(screenshotDir, ec)) {
      std::fprintf(stderr, "quandrelle: cannot make the screenshot directory %s\n",
                   machine::host::Printable(screenshotDir.string()).c_str());
      return 1;
    }
  }

  SDL_SetMainReady();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "quandrelle: cannot open a window: %s\n", SDL_GetError());
    return 1;
  }
  if (ShowsNothing()) {
    std::fprintf(stderr, "quandrelle: cannot open a window: the display server did not answer\n");
    SDL_Quit();
    return 1;
  }
  Window w;
  if (!OpenWindow(w, options)) {
    std::fprintf(stderr, "quandrelle: cannot open a window: %s\n", SDL_GetError());
    DestroyWindow(w);
    SDL_Quit();
    return 1;
  }
  SDL_StartTextInput();
  const Uint32 wakeEvent = SDL_RegisterEvents(1);

  Image image;
  KeyState keys;
  int shotNumber = 0;
  Display display;
  display.draw = [&](const Frame& frame) {
    RenderDisplay(frame.state, frame.frame, image);
    Draw(w, image, options.smooth);
    if (!screenshotDir.empty() && frame.keyWait) SaveScreenshot(w, screenshotDir, ++shotNumber);
    SDL_RenderPresent(w.renderer);
  };
  display.pump = [&](int timeoutMs) { return Pump(w, keys, timeoutMs); };
  display.wake = [wakeEvent] {
    if (wakeEvent == static_cast<Uint32>(-1)) return;
    SDL_Event wake{};
    wake.type = wakeEvent;
    SDL_PushEvent(&wake);
  };
  display.tone = [](uint32_t hz) { SetSpeakerTone(hz); };
  display.hide = [&] { SDL_HideWindow(w.window); };

  const int code = Present(config, program, display);
  CloseSpeaker();
  SDL_StopTextInput();
  DestroyWindow(w);
  SDL_Quit();
  return code;
}

}  // namespace frontend
