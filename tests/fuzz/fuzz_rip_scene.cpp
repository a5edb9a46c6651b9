// libFuzzer target: the input is a scene file, drawn by the reader's interpreter on a fresh
// machine. Even inputs are drawn as menu backgrounds, odd ones interactively.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "machine/keyboard.h"
#include "machine/machine.h"
#include "rip/interpreter.h"
#include "rip/scene_graphics.h"
#include "textscreen/textscreen.h"

namespace {

// Kept for the whole process: the exit handler that removes it runs after static
// objects are gone.
std::filesystem::path SceneDirectory() {
  static const std::filesystem::path* directory = [] {
    auto* path = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                           ("qdr-fuzz-rip-" + std::to_string(::getpid())));
    std::filesystem::create_directories(*path);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(SceneDirectory(), ec);
    });
    return path;
  }();
  return *directory;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path directory = SceneDirectory();
  {
    std::ofstream out(directory / "SCENE.RIP", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  bool interactive = size > 0 && (data[size - 1] & 1);
  uint16_t detail = size > 1 ? static_cast<uint16_t>(data[0] * 3) : 100;
  machine::Config config;
  config.directory = directory;
  config.heapBytes = size > 2 && (data[1] & 1) ? 24 * 1024 : 400 * 1024;
  machine::Host host;
  int waits = 0;
  host.keyWait = [&waits] {
    if (++waits > 4) std::abort();  // a scene waits for one key at most
    machine::keyboard::Inject(textscreen::KeyEnter);
  };
  int code = machine::Run(config, host, [&] {
    rip::StartSceneServices();
    rip::ShowRipScene("scene.rip", detail, interactive);
  });
  if (code != 0) std::abort();  // every scene ends normally
  return 0;
}
