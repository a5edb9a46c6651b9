// libFuzzer target: the input is a real-world scene, parsed and drawn from memory by qdr-rip's
// --full interpreter on a fresh machine. Each command carried out ends inside the text (before
// its first Ctrl-Z) and after the one before it, every scene ends normally without waiting for
// a key, and one drawn again on a fresh machine (an input in four) draws the same picture.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_machine.h"
#include "rip/scene_graphics.h"
#include "ripterm/scene.h"

namespace {

uint32_t LastEnd = 0, TextEnd = 0;
int Carried = 0;

void Follow(const ripterm::FullCommand& command, int, bool done) {
  if (done) return;  // each command is told before and after it is carried out
  FUZZ_EXPECT(command.fileEnd > LastEnd && command.fileEnd <= TextEnd);
  LastEnd = command.fileEnd;
  ++Carried;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  TextEnd = static_cast<uint32_t>(std::min(text.find('\x1A'), size));
  int parsed = 0;
  const auto draw = [&] {
    LastEnd = 0;
    Carried = 0;
    ripterm::FullObserver = Follow;
    return fuzz::RunProgram(
        [&] {
          rip::StartSceneServices();
          ripterm::RegisterAllFonts();
          parsed = ripterm::ShowFullSceneText(text);
        },
        [](int) { FUZZ_EXPECT(false); });
  };
  const fuzz::Ran first = draw();
  FUZZ_EXPECT(first.exitCode == 0 && Carried <= parsed);  // the end command (#) stops it
  if (!fuzz::DrawAgain(data, size)) return 0;
  const fuzz::Ran second = draw();
  FUZZ_EXPECT(second.exitCode == 0 && fuzz::SameDisplay(first.display, second.display));
  return 0;
}
