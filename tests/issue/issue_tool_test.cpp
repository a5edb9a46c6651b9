// qdr-issue as a program: building an issue from a small fixture, refusing bad articles,
// checking sound and damaged issue directories, and unpacking the articles again.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "harness/pcx_pictures.h"
#include "harness/process.h"
#include "harness/session.h"
#include "machine/program_file.h"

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
    std::string m = "token | quandrelle.viewerkey\nissue | A Fixture | The Testers | 19940101\n";
    for (const char* screen : {"ChooserScreen", "ReaderFrameScreen", "HelpScreen", "MenuScreen1",
                               "MenuScreen2", "MenuScreen3", "ExitScreen"}) {
      m += std::string("screen | ") + screen + " | " + screen + ".bin\n";
      dir.Write(std::string(screen) + ".bin", std::string(4000, '\x07'));
    }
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
  ASSERT_TRUE(ToolBuilt()) << "the default build makes qdr-issue";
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
  const auto viewer = machine::dos::ReadProgramFile(ReadFile(f.Out() / "QDR1.DAT"));
  ASSERT_TRUE(viewer) << viewer.error;
  EXPECT_EQ(viewer->name, "VIEWER");
  EXPECT_EQ(viewer->parameter, "quandrelle.viewerkey");
  EXPECT_EQ(ReadFile(f.Out() / "QDR2.DAT"), BlackPcx());
  EXPECT_EQ(ReadFile(f.Out() / "QDR5.DAT"), "!|*|c0F|#|#|#\r\n");
  const harness::ProcessResult checked = Check(f.Out(), f.Manifest());
  EXPECT_EQ(checked.status, 0) << checked.err;
}

TEST(IssueTool, RefusesArticlesTheReaderCannotHold) {
  ASSERT_TRUE(ToolBuilt()) << "the default build makes qdr-issue";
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
  ASSERT_TRUE(ToolBuilt()) << "the default build makes qdr-issue";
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
       "QDR4.DAT is a directory, not a file"},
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
      {"a viewer that is no program",
       [](const fs::path& d) { WriteFile(d / "QDR1.DAT", "MZ not really\r\n"); },
       "QDR1.DAT (the picture viewer) is not a program file"},
      {"a viewer with another token",
       [](const fs::path& d) {
         WriteFile(d / "QDR1.DAT", machine::dos::MakeProgramFile({"VIEWER", "other.token"}));
       },
       "QDR1.DAT expects \"other.token\" where the manifest's token is \"quandrelle.viewerkey\""},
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
  ASSERT_TRUE(ToolBuilt()) << "the default build makes qdr-issue";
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
  ASSERT_TRUE(ToolBuilt()) << "the default build makes qdr-issue";
  const fs::path dir = harness::SampleIssueDir();
  ASSERT_FALSE(dir.empty()) << "the default build lays out the sample issue";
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
  EXPECT_EQ(files, 25 + 7);  // the articles and the screens
  // Each screen is its cells, the end-of-file byte and a record naming the issue.
  const std::string help = ReadFile(out.path() / "HelpScreen.BIN");
  ASSERT_EQ(help.size(), 4000u + 1 + 128);
  EXPECT_EQ(help.substr(0, 4000), ReadFile(QDR_SOURCE_DIR "/issue/screens/HelpScreen.bin"));
  const std::string record = help.substr(4001);
  EXPECT_EQ(help[4000], '\x1A');
  EXPECT_EQ(record.substr(0, 7), "SAUCE00");
  EXPECT_EQ(record.substr(7, 35), "Quandrelle Magazine Issue #4       ");
  EXPECT_EQ(record.substr(42, 20), std::string(20, ' '));  // no author
  EXPECT_EQ(record.substr(62, 20), "Quandrelle          ");
  EXPECT_EQ(record.substr(82, 8), "19940321");
  EXPECT_EQ(record.substr(90, 4), std::string("\xA0\x0F\0\0", 4));  // 4000
  EXPECT_EQ(record.substr(94, 2), std::string("\x05\x28", 2));      // binary text, 80 / 2
  EXPECT_EQ(record.substr(96, 9), std::string(9, '\0'));            // TInfo1..4, no comments
  EXPECT_EQ(record[105], '\x05');  // iCE colours, 9-dot letter spacing
  EXPECT_EQ(record.substr(106, 22), std::string("IBM VGA") + std::string(15, '\0'));
  // A second run replaces nothing.
  const harness::ProcessResult again = harness::RunProgram(
      "qdr-issue", {"extract", dir.string(), "-o", out.path().string(), "-m", manifest});
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("exists already; not replaced"), std::string::npos);
}

// The screens extract writes (with their records) are what an art editor would hand back:
// an issue made from them is the same issue.
TEST(IssueTool, ExtractedScreensBuildTheSameIssue) {
  ASSERT_TRUE(ToolBuilt()) << "the default build makes qdr-issue";
  const fs::path dir = harness::SampleIssueDir();
  ASSERT_FALSE(dir.empty()) << "the default build lays out the sample issue";
  harness::TempDir work;
  const fs::path copy = work.path() / "issue", extracted = work.path() / "extracted";
  fs::copy(QDR_SOURCE_DIR "/issue", copy, fs::copy_options::recursive);
  const std::string manifest = (copy / "issue.manifest").string();
  ASSERT_EQ(harness::RunProgram("qdr-issue",
                                {"extract", dir.string(), "-o", extracted.string(), "-m", manifest})
                .status,
            0);
  fs::create_directories(work.path() / "before");
  ASSERT_EQ(harness::RunProgram("qdr-issue",
                                {"tables", manifest, "-o", (work.path() / "before").string()})
                .status,
            0);
  for (const auto& entry : fs::directory_iterator(copy / "screens")) {
    const fs::path saved = extracted / (entry.path().stem().string() + ".BIN");
    ASSERT_TRUE(fs::exists(saved)) << saved;
    fs::copy_file(saved, entry.path(), fs::copy_options::overwrite_existing);
    EXPECT_EQ(fs::file_size(entry.path()), 4129u);
  }
  fs::create_directories(work.path() / "after");
  const harness::ProcessResult tables = harness::RunProgram(
      "qdr-issue", {"tables", manifest, "-o", (work.path() / "after").string()});
  ASSERT_EQ(tables.status, 0) << tables.err;
  EXPECT_EQ(ReadFile(work.path() / "after/textscreen_tables.cpp"),
            ReadFile(work.path() / "before/textscreen_tables.cpp"));
  const harness::ProcessResult built =
      harness::RunProgram("qdr-issue", {"build", manifest, "-o", (work.path() / "built").string()});
  ASSERT_EQ(built.status, 0) << built.err;
  for (int n = 1; n <= 7; ++n) {
    const std::string name = "QDR" + std::to_string(n) + ".DAT";
    EXPECT_EQ(ReadFile(work.path() / "built" / name), ReadFile(dir / name)) << name;
  }

  // A screen wider than the reader's is refused by name, and nothing is built.
  std::string wide = ReadFile(copy / "screens/HelpScreen.bin");
  wide[4001 + 95] = 80;  // 160 columns
  WriteFile(copy / "screens/HelpScreen.bin", wide);
  const harness::ProcessResult refused = harness::RunProgram(
      "qdr-issue", {"build", manifest, "-o", (work.path() / "refused").string()});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(
      refused.err.find("the screen HelpScreen: " + (copy / "screens/HelpScreen.bin").string() +
                       " is 160 characters wide (SAUCE); a screen image is 80"),
      std::string::npos)
      << refused.err;
  EXPECT_FALSE(fs::exists(work.path() / "refused"));
}

}  // namespace

// The viewer, qdr-view and qdr-issue read pictures with one reader: build and check take
// what the viewer shows and refuse what it refuses, with the same reason.
TEST(IssueTool, PicturesAreTakenExactlyWhenTheViewerShowsThem) {
  ASSERT_TRUE(ToolBuilt()) << "qdr-issue was not built";
  using harness::MakePcx;
  const std::string largest =
      MakePcx({.everyPixelARun = true, .padTo = machine::MaxPictureFileBytes});
  std::string tooLarge = largest;
  tooLarge.insert(tooLarge.size() - 769, 1, '\0');
  const struct {
    const char* what;
    std::string picture;
    const char* refusal;  // empty: shown and built
  } cases[] = {
      {"330 bytes a line", MakePcx({.bytesPerLine = 330}), ""},
      {"331 bytes a line", MakePcx({.bytesPerLine = 331}), "has 331 bytes per line"},
      {"332 bytes a line", MakePcx({.bytesPerLine = 332}), "has 332 bytes per line"},
      {"runs of nothing", MakePcx({.zeroRuns = true}), ""},
      {"runs across lines", MakePcx({.acrossLines = true}), ""},
      {"the largest file", largest, ""},
      {"a byte more", tooLarge, "has 130946 bytes; the picture viewer reads at most 130945"},
  };
  Fixture sound;
  ASSERT_EQ(sound.Build().status, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    f.Write();
    WriteFile(f.dir.path() / "one.pcx", c.picture);
    const harness::ProcessResult built =
        harness::RunProgram("qdr-issue", {"build", f.Manifest().string(), "-o", f.Out().string()});
    const harness::ProcessResult shown = harness::RunProgram(
        "qdr-view", {(f.dir.path() / "one.pcx").string(), "-o", "one.png"}, f.dir.path());
    // Into a sound issue, in place of its first picture.
    harness::TempDir copy;
    fs::copy(sound.Out(), copy.path(), fs::copy_options::recursive);
    WriteFile(copy.path() / "QDR2.DAT", c.picture);
    const harness::ProcessResult checked = Check(copy.path(), sound.Manifest());
    if (*c.refusal == '\0') {
      EXPECT_EQ(built.status, 0) << built.err;
      EXPECT_EQ(shown.status, 0) << shown.err;
      EXPECT_EQ(checked.status, 0) << checked.err;
      continue;
    }
    EXPECT_EQ(built.status, 1);
    EXPECT_NE(built.err.find("one.pcx " + std::string(c.refusal)), std::string::npos) << built.err;
    EXPECT_EQ(shown.status, 1);
    EXPECT_NE(shown.err.find("Not a 320x200 256-colour PCX picture"), std::string::npos)
        << shown.err;
    EXPECT_EQ(checked.status, 1);
    EXPECT_NE(checked.err.find("QDR2.DAT (a picture) " + std::string(c.refusal)), std::string::npos)
        << checked.err;
  }
}

// Sources are files below the manifest's folder: a link among them, or a linked folder on
// the way, is refused whatever it leads to, and nothing is written.
TEST(IssueTool, ALinkAmongTheSourcesIsRefused) {
  ASSERT_TRUE(ToolBuilt()) << "qdr-issue was not built";
  const struct {
    const char* what;
    std::function<void(const fs::path& dir)> plant;
    const char* message;
  } cases[] = {
      {"an article that is a link",
       [](const fs::path& d) {
         fs::remove(d / "a3.txt");
         fs::create_symlink("/etc/passwd", d / "a3.txt");
       },
       "a3.txt is a symbolic link, which is not followed"},
      {"a link to a file of the folder itself",
       [](const fs::path& d) {
         fs::remove(d / "s5.rip");
         fs::create_symlink(d / "s4.rip", d / "s5.rip");
       },
       "s5.rip is a symbolic link, which is not followed"},
      {"a picture in a linked folder",
       [](const fs::path& d) {
         fs::create_directory(d / "real");
         fs::rename(d / "two.pcx", d / "real/two.pcx");
         fs::create_symlink(d / "real", d / "art");
         std::string m = ReadFile(d / "issue.manifest");
         m.replace(m.find("two.pcx"), 7, "art/two.pcx");
         WriteFile(d / "issue.manifest", m);
       },
       "art/two.pcx lies behind the symbolic link art, which is not followed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    f.Write();
    c.plant(f.dir.path());
    const harness::ProcessResult r =
        harness::RunProgram("qdr-issue", {"build", f.Manifest().string(), "-o", f.Out().string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(f.Out()));
  }
}

// An output folder that holds the data files under other spellings, or links under their
// names: the build leaves only its own files, so DOS finds one of each, and no link's target
// changes.
TEST(IssueTool, TheBuildReplacesEverySpellingOfItsFiles) {
  ASSERT_TRUE(ToolBuilt()) << "qdr-issue was not built";
  Fixture f;
  f.Write();
  fs::create_directories(f.Out());
  WriteFile(f.dir.path() / "victim", "keep");
  WriteFile(f.Out() / "qdr1.dat", "an old viewer");
  WriteFile(f.Out() / "QDR2.DAT", "an old picture");
  fs::create_symlink(f.dir.path() / "victim", f.Out() / "Qdr7.Dat");
  fs::create_symlink(f.dir.path() / "victim", f.Out() / "QDR4.DAT");
  WriteFile(f.Out() / "README", "not an issue file");
  const harness::ProcessResult built =
      harness::RunProgram("qdr-issue", {"build", f.Manifest().string(), "-o", f.Out().string()});
  ASSERT_EQ(built.status, 0) << built.err;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(f.Out())) {
    names.push_back(entry.path().filename().string());
    EXPECT_FALSE(fs::is_symlink(entry.symlink_status())) << entry.path();
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"QDR1.DAT", "QDR2.DAT", "QDR3.DAT", "QDR4.DAT",
                                             "QDR5.DAT", "QDR6.DAT", "QDR7.DAT", "README"}));
  EXPECT_EQ(ReadFile(f.dir.path() / "victim"), "keep");
  EXPECT_EQ(Check(f.Out(), f.Manifest()).status, 0);
}

// What a hostile manifest, a planted link or a FIFO does to the tool: one clear line each.
TEST(IssueTool, HostilePlacesAndFilesAreRefusedOrLeftAlone) {
  ASSERT_TRUE(ToolBuilt()) << "qdr-issue was not built";
  Fixture f;
  f.Write();
  fs::create_directories(f.Out());
  // Links planted under every name a writer might use: none of their targets may change.
  WriteFile(f.dir.path() / "victim", "keep");
  for (int n = 1; n <= 7; ++n)
    fs::create_symlink(f.dir.path() / "victim",
                       f.Out() / ("QDR" + std::to_string(n) + ".DAT.part"));
  const harness::ProcessResult built =
      harness::RunProgram("qdr-issue", {"build", f.Manifest().string(), "-o", f.Out().string()});
  ASSERT_EQ(built.status, 0) << built.err;
  EXPECT_EQ(ReadFile(f.dir.path() / "victim"), "keep");
  int entries = 0;
  for (const auto& entry : fs::directory_iterator(f.Out())) {
    EXPECT_NE(entry.path().filename().string()[0], '.') << "a temporary was left behind";
    ++entries;
  }
  EXPECT_EQ(entries, 14);  // the seven files and the seven links, untouched

  // Builds running side by side into one directory do not trip over each other's files.
  const fs::path shared = f.dir.path() / "shared";
  std::vector<harness::ProcessResult> results(4);
  std::vector<std::thread> builds;
  for (auto& result : results)
    builds.emplace_back([&] {
      result =
          harness::RunProgram("qdr-issue", {"build", f.Manifest().string(), "-o", shared.string()});
    });
  for (std::thread& t : builds) t.join();
  for (const auto& result : results) EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(Check(shared, f.Manifest()).status, 0);

  // A write that fails (a directory stands under the name) leaves no temporary behind.
  const fs::path blocked = f.dir.path() / "blocked";
  fs::create_directories(blocked / "QDR3.DAT" / "inside");
  const harness::ProcessResult failed =
      harness::RunProgram("qdr-issue", {"build", f.Manifest().string(), "-o", blocked.string()});
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.err.find("cannot write " + (blocked / "QDR3.DAT").string() + ": Is a directory"),
            std::string::npos)
      << failed.err;
  for (const auto& entry : fs::directory_iterator(blocked))
    EXPECT_NE(entry.path().filename().string()[0], '.') << "a temporary was left behind";

  ASSERT_EQ(::mkfifo((f.dir.path() / "fifo").c_str(), 0644), 0);
  const harness::ProcessResult fifo =
      harness::RunProgram("qdr-issue", {"build", (f.dir.path() / "fifo").string(), "-o", "x"});
  EXPECT_EQ(fifo.status, 2);
  EXPECT_NE(fifo.err.find("is not a regular file"), std::string::npos) << fifo.err;
}

TEST(IssueTool, ManifestNumbersAndPathsAreReadAsDocumented) {
  ASSERT_TRUE(ToolBuilt()) << "qdr-issue was not built";
  struct Case {
    const char* what;
    const char* from;
    const char* to;
    const char* message;  // empty: the build succeeds
  } cases[] = {
      {"a leading zero is decimal", "| 200 | Title 2 ", "| 0200 | Title 2 ", ""},
      {"a locator far beyond any issue", "| 4800 | Title 25", "| 2147483647 | Title 25",
       "the locator \"2147483647\" is not a byte offset from 0 to 4194304"},
      {"a sign is not a number", "| 4800 | Title 25", "| +4800 | Title 25",
       "the locator \"+4800\""},
      {"an absolute source", "| a1.txt", "| /etc/passwd",
       "the path \"/etc/passwd\" must be relative to the manifest's folder"},
      {"a source that climbs out", "| a1.txt", "| ../a1.txt",
       "the path \"../a1.txt\" must be relative"},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.Write();
    std::string manifest = ReadFile(f.Manifest());
    const auto at = manifest.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.what;
    manifest.replace(at, std::string(c.from).size(), c.to);
    WriteFile(f.Manifest(), manifest);
    const harness::ProcessResult r =
        harness::RunProgram("qdr-issue", {"build", f.Manifest().string(), "-o", f.Out().string()});
    if (*c.message == '\0') {
      EXPECT_EQ(r.status, 0) << c.what << ": " << r.err;
      EXPECT_EQ(ReadFile(f.Out() / "QDR7.DAT").substr(200, 9),
                "\xFE"
                "ART2.TXT")
          << c.what;
    } else {
      EXPECT_EQ(r.status, 1) << c.what;
      EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
      EXPECT_FALSE(fs::exists(f.Out() / "QDR7.DAT")) << c.what;
    }
  }
}

TEST(IssueTool, DataFileBytesNeverReachTheTerminalRaw) {
  ASSERT_TRUE(ToolBuilt()) << "qdr-issue was not built";
  Fixture f;
  ASSERT_EQ(f.Build().status, 0);
  std::string article = ReadFile(f.Out() / "QDR7.DAT");
  ASSERT_EQ(article.substr(201, 8), "ART2.TXT");
  article.replace(201, 8, "\x1b[2J\x1b]0;");  // clear the screen, set the title
  WriteFile(f.Out() / "QDR7.DAT", article);
  const harness::ProcessResult r = Check(f.Out(), f.Manifest());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("\u2190[2J\u2190]0;"), std::string::npos) << r.err;
}

TEST(IssueTool, TheManifestNameCannotWriteCodeIntoTheTables) {
  ASSERT_TRUE(ToolBuilt()) << "qdr-issue was not built";
  Fixture f;
  f.Write();
  const fs::path odd = f.dir.path() / "x\nint injected;\\";
  fs::rename(f.Manifest(), odd);
  fs::create_directories(f.Out());
  const harness::ProcessResult r =
      harness::RunProgram("qdr-issue", {"tables", odd.string(), "-o", f.Out().string()});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* file : {"shell_tables.cpp", "reader_tables.cpp", "launch_tables.cpp"}) {
    const std::string text = ReadFile(f.Out() / file);
    EXPECT_EQ(text.find("\nint injected"), std::string::npos) << file;
    EXPECT_NE(text.find("from x?int injected;?; do not edit."), std::string::npos) << file;
  }
}

// Every way the command line can be wrong: a one-line reason and exit 2, never an abort.
TEST(IssueTool, CommandLineAndPlaceProblemsExitWithTwo) {
  ASSERT_TRUE(ToolBuilt()) << "qdr-issue was not built";
  Fixture f;
  f.Write();
  const std::string manifest = f.Manifest().string(), dir = f.dir.path().string();
  WriteFile(f.dir.path() / "plain", "x");
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* message;
    bool onStdout;
  } cases[] = {
      {{"--help"}, 0, "usage: qdr-issue tables", true},
      {{"--version"}, 0, "qdr-issue 0.", true},
      {{}, 2, "qdr-issue: a command is needed", false},
      {{"frob", "x"}, 2, "qdr-issue: unknown command \"frob\"", false},
      {{"build", manifest}, 2, "build needs -o DIR", false},
      {{"build", manifest, "-o"}, 2, "-o needs a value", false},
      {{"check", dir, "--frob", "1"}, 2, "unknown option \"--frob\"", false},
      {{"build", dir, "-o", "x"}, 2, " is a directory, not a file", false},
      {{"build", dir + "/none", "-o", "x"}, 2, "/none does not exist", false},
      {{"check", dir + "/none", "-m", manifest}, 2, "/none is not a directory", false},
      {{"extract", dir + "/none", "-m", manifest, "-o", "x"}, 2, "/none is not a directory", false},
      {{"build", manifest, "-o", dir + "/plain"}, 2, "cannot make the directory", false},
      {{"build", manifest, "-o", dir + "/plain/sub"}, 2, "cannot make the directory", false},
  };
  for (const Case& c : cases) {
    const harness::ProcessResult r = harness::RunProgram("qdr-issue", c.args, dir);
    const std::string joined = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(r.status, c.status) << joined << ": " << r.err;
    EXPECT_NE((c.onStdout ? r.out : r.err).find(c.message), std::string::npos)
        << joined << ": " << r.out << r.err;
    if (!c.onStdout) {
      EXPECT_TRUE(r.out.empty()) << joined;
    }
  }
}
