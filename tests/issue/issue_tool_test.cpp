// qdr-issue as a program: building an issue from a small fixture, refusing bad articles,
// checking sound and damaged issue directories, and unpacking the articles again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

#include "harness/process.h"
#include "harness/session.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A black 320x200 picture with a grey palette.
std::string BlackPcx() {
  std::string pcx(128, '\0');
  const unsigned char header[] = {0x0A, 5, 1, 8, 0, 0, 0, 0, 0x3F, 0x01, 0xC7, 0x00};
  std::copy(std::begin(header), std::end(header), pcx.begin());
  pcx[65] = 1;
  pcx[66] = 0x40, pcx[67] = 0x01;  // 320 bytes a line
  for (int y = 0; y < 200; ++y) {
    for (int run = 0; run < 5; ++run) pcx += "\xFF", pcx += '\0';  // 5 x 63
    pcx += "\xC5", pcx += '\0';                                    // and 5
  }
  pcx += '\x0C';
  for (int i = 0; i < 256; ++i) pcx += std::string(3, static_cast<char>(i));
  return pcx;
}

// A complete little issue: 25 short articles 200 bytes apart, the rolling text, two
// pictures and three scenes. `text` and `saveName` replace single articles' defaults.
struct Fixture {
  harness::TempDir dir;
  std::map<int, std::string> text;
  std::map<int, std::string> saveName;
  std::map<int, long> locator;

  fs::path Manifest() const { return dir.path() / "issue.manifest"; }
  fs::path Out() const { return dir.path() / "out"; }

  long LocatorOf(int row) const {
    const auto it = locator.find(row);
    return it != locator.end() ? it->second : (row - 1) * 200L;
  }

  void Write() const {
    std::string m = "token | quandrelle.viewerkey\n";
    for (int i = 1; i <= 5; ++i)
      m += "interface | " + std::to_string(i) + " | Artist " + std::to_string(i) +
           " | 1,1 2,1 3,1 4,1 5,1 6,1 | 7 | 15\n";
    const int sizes[] = {0, 4, 13, 6, 2};
    int row = 1;
    for (int c = 1; c <= 4; ++c) {
      m += "category | " + std::to_string(c) + " | Category " + std::to_string(c) + "\n";
      for (int i = 0; i < sizes[c]; ++i, ++row) {
        const std::string n = std::to_string(row);
        const auto name = saveName.find(row);
        m += "article | " + n + " | " + std::to_string(LocatorOf(row)) + " | Title " + n +
             " | Author " + n + " | " +
             (name != saveName.end() ? name->second : "ART" + n + ".TXT") + " | a" + n + ".txt\n";
        const auto body = text.find(row);
        dir.Write("a" + n + ".txt",
                  body != text.end() ? body->second : "Header " + n + "\nText of " + n + "\n");
      }
      if (c == 1) m += "scrolltext | Notes | Someone | A title | 2 lines | roll.txt\n";
    }
    m += "category | 5 | Artwork\npicture | One | one.pcx\npicture | Two | two.pcx\n";
    m += "category | 6 | Exit\n";
    for (int s = 4; s <= 6; ++s) {
      m += "scene | " + std::to_string(s) + " | s" + std::to_string(s) + ".rip\n";
      dir.Write("s" + std::to_string(s) + ".rip", "!|*|c0F|#|#|#\r\n");
    }
    dir.Write("issue.manifest", m);
    dir.Write("one.pcx", BlackPcx());
    dir.Write("two.pcx", BlackPcx());
    std::string roll;
    for (int j = 1; j <= 43; ++j) roll += "line " + std::to_string(j) + "\n";
    dir.Write("roll.txt", roll);
  }

  harness::ProcessResult Build() const {
    Write();
    return harness::RunProgram("qdr-issue", {"build", Manifest().string(), "-o", Out().string()});
  }
};

harness::ProcessResult Check(const fs::path& dir, const fs::path& manifest) {
  return harness::RunProgram("qdr-issue", {"check", dir.string(), "-m", manifest.string()});
}

bool ToolBuilt() {
  return fs::exists(fs::path(QDR_BINARY_DIR) / "qdr-issue");
}

TEST(IssueTool, BuildsAFixtureIssueThatChecksSound) {
  if (!ToolBuilt()) GTEST_SKIP() << "qdr-issue has not been built";
  Fixture f;
  f.text[25] = "";  // an empty text is still a record
  const harness::ProcessResult built = f.Build();
  ASSERT_EQ(built.status, 0) << built.err;
  const std::string file = ReadFile(f.Out() / "QDR7.DAT");
  EXPECT_EQ(file.substr(200, 28),
            "\xFE"
            "ART2.TXT\x0FHeader 2\x0FText of 2");
  EXPECT_EQ(file.substr(200 + 28, 2), "\x0F\xFE");  // the last line mark, then the close
  EXPECT_EQ(file.substr(200 + 30, 170), std::string(170, ' '));  // lead-in of the next
  EXPECT_EQ(file.substr(24 * 200),
            "\xFE"
            "ART25.TXT\x0F\xFE");
  EXPECT_NE(ReadFile(f.Out() / "QDR1.DAT").find("placeholder"), std::string::npos);
  EXPECT_EQ(ReadFile(f.Out() / "QDR2.DAT"), BlackPcx());
  EXPECT_EQ(ReadFile(f.Out() / "QDR5.DAT"), "!|*|c0F|#|#|#\r\n");
  const harness::ProcessResult checked = Check(f.Out(), f.Manifest());
  EXPECT_EQ(checked.status, 0) << checked.err;
}

TEST(IssueTool, RefusesArticlesTheReaderCannotHold) {
  if (!ToolBuilt()) GTEST_SKIP() << "qdr-issue has not been built";
  std::string lines201;
  std::string fiveLines;
  for (int k = 0; k < 5; ++k) fiveLines += std::string(39, 'a') + "\n";
  for (int k = 0; k < 200; ++k) lines201 += "x\n";
  struct Case {
    const char* what;
    int row;
    std::string text;
    std::string saveName;
    const char* message;
  } cases[] = {
      {"too long for its room", 3, fiveLines, "", "the text is 11 bytes too long"},
      {"0xFE in the text", 3, "one\ntwo \xE2\x96\xA0 three\n", "", "0xFE is the article mark"},
      {"0x0F in the text", 3, "sun \xE2\x98\xBC\n", "", "0x0F is the line mark"},
      {"201 lines", 25, lines201, "", "201 lines"},
      {"a line wider than the viewer", 3, std::string(81, 'w'), "", "81 characters"},
      {"a character outside the code page", 3, "price: 5 \xE2\x82\xAC\n", "", "U+20AC"},
      {"a tab", 3, "a\tb\n", "", "a tab"},
      {"a path in the save name", 3, "", "..\\X.TXT", "not a plain DOS file name"},
      {"a drive in the save name", 3, "", "A:X.TXT", "not a plain DOS file name"},
      {"a wildcard in the save name", 3, "", "*.TXT", "not a plain DOS file name"},
      {"a name longer than 8.3", 3, "", "LONGERNAME.TXT", "not a plain DOS file name"},
      {"a device as the save name", 3, "", "con.txt", "not a plain DOS file name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    if (!c.text.empty()) f.text[c.row] = c.text;
    if (!c.saveName.empty()) f.saveName[c.row] = c.saveName;
    const harness::ProcessResult r = f.Build();
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(f.Out())) << "nothing is written for a refused issue";
  }
  // 200 lines, the most there may be, and a record that fills its room exactly, pass.
  Fixture f;
  f.text[25] = lines201.substr(2);
  f.text[3] = fiveLines.substr(0, 189);
  const harness::ProcessResult r = f.Build();
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadFile(f.Out() / "QDR7.DAT").substr(599, 2), "\xFE\xFE");
  EXPECT_EQ(Check(f.Out(), f.Manifest()).status, 0);
}

TEST(IssueTool, CheckNamesWhatIsWrongWithADamagedIssue) {
  if (!ToolBuilt()) GTEST_SKIP() << "qdr-issue has not been built";
  Fixture sound;
  ASSERT_EQ(sound.Build().status, 0);
  const std::string article = ReadFile(sound.Out() / "QDR7.DAT");
  struct Case {
    const char* what;
    std::function<void(const fs::path& dir)> damage;
    const char* message;
  } cases[] = {
      {"a missing file", [](const fs::path& d) { fs::remove(d / "QDR3.DAT"); },
       "QDR3.DAT is missing"},
      {"a directory in place of a file",
       [](const fs::path& d) {
         fs::remove(d / "QDR4.DAT");
         fs::create_directory(d / "QDR4.DAT");
       },
       "QDR4.DAT is not a file"},
      {"a truncated article file",
       [&](const fs::path& d) { WriteFile(d / "QDR7.DAT", article.substr(0, 2500)); },
       "locator 2600 lies at or beyond the end of the file (2500 bytes)"},
      {"an article cut before its end",
       [&](const fs::path& d) { WriteFile(d / "QDR7.DAT", article.substr(0, 4820)); },
       "\"Title 25\" at locator 4800 has no closing mark"},
      {"a damaged save name",
       [&](const fs::path& d) {
         std::string bytes = article;
         bytes[201] = '\\';
         WriteFile(d / "QDR7.DAT", bytes);
       },
       "save name \"\\RT2.TXT\", which is not a plain DOS file name"},
      {"a damaged picture",
       [](const fs::path& d) { WriteFile(d / "QDR2.DAT", BlackPcx().substr(0, 3000)); },
       "QDR2.DAT (a picture) has no 256-colour palette at its end"},
      {"an empty scene", [](const fs::path& d) { WriteFile(d / "QDR6.DAT", ""); },
       "QDR6.DAT (a RIP scene) is empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    harness::TempDir copy;
    fs::copy(sound.Out(), copy.path(), fs::copy_options::recursive);
    c.damage(copy.path());
    const harness::ProcessResult r = Check(copy.path(), sound.Manifest());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

TEST(IssueTool, CheckFindsALocatorThatPointsIntoAnotherArticle) {
  if (!ToolBuilt()) GTEST_SKIP() << "qdr-issue has not been built";
  Fixture f;
  ASSERT_EQ(f.Build().status, 0);
  // The tables now send article 4 into the middle of article 3's text.
  f.locator[4] = 2 * 200 + 15;
  f.Write();
  const harness::ProcessResult r = Check(f.Out(), f.Manifest());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("the locator 415 of \"Title 4\" points inside the record of \"Title 3\""),
            std::string::npos)
      << r.err;
}

TEST(IssueTool, TheSampleIssueChecksSoundAndUnpacksToItsSources) {
  if (!ToolBuilt()) GTEST_SKIP() << "qdr-issue has not been built";
  const fs::path dir = harness::SampleIssueDir();
  if (dir.empty()) GTEST_SKIP() << "the sample issue has not been built";
  const std::string manifest = QDR_SOURCE_DIR "/issue/issue.manifest";
  const harness::ProcessResult checked = Check(dir, manifest);
  EXPECT_EQ(checked.status, 0) << checked.err;

  harness::TempDir out;
  const harness::ProcessResult r = harness::RunProgram(
      "qdr-issue", {"extract", dir.string(), "-o", out.path().string(), "-m", manifest});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string greets = ReadFile(out.path() / "greets.txt");
  const std::string source = ReadFile(QDR_SOURCE_DIR "/issue/articles/04-greets.txt");
  EXPECT_EQ(greets, "Title: Greets\nAuthor: Kestrel\n\n" + source);
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(out.path())) ++files;
  EXPECT_EQ(files, 25);
  // A second run replaces nothing.
  const harness::ProcessResult again = harness::RunProgram(
      "qdr-issue", {"extract", dir.string(), "-o", out.path().string(), "-m", manifest});
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("exists already; not replaced"), std::string::npos);
}

}  // namespace
