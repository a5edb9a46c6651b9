// libFuzzer target: the input is a picture file. qdr-issue check passes it exactly when the
// one PCX reader takes it, and the machine's picture viewer then shows it: mode 13h with the
// decoded pixels and palette until a key. A picture it refuses gets the viewer's one line.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_machine.h"
#include "machine/pcx.h"
#include "machine/programs/viewer.h"
#include "qdr-issue/check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  const machine::Loaded<machine::PcxPicture> picture = machine::ReadPcx(file);
  std::vector<std::string> problems;
  issue::CheckDataFile(2, file, issue::Manifest{}, problems);
  FUZZ_EXPECT(problems.empty() == bool(picture));
  if (picture) FUZZ_EXPECT(picture->pixels.size() == 64000u);

  bool shown = false;
  int result = -1;
  const fuzz::Ran ran =
      fuzz::RunProgram([&] { result = machine::programs::ShowPicture(file, "QDR2.DAT"); },
                       [&](int waits) {
                         FUZZ_EXPECT(waits == 1);
                         const machine::video::State& video = machine::video::Current();
                         if (picture) {
                           FUZZ_EXPECT(video.mode == machine::video::ModeVga256 &&
                                       std::equal(picture->pixels.begin(), picture->pixels.end(),
                                                  video.linear.begin()));
                           for (int k = 0; k < 768; ++k)
                             FUZZ_EXPECT(video.dac[k] == picture->palette[k] >> 2);
                           shown = true;
                         }
                         machine::keyboard::Inject(0x1C0D);
                       });
  FUZZ_EXPECT(ran.exitCode == 0 && shown == bool(picture) && result == (picture ? 0 : 3));
  if (!picture) {
    const std::string line = "Not a 320x200 256-colour PCX picture: QDR2.DAT";
    for (size_t k = 0; k < line.size(); ++k)
      FUZZ_EXPECT(ran.display.text[2 * k] == static_cast<uint8_t>(line[k]));
  }
  FUZZ_EXPECT(ran.display.mode == machine::video::ModeText);
  return 0;
}
