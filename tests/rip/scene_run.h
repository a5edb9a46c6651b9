// Runs scenes through the reader's interpreter on a fresh machine, for the tests and the
// benchmark: the scene is written into a private directory, the commands read are recorded,
// and the screen is taken as colour indices.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/graphics/graph.h"
#include "machine/heap.h"
#include "machine/host/keyboard.h"
#include "machine/host/run.h"
#include "machine/keyboard.h"
#include "machine/video.h"
#include "rip/interpreter.h"
#include "rip/scene_graphics.h"
#include "textscreen/textscreen.h"

namespace riptest {

namespace fs = std::filesystem;

// A directory of its own under the system's temporary directory, removed at the end.
struct SceneDirectory {
  fs::path path;
  SceneDirectory() {
    static int serial = 0;
    path = fs::temp_directory_path() /
           ("qdr-rip-test-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    fs::create_directories(path);
  }
  ~SceneDirectory() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  void Write(const std::string& name, std::string_view content) const {
    std::ofstream out(path / name, std::ios::binary);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
  }
};

using Screen = std::vector<uint8_t>;  // 640x350 colour indices, row-major

inline Screen TakeScreen() {
  Screen screen(640 * 350);
  for (int y = 0; y < 350; y++)
    for (int x = 0; x < 640; x++) {
      uint8_t colour = 0;
      for (int p = 0; p < 4; p++)
        if (machine::video::Plane(p)[y * 80 + x / 8] & (0x80 >> (x % 8))) colour |= 1 << p;
      screen[y * 640 + x] = colour;
    }
  return screen;
}

inline int CountColour(const Screen& screen, uint8_t colour) {
  int count = 0;
  for (uint8_t c : screen) count += c == colour;
  return count;
}

struct SceneOptions {
  uint16_t bezierDetail = 100;
  bool interactive = false;
  std::vector<uint16_t> keysBefore;  // queued before the scene starts
  uint32_t heapBytes = 400 * 1024;
  bool registerGraphics = true;
  std::string fileName = "scene.rip";
  bool writeFile = true;
  bool fromMemory = false;  // the bytes straight to the interpreter, no file at all
};

struct SceneRun {
  int exitCode = -1;
  std::string output;  // standard output of the program
  std::vector<rip::SceneCommand> commands;
  Screen screen;  // taken when the scene returned
  uint8_t videoMode = 0;
  uint8_t maxScanLine = 0;  // CRTC register 9, bits 0-4
  int keyWaits = 0;         // times the program blocked for a key
  int keysLeft = 0;         // keys still waiting after the scene
  uint32_t heapBefore = 0, heapAfter = 0;
};

inline std::vector<rip::SceneCommand>* Recording = nullptr;
inline void Record(const rip::SceneCommand& command) {
  rip::SceneCommand copy = command;
  copy.points = nullptr;  // the table is gone once the scene has ended
  Recording->push_back(copy);
}

inline SceneRun RunScene(std::string_view content, const SceneOptions& options = {}) {
  SceneDirectory directory;
  if (options.writeFile && !options.fromMemory) directory.Write(options.fileName, content);
  SceneRun run;
  machine::Config config;
  config.directory = directory.path;
  config.heapBytes = options.heapBytes;
  machine::Host host;
  host.keyWait = [&run] {
    run.keyWaits++;
    if (run.keyWaits > 100) machine::StopRun(99);  // a scene that keeps asking is a fault
    machine::keyboard::Inject(textscreen::KeyEnter);
  };
  host.stdoutEcho = [&run](std::string_view bytes) { run.output.append(bytes); };
  Recording = &run.commands;
  rip::CommandObserver = Record;
  run.exitCode = machine::Run(config, host, [&] {
    if (options.registerGraphics) {
      rip::StartSceneServices();
    } else {  // the start-up without the linked driver and fonts
      graphics::Reset();
      textscreen::InitTextScreen();
    }
    for (uint16_t key : options.keysBefore) textscreen::QueueKeyCode(key);
    run.heapBefore = machine::heap::MemAvail();
    if (options.fromMemory)
      rip::ShowRipSceneText(content, options.bezierDetail, options.interactive);
    else
      rip::ShowRipScene(options.fileName, options.bezierDetail, options.interactive);
    run.heapAfter = machine::heap::MemAvail();
    run.screen = TakeScreen();
    run.videoMode = machine::video::Mode();
    run.maxScanLine = machine::video::ReadCrtc(9) & 0x1F;
    while (textscreen::KeyWaiting()) {
      textscreen::ReadKeyCode();
      run.keysLeft++;
    }
  });
  rip::CommandObserver = nullptr;
  Recording = nullptr;
  return run;
}

// The screen after drawing straight with the library from the scene's starting state.
inline Screen DrawReference(const std::function<void()>& draw) {
  Screen screen;
  machine::Run({}, {}, [&] {
    rip::StartSceneServices();
    rip::EnterSceneGraphics();
    draw();
    screen = TakeScreen();
  });
  return screen;
}

}  // namespace riptest
