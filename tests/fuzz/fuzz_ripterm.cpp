// libFuzzer target: the input is a real-world scene, parsed and drawn from memory by qdr-rip's
// --full interpreter on a fresh machine. Each command ends inside the text and after the one
// before it, every scene ends normally without waiting for a key, and one drawn again on a
// fresh machine (an input in four) draws the same picture.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz_machine.h"
#include "rip/scene_graphics.h"
#include "ripterm/scene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<ripterm::FullCommand> commands = ripterm::ParseFullScene(text);
  uint32_t end = 0;
  for (const ripterm::FullCommand& command : commands) {
    FUZZ_EXPECT(command.fileEnd > end && command.fileEnd <= size);
    end = command.fileEnd;
  }
  int drawn = 0;
  const auto draw = [&] {
    return fuzz::RunProgram(
        [&] {
          rip::StartSceneServices();
          ripterm::RegisterAllFonts();
          drawn = ripterm::ShowFullSceneText(text);
        },
        [](int) { FUZZ_EXPECT(false); });
  };
  const fuzz::Ran first = draw();
  FUZZ_EXPECT(first.exitCode == 0);
  // The drawing stops at the first Ctrl-Z, the parse of the whole text does not.
  FUZZ_EXPECT(drawn <= static_cast<int>(commands.size()));
  if (!fuzz::DrawAgain(data, size)) return 0;
  const fuzz::Ran second = draw();
  FUZZ_EXPECT(second.exitCode == 0 && fuzz::SameDisplay(first.display, second.display));
  return 0;
}
