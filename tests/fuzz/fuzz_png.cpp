// libFuzzer target: the input is a screenshot as qdr-rip compare reads it. A picture it takes
// has the size its header claims (never more than 4096 a side), and written again as the
// project writes PNG files it reads back with the same colours.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "frontend/png.h"
#include "fuzz_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  const machine::Loaded<frontend::Image> image = frontend::DecodePng(file);
  if (!image) return 0;
  FUZZ_EXPECT(image->width > 0 && image->height > 0 &&
              image->width <= static_cast<int>(frontend::MaxReadSide) &&
              image->height <= static_cast<int>(frontend::MaxReadSide) &&
              image->pixels.size() == static_cast<size_t>(image->width) * image->height);
  // The written file has no alpha: colours are compared without it.
  if (image->pixels.size() > 1u << 20) return 0;  // the round trip of a huge picture is slow
  const machine::Loaded<std::string> again = frontend::EncodePng(*image);
  FUZZ_EXPECT(bool(again));
  const machine::Loaded<frontend::Image> back = frontend::DecodePng(*again);
  FUZZ_EXPECT(back && back->width == image->width && back->height == image->height);
  for (size_t k = 0; k < image->pixels.size(); ++k)
    FUZZ_EXPECT(((back->pixels[k] ^ image->pixels[k]) & 0xFFFFFF) == 0);
  return 0;
}
