// libFuzzer target: the input is an art file's tail. Finding its SAUCE record never reads
// outside it, a screen is read only when it is 4000 bytes of cells, a record made again from
// what was read is read back the same, and its letter spacing is one a viewer knows.
// (qdr-screen's pictures are fuzz_screen's.)
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "sauce/sauce.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  const sauce::Split split = sauce::Find(file);
  if (split.art.data() != file.data() || split.art.size() > file.size()) std::abort();
  const machine::Loaded<sauce::Screen> screen = sauce::ReadScreen(file);
  if (screen && screen->cells.size() != sauce::ScreenBytes) std::abort();
  if (split.record) {
    const int spacing = split.record->LetterSpacing();  // what a viewer lays its cells out by
    if (spacing != 0 && spacing != 8 && spacing != 9) std::abort();
    const std::string remade = std::string(split.art) + sauce::Make(*split.record);
    const sauce::Split again = sauce::Find(remade);
    if (!again.record || again.art != split.art || again.record->title != split.record->title ||
        again.record->flags != split.record->flags ||
        again.record->comments.size() != split.record->comments.size())
      std::abort();
  }
  return 0;
}
