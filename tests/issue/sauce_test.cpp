// SAUCE records made by hand from the published layout, read, stripped and written back; and
// qdr-screen, which shows a screen with a record as the record asks.
#include "sauce/sauce.h"

#include <gtest/gtest.h>

#include <string>

#include "frontend/png.h"
#include "harness/process.h"
#include "harness/session.h"

namespace {

// A record laid out byte by byte: ID, version, title (35), author (20), group (20), date (8),
// file size, data type, file type, TInfo1..4, comment count, flags, TInfoS (22).
std::string HandMadeRecord(uint8_t dataType, uint8_t fileType, uint8_t comments, uint8_t flags) {
  std::string r = "SAUCE00";
  r += "Night Harbour" + std::string(35 - 13, ' ');
  r += "Kestrel" + std::string(20 - 7, ' ');
  r += "Quandrelle" + std::string(20 - 10, ' ');
  r += "19940321";
  r += std::string("\xA0\x0F\x00\x00", 4);  // 4000
  r += static_cast<char>(dataType);
  r += static_cast<char>(fileType);
  r += std::string(8, '\0');
  r += static_cast<char>(comments);
  r += static_cast<char>(flags);
  r += "IBM VGA" + std::string(22 - 7, '\0');
  EXPECT_EQ(r.size(), 128u);
  return r;
}

std::string Cells() {
  std::string cells;
  for (int k = 0; k < 2000; ++k) {
    cells += static_cast<char>('A' + k % 26);
    cells += static_cast<char>(k % 7 == 0 ? 0x9F : 0x1E);  // some with the top bit
  }
  return cells;
}

TEST(Sauce, FindsTheRecordAndStripsItsCommentsAndEndOfFileByte) {
  const std::string art = Cells();
  const std::string comment = "Drawn in one night" + std::string(64 - 18, ' ');
  struct Case {
    const char* what;
    std::string file;
    size_t artSize;
    size_t comments;
  };
  const Case cases[] = {
      {"record", art + "\x1A" + HandMadeRecord(5, 40, 0, 0x05), 4000, 0},
      {"no end-of-file byte", art + HandMadeRecord(5, 40, 0, 0x05), 4000, 0},
      {"comment block", art + "\x1A" + "COMNT" + comment + comment + HandMadeRecord(5, 40, 2, 0x05),
       4000, 2},
      // The count says two lines, the block holds one: no block where the count puts it,
      // so the bytes stay with the art.
      {"misplaced block", art + "\x1A" + "COMNT" + comment + HandMadeRecord(5, 40, 2, 0x05),
       4000 + 1 + 5 + 64, 0},
  };
  for (const Case& c : cases) {
    const sauce::Split split = sauce::Find(c.file);
    ASSERT_TRUE(split.record) << c.what;
    EXPECT_EQ(split.art.size(), c.artSize) << c.what;
    EXPECT_EQ(split.art.substr(0, 4000), art) << c.what;
    const sauce::Record& r = *split.record;
    EXPECT_EQ(r.title, "Night Harbour") << c.what;
    EXPECT_EQ(r.author, "Kestrel");
    EXPECT_EQ(r.group, "Quandrelle");
    EXPECT_EQ(r.date, "19940321");
    EXPECT_EQ(r.fileSize, 4000u);
    EXPECT_EQ(r.font, "IBM VGA");
    EXPECT_TRUE(r.IceColours());
    EXPECT_EQ(r.LetterSpacing(), 9);
    EXPECT_EQ(r.Width(), 80);
    ASSERT_EQ(r.comments.size(), c.comments) << c.what;
    if (c.comments) {
      EXPECT_EQ(r.comments[0], "Drawn in one night");
    }
  }
  EXPECT_FALSE(sauce::Find(art).record);
  EXPECT_FALSE(sauce::Find("SAUCE00").record);  // shorter than a record
}

TEST(Sauce, MakesTheRecordByteForByteAsTheLayoutHasIt) {
  sauce::Record r = sauce::ScreenRecord();
  r.title = "Night Harbour";
  r.author = "Kestrel";
  r.group = "Quandrelle";
  r.date = "19940321";
  EXPECT_EQ(sauce::Make(r), "\x1A" + HandMadeRecord(5, 40, 0, 0x05));
  r.comments = {"Drawn in one night", std::string(70, 'x')};  // the second is cut to 64
  const std::string made = sauce::Make(r);
  EXPECT_EQ(made.size(), 1 + 5 + 2 * 64 + 128u);
  EXPECT_EQ(made.substr(1, 5), "COMNT");
  EXPECT_EQ(made.substr(6 + 64, 64), std::string(64, 'x'));
  const std::string file = Cells() + made;
  const sauce::Split back = sauce::Find(file);
  ASSERT_TRUE(back.record);
  EXPECT_EQ(back.art, Cells());
  EXPECT_EQ(back.record->comments[0], "Drawn in one night");
  r.title = std::string(40, 'T');  // cut to its 35
  EXPECT_EQ(sauce::Find(sauce::Make(r)).record->title, std::string(35, 'T'));
}

TEST(Sauce, AScreenIs80By25CellsWithOrWithoutARecord) {
  const std::string art = Cells();
  struct Case {
    const char* what;
    std::string file;
    const char* problem;  // empty: read
  };
  const Case cases[] = {
      {"plain", art, ""},
      {"binary text", art + "\x1A" + HandMadeRecord(5, 40, 0, 0x05), ""},
      {"character, width given",
       art + "\x1A" +
           [] {
             std::string r = HandMadeRecord(1, 1, 0, 0);
             r[96] = 80;
             return r;
           }(),
       ""},
      {"no record", art + "x", "has 4001 bytes and no SAUCE record; a screen image has 4000"},
      {"160 wide", art + HandMadeRecord(5, 80, 0, 1),
       "is 160 characters wide (SAUCE); a screen image is 80"},
      {"xbin", art + HandMadeRecord(6, 0, 0, 1), "is not character and attribute pairs"},
      {"short cells", art.substr(2) + HandMadeRecord(5, 40, 0, 1), "has 3998 bytes before"},
      {"over the largest image", art + std::string(sauce::MaxScreenFileBytes - 4000 + 1, 'x'),
       "more than a screen image with a SAUCE record"},
  };
  for (const Case& c : cases) {
    const auto screen = sauce::ReadScreen(c.file);
    EXPECT_EQ(bool(screen), *c.problem == '\0') << c.what << ": " << screen.error;
    if (screen) {
      EXPECT_EQ(screen->cells, art) << c.what;
    } else {
      EXPECT_NE(screen.error.find(c.problem), std::string::npos) << c.what << ": " << screen.error;
    }
  }
}

// qdr-screen: a screen with a record renders as the same cells without one; the record's
// flags choose blinking and 8-dot cells; --info names the art.
TEST(Sauce, QdrScreenFollowsTheRecord) {
  harness::TempDir dir;
  const std::string art = Cells();
  dir.Write("plain.bin", art);
  dir.Write("saved.bin", art + "\x1A" + HandMadeRecord(5, 40, 0, 0x05));
  dir.Write("blink.bin", art + "\x1A" + HandMadeRecord(5, 40, 0, 0x04));
  dir.Write("narrow.bin", art + "\x1A" + HandMadeRecord(5, 40, 0, 0x03));
  for (const char* name : {"plain", "saved", "blink", "narrow"}) {
    const harness::ProcessResult r = harness::RunProgram(
        "qdr-screen", {std::string(name) + ".bin", "-o", std::string(name) + ".png"}, dir.path());
    ASSERT_EQ(r.status, 0) << name << ": " << r.err;
  }
  EXPECT_EQ(dir.Read("saved.png"), dir.Read("plain.png"));
  frontend::Image plain, blink, narrow;
  ASSERT_TRUE(frontend::ReadPng(dir.path() / "plain.png", plain));
  ASSERT_TRUE(frontend::ReadPng(dir.path() / "blink.png", blink));
  ASSERT_TRUE(frontend::ReadPng(dir.path() / "narrow.png", narrow));
  // Cell 0 has attribute 9Fh: a bright blue background without blinking, blue with it.
  EXPECT_EQ(plain.At(8, 15), 0xFF5555FFu);
  EXPECT_EQ(blink.At(8, 15), 0xFF0000AAu);
  EXPECT_EQ(blink.At(9 + 8, 15), plain.At(9 + 8, 15));  // cell 1 (1Eh) as before
  // Eight dots a cell: the ninth column of each cell is gone.
  ASSERT_EQ(narrow.width, 640);
  ASSERT_EQ(narrow.height, 400);
  for (int x = 0; x < 640; x += 37)
    for (int y = 0; y < 400; y += 13) EXPECT_EQ(narrow.At(x, y), plain.At(x / 8 * 9 + x % 8, y));

  const harness::ProcessResult info =
      harness::RunProgram("qdr-screen", {"saved.bin", "--info"}, dir.path());
  EXPECT_EQ(info.status, 0);
  EXPECT_EQ(info.out, "title: Night Harbour\nauthor: Kestrel\ngroup: Quandrelle\n");
  std::string odd = art + "\x1A" + HandMadeRecord(5, 40, 0, 0x05);
  odd[4001 + 90] = '\x9F';  // 3999
  dir.Write("odd.bin", odd);
  EXPECT_NE(harness::RunProgram("qdr-screen", {"odd.bin", "--info"}, dir.path())
                .out.find("note: the record gives the art 3999 bytes; the cells are 4000\n"),
            std::string::npos);
  const harness::ProcessResult none =
      harness::RunProgram("qdr-screen", {"plain.bin", "--info"}, dir.path());
  EXPECT_EQ(none.out, "plain.bin: no SAUCE record\n");
}

}  // namespace
