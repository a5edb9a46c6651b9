// PCX pictures: the one reader the viewer, qdr-view and qdr-issue share, with the viewer's
// limits, on damaged and borderline files.
#include "machine/pcx.h"

#include <gtest/gtest.h>

#include <string>

#include "harness/pcx_pictures.h"

namespace {

using harness::MakePcx;
using harness::PcxShape;

// Reads variations of one generated picture through machine::ReadPcx and checks each outcome
// against a table. MakePcx builds the files in memory, and Cut, Insert and WithByte alter some of
// them, working on copies so that the shared originals stay intact. A case with an error text must
// be refused with it; the others must give back the generator's pixels and the end of its palette.
struct Case {
  const char* what;
  std::string file;
  const char* error;  // empty: read
};

std::string Cut(std::string file, std::size_t at, std::size_t bytes) {
  return file.erase(at, bytes);
}

std::string Insert(std::string file, std::size_t at, std::size_t bytes) {
  return file.insert(at, bytes, '\0');
}

std::string WithByte(std::string file, std::size_t at, char value) {
  file[at] = value;
  return file;
}

TEST(Pcx, OneReaderWithTheViewersLimits) {
  const std::string sound = MakePcx({});
  const std::string longest = MakePcx({.everyPixelARun = true});
  const std::string largest =
      MakePcx({.everyPixelARun = true, .padTo = machine::MaxPictureFileBytes});
  const Case cases[] = {
      {"a sound picture", sound, ""},
      {"lines padded to 330 bytes", MakePcx({.bytesPerLine = 330}), ""},
      {"331 bytes a line", MakePcx({.bytesPerLine = 331}),
       "has 331 bytes per line; a line of 320 pixels takes an even number from 320 to 330"},
      {"332 bytes a line", MakePcx({.bytesPerLine = 332}), "has 332 bytes per line"},
      {"318 bytes a line", MakePcx({.bytesPerLine = 318}), "has 318 bytes per line"},
      {"runs of nothing", MakePcx({.zeroRuns = true}), ""},
      {"runs across lines", MakePcx({.acrossLines = true}), ""},
      {"the largest file the viewer reads", largest, ""},
      {"a byte more", Insert(largest, largest.size() - 769, 1),
       "has 130946 bytes; the picture viewer reads at most 130945"},
      {"too short", sound.substr(0, 128 + 768), "is too short for a PCX picture (896 bytes)"},
      {"version 3", MakePcx({.version = 3}),
       "is not a PCX picture of version 5, run-length coded, 8 bits in one plane"},
      {"640x480", MakePcx({.width = 640, .height = 480}), "is 640x480, not 320x200"},
      {"no palette marker", WithByte(sound, sound.size() - 769, 0x0B),
       "has no 256-colour palette at its end (marker 0x0C missing)"},
      {"pixels missing", Cut(longest, 128 + 2 * 64000 - 2 * 320, 2 * 320),
       "ends its pixel data in line 200"},
      {"a run cut off", Cut(longest, 128 + 2 * 64000 - 1, 1), "ends inside a run in line 200"},
  };
  for (const Case& c : cases) {
    const auto picture = machine::ReadPcx(c.file);
    if (*c.error) {
      // Only the start is compared, so a case may give just the opening words of a longer message.
      EXPECT_EQ(picture.error.substr(0, std::string(c.error).size()), c.error) << c.what;
      continue;
    }
    ASSERT_TRUE(picture) << c.what << ": " << picture.error;
    ASSERT_EQ(picture->pixels.size(), 64000u);
    int wrong = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x)
        wrong += picture->pixels[y * 320 + x] != harness::PicturePixel(x, y);
    EXPECT_EQ(wrong, 0) << c.what;
    // The last palette byte is 767 * 7 = 5369, which wraps to 249 in eight bits.
    EXPECT_EQ(picture->palette[767], static_cast<uint8_t>(767 * 7)) << c.what;
  }
  EXPECT_EQ(largest.size(), machine::MaxPictureFileBytes);
}

}  // namespace
