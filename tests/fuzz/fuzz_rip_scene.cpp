// libFuzzer target: the input is a scene, drawn from memory by the reader's interpreter on a
// fresh machine. Even inputs are drawn as menu backgrounds, odd ones interactively. Every
// scene ends normally and waits for one key at most, and one drawn again on a fresh machine
// (an input in four) draws the same picture.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_machine.h"
#include "rip/interpreter.h"
#include "rip/scene_graphics.h"
#include "textscreen/textscreen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view scene(reinterpret_cast<const char*>(data), size);
  const bool interactive = size > 0 && (data[size - 1] & 1);
  const uint16_t detail = size > 1 ? static_cast<uint16_t>(data[0] * 3) : 100;
  machine::Config config;
  config.heapBytes = size > 2 && (data[1] & 1) ? 24 * 1024 : 400 * 1024;
  const auto draw = [&] {
    return fuzz::RunProgram(
        [&] {
          rip::StartSceneServices();
          rip::ShowRipSceneText(scene, detail, interactive);
        },
        [](int waits) {
          FUZZ_EXPECT(waits <= 1);  // the last key of an interactive scene
          machine::keyboard::Inject(textscreen::KeyEnter);
        },
        config);
  };
  const fuzz::Ran first = draw();
  FUZZ_EXPECT(first.exitCode == 0);
  if (!fuzz::DrawAgain(data, size)) return 0;
  const fuzz::Ran second = draw();
  FUZZ_EXPECT(second.exitCode == 0 && second.output == first.output &&
              fuzz::SameDisplay(first.display, second.display));
  return 0;
}
