// libFuzzer target: the input is a screen image as qdr-screen reads it. Exactly 4000 bytes are
// the cells as they stand; what is read is 4000 bytes of cells, drawn 400 rows high and 720
// (or, as a record may ask, 640) wide, the same as the bare cells unless the record asks for
// blinking or 8-dot cells; the --info text holds no control but its line ends; and the record
// made again from what was read gives the same screen.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_machine.h"
#include "qdr-screen/screen_image.h"
#include "sauce/sauce.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  const machine::Loaded<sauce::Screen> screen = sauce::ReadScreen(file);
  if (size == sauce::ScreenBytes) FUZZ_EXPECT(screen && screen->cells == file && !screen->record);
  if (!screen) return 0;
  FUZZ_EXPECT(screen->cells.size() == sauce::ScreenBytes && size <= sauce::MaxScreenFileBytes);

  const frontend::Image picture = qdrscreen::ScreenPicture(*screen);
  const bool narrow = screen->record && screen->record->LetterSpacing() == 8;
  FUZZ_EXPECT(picture.height == 400 && picture.width == (narrow ? 640 : 720) &&
              picture.pixels.size() == size_t{400} * picture.width);
  if (screen->record && screen->record->IceColours() && !narrow) {
    const frontend::Image bare = qdrscreen::ScreenPicture(sauce::Screen{screen->cells, {}});
    FUZZ_EXPECT(bare.pixels == picture.pixels);
  }
  for (const char c : qdrscreen::ScreenInfo(*screen, "SCREEN.BIN"))
    FUZZ_EXPECT(c == '\n' || static_cast<unsigned char>(c) >= 0x20);
  // The record made again from what was read gives the same screen.
  if (screen->record) {
    const machine::Loaded<sauce::Screen> again =
        sauce::ReadScreen(screen->cells + sauce::Make(*screen->record));
    FUZZ_EXPECT(again && again->cells == screen->cells && again->record &&
                again->record->flags == screen->record->flags &&
                again->record->title == screen->record->title);
  }
  return 0;
}
