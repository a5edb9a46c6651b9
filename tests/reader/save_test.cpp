// Saving the shown article: the question, the file, the boxes, and what is refused.
#include <gtest/gtest.h>

#include <set>

#include "machine/dos.h"
#include "machine/faults.h"
#include "machine/font/cp437.h"
#include "reader/save_article.h"
#include "reader_fixture.h"

namespace {

using harness::Session;
using readertest::Cells;
using readertest::Record;
using readertest::SaveShot;
using readertest::SessionIn;
using readertest::ViewerProgram;
namespace faults = machine::faults;

constexpr uint16_t Enter = textscreen::KeyEnter, Esc = textscreen::KeyEsc;
constexpr uint16_t KeyY = 0x1559, Keyy = 0x1579, KeyN = 0x314E, Keyn = 0x316E;

std::set<std::string> Entries(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.insert(entry.path().filename().string());
  return names;
}

// One article in a fresh directory.
struct OneArticle {
  harness::TempDir dir;
  explicit OneArticle(const std::string& record) { dir.Write("QDR7.DAT", record); }
};

// In the viewer: Enter and the answer; the session then shows the outcome box.
void Save(Session& s, uint16_t answer = Keyy) {
  ASSERT_TRUE(s.Press(Enter));
  ASSERT_TRUE(s.Press(answer));
}

// Opens the article (the menu's Enter) and saves it.
void OpenAndSave(Session& s, uint16_t answer = Keyy) {
  ASSERT_TRUE(s.RunUntilKeyWait());
  ASSERT_TRUE(s.Press(Enter));
  Save(s, answer);
}

TEST(Save, TheFileHoldsEverySlotTrimmedWithCrLf) {
  // Line 1 is saved although never shown; trailing blanks and codes go; an 81-character
  // line keeps all 81; a text ending with a line mark ends with an empty line.
  const std::string longLine(81, 'w');
  OneArticle a(Record("greets.txt",
                      {"first", "  indented  \t", std::string(80, ' '), longLine, "last", ""}));
  Session s(SessionIn(a.dir.path(), ViewerProgram({0})));
  OpenAndSave(s, KeyY);
  EXPECT_EQ(Cells(s, 13, 28, 24), "Saved to file GREETS.TXT");  // shown upper-cased
  SaveShot(s, "save-saved");
  EXPECT_EQ(s.Attr(13, 28), 0x7F);
  // The box ends one blank column after the text: column L + 43.
  EXPECT_EQ(s.Char(12, 10 + 43), 223);
  EXPECT_EQ(s.Attr(12, 10 + 43), 0x87);
  EXPECT_EQ(s.Char(13, 10 + 43), 219);
  EXPECT_EQ(s.Char(13, 10 + 42), ' ');
  EXPECT_EQ(s.Char(13, 10 + 44), ' ');  // nothing of the box beyond
  EXPECT_EQ(a.dir.Read("greets.txt"),   // created under the name as stored
            "first\r\n  indented\r\n\r\n" + longLine + "\r\nlast\r\n\r\n");
  EXPECT_EQ(Entries(a.dir.path()), (std::set<std::string>{"QDR7.DAT", "greets.txt"}));
}

TEST(Save, EscOnTheBoxReturnsToTheArticle) {
  OneArticle a(Record("E.TXT", readertest::NumberedLines(30)));
  Session s(SessionIn(a.dir.path(), ViewerProgram({0})));
  ASSERT_TRUE(s.RunUntilKeyWait());
  ASSERT_TRUE(s.Press(Enter));
  const std::string row13 = s.Row(13);
  Save(s);
  ASSERT_TRUE(s.Press(Esc));
  EXPECT_EQ(s.Row(13), row13);  // the box is gone, the article is still shown
  ASSERT_TRUE(s.Press(textscreen::KeyDown));
  EXPECT_EQ(Cells(s, 9, 1, 7), "line 3 ");
}

TEST(Save, NoEnterEscOrNCancelsAndTheViewerStays) {
  OneArticle a(Record("C.TXT", readertest::NumberedLines(30)));
  Session s(SessionIn(a.dir.path(), ViewerProgram({0})));
  ASSERT_TRUE(s.RunUntilKeyWait());
  ASSERT_TRUE(s.Press(Enter));
  const std::string row13 = s.Row(13);
  for (uint16_t answer : {Enter, Esc, KeyN, Keyn}) {
    ASSERT_TRUE(s.Press(Enter));
    EXPECT_EQ(Cells(s, 13, 28, 23), "Save article to file? N");
    SaveShot(s, "save-question");
    EXPECT_EQ(s.Video().cursorColumn, 49);  // on the N (0-based)
    EXPECT_EQ(s.Video().cursorRow, 12);
    ASSERT_TRUE(s.Press(textscreen::KeyF1));  // other keys are ignored
    EXPECT_EQ(Cells(s, 13, 28, 23), "Save article to file? N");
    ASSERT_TRUE(s.Press(answer));
    EXPECT_EQ(s.Row(13), row13);
    EXPECT_EQ(s.Video().cursorShape >> 8 & 0x20, 0x20);  // hidden again
  }
  EXPECT_EQ(Entries(a.dir.path()), std::set<std::string>{"QDR7.DAT"});
}

TEST(Save, ASecondSaveShowsTheExistsBoxAndKeepsTheFirstFile) {
  OneArticle a(Record("TWICE.TXT", {"one", "two"}));
  Session s(SessionIn(a.dir.path(), ViewerProgram({0})));
  OpenAndSave(s);
  ASSERT_TRUE(s.Press(Enter));
  a.dir.Write("TWICE.TXT", "the user's own");
  Save(s, KeyY);
  EXPECT_EQ(Cells(s, 13, 28, 30), "File TWICE.TXT already exists!");
  SaveShot(s, "save-exists");
  EXPECT_EQ(s.Char(13, 9 + 50), 219);  // right edge at L + 50
  EXPECT_EQ(s.Attr(13, 9 + 50), 0x08);
  ASSERT_TRUE(s.Press(Esc));
  EXPECT_EQ(a.dir.Read("TWICE.TXT"), "the user's own");
  ASSERT_TRUE(s.Press(Esc));  // now the viewer closes
  EXPECT_FALSE(s.Press(Enter));
}

class UnusableNames : public ::testing::TestWithParam<std::string> {};

TEST_P(UnusableNames, AreRefusedInABoxAndNothingIsWritten) {
  harness::TempDir dir;
  std::filesystem::create_directory(dir.path() / "SUB");
  dir.Write("QDR7.DAT", Record(GetParam(), {"text", "more"}));
  Session s(SessionIn(dir.path(), ViewerProgram({0})));
  OpenAndSave(s);
  EXPECT_EQ(Cells(s, 13, 28, 40), "Article cannot be saved under that name!");
  SaveShot(s, "save-refused");
  EXPECT_EQ(s.Char(13, 69), 219);
  ASSERT_TRUE(s.Press(Esc));
  EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"QDR7.DAT", "SUB"}));
  EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "SUB"));
}

INSTANTIATE_TEST_SUITE_P(Save, UnusableNames,
                         ::testing::Values("", "..", ".", "..\\X.TXT", "SUB\\X.TXT", "SUB/X.TXT",
                                           "C:X.TXT", "\\X.TXT", "*.TXT", "A?.TXT", "CON",
                                           "con.txt", "NUL.DAT", "LPT1.DOC", "COM3", "AUX.", "PRN",
                                           "clock$.dat", "EMMXXXX0.TXT", std::string("A\x01.TXT"),
                                           std::string("A\0.TXT", 6), "A B.TXT", "TOOLONGNAME.TXT",
                                           "A.TEXT", "A.B.C", ".TXT", std::string(300, 'n')));

TEST(SaveNames, PlainNamesAreUsed) {
  for (const char* name :
       {"A", "A.B", "12345678.123", "quill.int", "MY-FILE.$$$", "COM.TXT", "CONSOLE"}) {
    OneArticle a(Record(name, {"x"}));
    Session s(SessionIn(a.dir.path(), ViewerProgram({0})));
    OpenAndSave(s);
    EXPECT_EQ(a.dir.Read(name), "x\r\n") << name;
  }
}

TEST(Save, PlantedLinksAreNeitherFollowedNorReplaced) {
  harness::TempDir outside;
  OneArticle a(Record("LINKED.TXT", {"secret"}) + Record("DANGLE.TXT", {"x"}));
  std::filesystem::create_symlink(outside.path() / "target.txt", a.dir.path() / "LINKED.TXT");
  std::filesystem::create_symlink("made.txt", a.dir.path() / "DANGLE.TXT");
  Session s(SessionIn(a.dir.path(), ViewerProgram({0, 19})));
  OpenAndSave(s);
  EXPECT_EQ(Cells(s, 13, 28, 31), "File LINKED.TXT already exists!");
  ASSERT_TRUE(s.Press(Esc));
  ASSERT_TRUE(s.Press(Esc));
  ASSERT_TRUE(s.Press(Enter));
  Save(s);
  EXPECT_EQ(Cells(s, 13, 28, 31), "File DANGLE.TXT already exists!");
  ASSERT_TRUE(s.Press(Esc));
  EXPECT_FALSE(std::filesystem::exists(outside.path() / "target.txt"));
  EXPECT_FALSE(std::filesystem::exists(a.dir.path() / "made.txt"));
  EXPECT_TRUE(std::filesystem::is_symlink(a.dir.path() / "DANGLE.TXT"));
}

struct Fault {
  const char* what;
  std::function<void()> set;
  int code;
  std::string left;  // what the save leaves under the name; "-" for no file
};

class FailingWrites : public ::testing::TestWithParam<Fault> {};

TEST_P(FailingWrites, EndThroughTheRunTimeErrorStop) {
  const Fault& f = GetParam();
  OneArticle a(Record("OUT.TXT", {"0123456789", "abcdef"}));
  a.dir.Write("OTHER.TXT", "untouched");
  Session s(SessionIn(a.dir.path(), ViewerProgram({0}, 1, f.set)));
  ASSERT_TRUE(s.RunUntilKeyWait());
  ASSERT_TRUE(s.Press(Enter));
  ASSERT_TRUE(s.Press(Enter));
  EXPECT_FALSE(s.Press(KeyY));
  EXPECT_EQ(s.ExitCode(), f.code);
  // After what the header wrote to the console.
  EXPECT_NE(s.Stdout().find("Runtime error " + std::to_string(f.code) + " at "), std::string::npos);
  if (f.left == "-") {
    EXPECT_FALSE(std::filesystem::exists(a.dir.path() / "OUT.TXT"));
  } else {
    EXPECT_EQ(a.dir.Read("OUT.TXT"), f.left);  // the part written stays, as DOS leaves it
  }
  EXPECT_EQ(a.dir.Read("OTHER.TXT"), "untouched");
  EXPECT_EQ(a.dir.Read("QDR7.DAT"), Record("OUT.TXT", {"0123456789", "abcdef"}));
}

INSTANTIATE_TEST_SUITE_P(
    Save, FailingWrites,
    // A full disk: the write stores half of the file's 20 bytes. A read-only directory:
    // DOS refuses the create.
    ::testing::Values(
        Fault{"full disk", [] { faults::Arm(faults::Fault::ShortWrite); }, 101, "0123456789"},
        Fault{"read-only directory", [] { faults::Arm(faults::Fault::RefusedCreate); }, 5, "-"}),
    [](const auto& info) {
      return info.param.what[0] == 'f' ? std::string("FullDisk") : std::string("ReadOnlyDirectory");
    });

// The issue's own sources, as a saved file must hold them.
std::string ExpectedFile(const std::string& utf8) {
  std::string out;
  size_t start = 0;
  for (;;) {
    const size_t end = utf8.find('\n', start);
    std::string line, problem;
    EXPECT_TRUE(machine::font::Utf8ToCp437(utf8.substr(start, end - start), line, problem))
        << problem;
    out += textscreen::TrimRight(line) + "\r\n";
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

TEST(Save, EveryArticleOfTheIssueSavesAsItsSource) {
  ASSERT_FALSE(harness::SampleIssueDir().empty()) << "the default build lays out the sample issue";
  const auto articles = readertest::IssueArticles();
  ASSERT_EQ(articles.size(), 25u);

  harness::TempDir dir;
  readertest::CopyIssueFiles(dir.path());
  std::vector<reader::ArticleLocator> locators;
  for (const auto& article : articles) locators.push_back(article.locator);
  Session s(SessionIn(dir.path(), ViewerProgram(locators)));
  ASSERT_TRUE(s.RunUntilKeyWait());
  for (const auto& article : articles) {
    for (uint16_t key : {Enter, Enter, KeyY, Enter, Esc}) ASSERT_TRUE(s.Press(key));
    EXPECT_EQ(dir.Read(article.saveName), ExpectedFile(article.source)) << article.saveName;
  }
}

}  // namespace
