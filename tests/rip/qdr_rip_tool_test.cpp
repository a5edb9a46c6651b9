// qdr-rip as a program: rendering with --full, comparing in exact or nearest colours with
// a summary, and refusing what it cannot read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "harness/process.h"
#include "scene_run.h"

namespace {

namespace fs = std::filesystem;

// Colour 1 shows EGA colour 8, a dark blue (0,0,85) that is nearest to black of the 16
// defaults: a bar in it over a black screen.
const char* const DarkBlueBar = "!|Q0008020304050K071K1L1M1N1O1P1Q1R|S0101|B0A0A0U0U|#\r\n";
// The scene ends at once, so its picture is the untouched black screen.
const char* const Black = "!|#\r\n";

// One temporary directory for each test. Scenes are written into it and the tool runs in it, so
// the tests can pass bare file names as arguments.
struct ToolDirectory {
  riptest::SceneDirectory directory;
  fs::path Path(const std::string& name) const { return directory.path / name; }
  void Scene(const std::string& name, const char* text) const { directory.Write(name, text); }
};

// The directory is the program's working directory, which is why relative names given here are
// found again through dir.Path.
harness::ProcessResult Rip(const std::vector<std::string>& args, const ToolDirectory& dir) {
  return harness::RunProgram("qdr-rip", args, dir.directory.path.string());
}

TEST(QdrRipTool, CompareCountsExactColoursUnlessAskedForTheNearest) {
  ToolDirectory dir;
  dir.Scene("BAR.RIP", DarkBlueBar);
  dir.Scene("BLACK.RIP", Black);
  // This rendering stands in for a screenshot in both comparisons below.
  ASSERT_EQ(Rip({"render", "BLACK.RIP", "-o", "BLACK.png", "--full"}, dir).status, 0);
  ASSERT_TRUE(fs::exists(dir.Path("BLACK.png")));

  // The bar runs from (10,10) to (30,30), 441 of 224000 pixels, so 0.197% differ and 99.803%
  // agree.
  const harness::ProcessResult exact = Rip({"compare", "BAR.RIP", "BLACK.png", "--full"}, dir);
  EXPECT_EQ(exact.status, 0) << exact.err;
  // 21 x 21 pixels of 640 x 350 differ.
  EXPECT_NE(exact.out.find("BAR.RIP         99.803%"), std::string::npos) << exact.out;
  // Taken to the nearest of the 16 default colours, the dark blue bar becomes black and no pixel
  // differs.
  const harness::ProcessResult nearest =
      Rip({"compare", "BAR.RIP", "BLACK.png", "--full", "--nearest"}, dir);
  EXPECT_NE(nearest.out.find("100.000%"), std::string::npos) << nearest.out;
}

TEST(QdrRipTool, CompareOfADirectoryPrintsMedianMeanAndWorst) {
  ToolDirectory dir;
  dir.Scene("BAR.RIP", DarkBlueBar);
  dir.Scene("BLACK.RIP", Black);
  dir.Scene("NOSHOT.RIP", Black);  // no screenshot: left out
  ASSERT_EQ(Rip({"render", "BLACK.RIP", "-o", "BLACK.png"}, dir).status, 0);
  // In a directory a scene is paired with the PNG of the same base name, so the black picture has
  // to exist under both names.
  fs::copy_file(dir.Path("BLACK.png"), dir.Path("BAR.png"));
  const harness::ProcessResult r = Rip({"compare", ".", "--full"}, dir);
  EXPECT_EQ(r.status, 0) << r.err;
  // Of two scenes the median is the mean of both: (99.803 + 100) / 2, printed as 99.902.
  EXPECT_NE(r.out.find("2 scenes: median 99.902%, mean 99.902%, highest 100.000%"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("worst: BAR.RIP 99.803% BLACK.RIP 100.000%"), std::string::npos) << r.out;
  // A scene without a screenshot is neither counted in the summary nor named in the output.
  EXPECT_EQ(r.out.find("NOSHOT"), std::string::npos);
}

TEST(QdrRipTool, LeaksListsTheFillsThatGetOutOfTheirShape) {
  // A box filled inside; the same box with its right side missing, whose fill floods the
  // screen, against a screenshot of the closed one.
  ToolDirectory dir;
  // The box runs from (10,10) to (40,40), and its inside, 11 to 39 both ways, is 29 * 29 = 841
  // pixels. The fill starts at (20,20) and stops at colour 15.
  dir.Scene("CLOSED.RIP", "!|c0F|R0A0A1414|S0104|F0K0K0F|#\r\n");
  dir.Scene("LEAKY.RIP", "!|c0F|L0A0A140A|L0A0A0A14|L0A141414|S0104|F0K0K0F|#\r\n");
  ASSERT_EQ(Rip({"render", "CLOSED.RIP", "-o", "CLOSED.png", "--full"}, dir).status, 0);
  const harness::ProcessResult leaky = Rip({"compare", "LEAKY.RIP", "CLOSED.png", "--leaks"}, dir);
  EXPECT_EQ(leaky.status, 0) << leaky.err;
  EXPECT_NE(leaky.out.find("  fill at command 5 (20,20): 223909 px (223909 in the finished "
                           "picture), the screenshot's 841 px, 841 in common: leaks\n"),
            std::string::npos)
      << leaky.out;
  EXPECT_NE(leaky.out.find("  1 fill leaks\n"), std::string::npos) << leaky.out;
  const harness::ProcessResult closed =
      Rip({"compare", "CLOSED.RIP", "CLOSED.png", "--leaks"}, dir);
  // The whole output is compared, so a fill that stays inside its shape must add no line of its
  // own.
  EXPECT_EQ(closed.out, "CLOSED.RIP     100.000%\n");
}

TEST(QdrRipTool, RefusesWhatItCannotRead) {
  ToolDirectory dir;
  dir.Scene("BLACK.RIP", Black);
  // A directory with a scene's extension, so the name alone does not give it away.
  fs::create_directories(dir.Path("ADIR.RIP"));
  const harness::ProcessResult directory =
      Rip({"render", "ADIR.RIP", "-o", "x.png", "--full"}, dir);
  EXPECT_EQ(directory.status, 2);
  EXPECT_NE(directory.err.find("ADIR.RIP is a directory"), std::string::npos) << directory.err;
  const harness::ProcessResult missing = Rip({"compare", "BLACK.RIP", "NONE.png", "--full"}, dir);
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("NONE.png does not exist"), std::string::npos) << missing.err;
  // A misspelt option, here with no output name either, ends with status 2 like an unreadable
  // input.
  const harness::ProcessResult option = Rip({"render", "BLACK.RIP", "--fulll"}, dir);
  EXPECT_EQ(option.status, 2);
  // A scene of 17 MB is not a scene.
  { std::ofstream create(dir.Path("HUGE.RIP")); }
  // resize_file needs an existing file, hence the empty one made above; it grows that file to 17
  // MB without the test having to write the bytes.
  fs::resize_file(dir.Path("HUGE.RIP"), 17u << 20);
  const harness::ProcessResult huge = Rip({"render", "HUGE.RIP", "-o", "h.png", "--full"}, dir);
  EXPECT_EQ(huge.status, 2);
  EXPECT_NE(huge.err.find("HUGE.RIP is over 16 MB"), std::string::npos) << huge.err;
}

TEST(QdrRipTool, DoesNotWriteThroughALinkPlantedUnderItsOutputName) {
  ToolDirectory dir;
  dir.Scene("BLACK.RIP", Black);
  dir.Scene("victim.txt", "keep");
  // The output name already exists as a link to a file with known content.
  fs::create_symlink(dir.Path("victim.txt"), dir.Path("out.png"));
  const harness::ProcessResult r = Rip({"render", "BLACK.RIP", "-o", "out.png"}, dir);
  // Any failing status will do here; the message and the unchanged file are what count.
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("symbolic link"), std::string::npos) << r.err;
  std::ifstream victim(dir.Path("victim.txt"));
  std::string content;
  // Reads one word. Had the tool written through the link, the word would no longer be "keep".
  victim >> content;
  EXPECT_EQ(content, "keep");
}

}  // namespace
